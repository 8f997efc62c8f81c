// The file layer on Windows. Names come in as UTF-8 and reach the system as UTF-16 (never
// through the ANSI code page), full paths of 200 characters and more with the \\?\ prefix
// so that they may pass the old limit of 260; files are only ever read and written through
// their handles, in binary. The calls that touch files are made through the table of
// system calls below, so that tests can replace any of them; they go by the names the
// unix half gives the calls that do the same ("open", "pwrite", "fsync", "ftruncate",
// "rename"...), each with its Windows type (see the table).
//
// Where the unix half has rules of its own, this one does what Windows does instead:
// - a new copy replaces the file through ReplaceFileW, which gives it the old one's
//   attributes, security (ACL and owner) and alternate streams; where the replacement is
//   refused (the file open in another program without sharing deletion, another volume,
//   no right to a new file in its folder) the file is written in place;
// - the lock is LockFileEx on one byte far past any content, so that it excludes the
//   writers of this program (and the programs that lock whole files) but stops no reader;
//   only a write in place holds it: a handle held open to lock a file that a new copy
//   replaces would make the replacement fail. Such a write looks at the file just before
//   ReplaceFileW instead, and writers that replace one file at the same moment do not take
//   turns;
// - a file open in another program that shares no writing with others is "in use" once
//   LockWait has passed, as a lock held that long is;
// - folders are not synced: NTFS journals the names in a folder itself.
#include "fileio.h"
#include "filewriter_p.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Not in every SDK's headers (MinGW's lack them).
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace {

// --- Names -------------------------------------------------------------------------------

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

constexpr wchar_t LongPrefix[] = L"\\\\?\\";
constexpr wchar_t LongUncPrefix[] = L"\\\\?\\UNC\\";
// Paths this long and longer get the prefix, with room for a suffix of a new copy.
constexpr std::size_t LongPath = 200;

bool StartsWith(const std::wstring& text, const wchar_t* start)
{
    return text.compare(0, std::wcslen(start), start) == 0;
}

// The name the system is given for a path: its full form, with the prefix when long. An
// empty name for a path that is no UTF-8.
std::wstring SystemName(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty() || StartsWith(wide, LongPrefix))
        return wide;
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    if (full.size() < LongPath)
        return full;
    if (StartsWith(full, L"\\\\"))
        return LongUncPrefix + full.substr(2);
    return LongPrefix + full;
}

// A system name as the user knows it: without the prefix.
std::string UserName(const std::wstring& name)
{
    if (StartsWith(name, LongUncPrefix))
        return Utf8(L"\\\\" + name.substr(std::wcslen(LongUncPrefix)));
    if (StartsWith(name, LongPrefix))
        return Utf8(name.substr(std::wcslen(LongPrefix)));
    return Utf8(name);
}

std::wstring FolderOf(const std::wstring& name)
{
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    return name.substr(0, slash);
}

// --- The table of system calls -----------------------------------------------------------

HANDLE RealOpen(const wchar_t* name, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    return ::CreateFileW(name, access, share, nullptr, disposition, flags, nullptr);
}

BOOL RealTruncate(HANDLE file, std::int64_t size)
{
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = size;
    return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

// A new copy over its target: ReplaceFileW where there is one (it carries the old file's
// attributes, security and streams over), a move where there is none.
BOOL RealRename(const wchar_t* from, const wchar_t* to)
{
    if (::GetFileAttributesW(to) == INVALID_FILE_ATTRIBUTES)
        return ::MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH);
    // A file that another program holds open without sharing its removal cannot be
    // replaced; asked first, so that no half-done replacement leaves anything behind.
    const HANDLE old = ::CreateFileW(to, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(old);
    return ::ReplaceFileW(to, from, nullptr, 0, nullptr, nullptr);
}

BOOL RealMkdir(const wchar_t* name)
{
    return ::CreateDirectoryW(name, nullptr);
}

BOOL RealMove(const wchar_t* from, const wchar_t* to)
{
    return ::MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH);
}

BOOL RealLock(HANDLE file, DWORD flags, DWORD low, DWORD high, OVERLAPPED* at)
{
    return ::LockFileEx(file, flags, 0, low, high, at);
}

enum Call { Open, Close, Fstat, Pread, Pwrite, Write, Fsync, Fdatasync, Ftruncate, Rename, Move, Unlink, Mkdir,
            Futimens, Lock, CallCount };

using twos::SystemCall;

template <typename Function>
twSystemCall Erased(Function function)
{
    return reinterpret_cast<twSystemCall>(function);
}

// Their types: "open" HANDLE (const wchar_t*, DWORD access, DWORD share, DWORD disposition,
// DWORD flags); "close" CloseHandle; "fstat" GetFileInformationByHandle; "pread" ReadFile
// and "pwrite" WriteFile, at the OVERLAPPED's offset; "write" WriteFile at the file's
// position (the journal's); "fsync" (the target's) and "fdatasync" (the journal's)
// FlushFileBuffers; "ftruncate" BOOL (HANDLE, std::int64_t); "rename" BOOL (const wchar_t*
// from, const wchar_t* to), ReplaceFileW or a move; "move" (an entry set aside) MoveFileExW
// without flags' choice; "unlink" DeleteFileW; "mkdir" BOOL (const wchar_t*); "futimens"
// SetFileTime; "lock" BOOL (HANDLE, DWORD flags, DWORD length low, DWORD length high,
// OVERLAPPED*).
SystemCall calls[CallCount] = {
    {"open", Erased(&RealOpen), nullptr},
    {"close", Erased(&::CloseHandle), nullptr},
    {"fstat", Erased(&::GetFileInformationByHandle), nullptr},
    {"pread", Erased(&::ReadFile), nullptr},
    {"pwrite", Erased(&::WriteFile), nullptr},
    {"write", Erased(&::WriteFile), nullptr},
    {"fsync", Erased(&::FlushFileBuffers), nullptr},
    {"fdatasync", Erased(&::FlushFileBuffers), nullptr},
    {"ftruncate", Erased(&RealTruncate), nullptr},
    {"rename", Erased(&RealRename), nullptr},
    {"move", Erased(&RealMove), nullptr},
    {"unlink", Erased(&::DeleteFileW), nullptr},
    {"mkdir", Erased(&RealMkdir), nullptr},
    {"futimens", Erased(&::SetFileTime), nullptr},
    {"lock", Erased(&RealLock), nullptr},
};

template <Call call, typename Function>
Function System()
{
    return calls[call].Get<Function>();
}

HANDLE osOpen(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
{
    return System<Open, HANDLE (*)(const wchar_t*, DWORD, DWORD, DWORD, DWORD)>()(name.c_str(), access, share,
                                                                                   disposition, flags);
}
BOOL osClose(HANDLE file)
{
    return System<Close, BOOL(WINAPI*)(HANDLE)>()(file);
}
BOOL osFstat(HANDLE file, BY_HANDLE_FILE_INFORMATION* information)
{
    return System<Fstat, BOOL(WINAPI*)(HANDLE, BY_HANDLE_FILE_INFORMATION*)>()(file, information);
}
OVERLAPPED At(std::int64_t offset)
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return at;
}
// Moves at most 1 GiB at a time, as one call can.
DWORD Chunk(std::size_t size)
{
    return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t(1) << 30));
}
BOOL osPread(HANDLE file, void* buffer, std::size_t size, std::int64_t offset, DWORD* got)
{
    OVERLAPPED at = At(offset);
    return System<Pread, BOOL(WINAPI*)(HANDLE, void*, DWORD, DWORD*, OVERLAPPED*)>()(file, buffer, Chunk(size), got,
                                                                                     &at);
}
BOOL osPwrite(HANDLE file, const void* data, std::size_t size, std::int64_t offset, DWORD* put)
{
    OVERLAPPED at = At(offset);
    return System<Pwrite, BOOL(WINAPI*)(HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*)>()(file, data, Chunk(size),
                                                                                            put, &at);
}
BOOL osWrite(HANDLE file, const void* data, std::size_t size, DWORD* put)
{
    return System<Write, BOOL(WINAPI*)(HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*)>()(file, data, Chunk(size),
                                                                                           put, nullptr);
}
BOOL osFsync(HANDLE file)
{
    return System<Fsync, BOOL(WINAPI*)(HANDLE)>()(file);
}
BOOL osFdatasync(HANDLE file)
{
    return System<Fdatasync, BOOL(WINAPI*)(HANDLE)>()(file);
}
BOOL osFtruncate(HANDLE file, std::int64_t size)
{
    return System<Ftruncate, BOOL (*)(HANDLE, std::int64_t)>()(file, size);
}
BOOL osRename(const std::wstring& from, const std::wstring& to)
{
    return System<Rename, BOOL (*)(const wchar_t*, const wchar_t*)>()(from.c_str(), to.c_str());
}
BOOL osMove(const std::wstring& from, const std::wstring& to)
{
    return System<Move, BOOL (*)(const wchar_t*, const wchar_t*)>()(from.c_str(), to.c_str());
}
BOOL osUnlink(const std::wstring& name)
{
    return System<Unlink, BOOL(WINAPI*)(const wchar_t*)>()(name.c_str());
}
BOOL osMkdir(const std::wstring& name)
{
    return System<Mkdir, BOOL (*)(const wchar_t*)>()(name.c_str());
}
BOOL osFutimens(HANDLE file, const FILETIME* accessed, const FILETIME* modified)
{
    return System<Futimens, BOOL(WINAPI*)(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*)>()(
        file, nullptr, accessed, modified);
}
BOOL osLock(HANDLE file, DWORD flags, DWORD low, DWORD high, OVERLAPPED* at)
{
    return System<Lock, BOOL (*)(HANDLE, DWORD, DWORD, DWORD, OVERLAPPED*)>()(file, flags, low, high, at);
}

// --- Errors and looks at files -----------------------------------------------------------

int LastError()
{
    return static_cast<int>(::GetLastError());
}

twFileError Problem(twFileProblem problem, int error = 0)
{
    twFileError failure;
    failure.Problem = problem;
    failure.SystemError = error;
    return failure;
}

twFileError IsFolder()
{
    return Problem(twFileProblem::IsDirectory, ERROR_DIRECTORY_NOT_SUPPORTED);
}

bool Missing(int error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool Shared(int error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A regular file on a disk: not a folder, a console, a pipe or a device.
bool Regular(HANDLE file, const BY_HANDLE_FILE_INFORMATION& information)
{
    return ::GetFileType(file) == FILE_TYPE_DISK && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::int64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                                     information.nFileSizeLow);
}

std::uint64_t IndexOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

twFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    twFileIdentity identity;
    identity.Device = information.dwVolumeSerialNumber;
    identity.Inode = IndexOf(information);
    identity.Size = SizeOf(information);
    // FILETIME counts 100 ns from 1601.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                                information.ftLastWriteTime.dwLowDateTime;
    identity.ModifiedNs = (static_cast<std::int64_t>(ticks) - 116444736000000000LL) * 100;
    // BY_HANDLE_FILE_INFORMATION holds no status change time: ChangedNs stays 0.
    return identity;
}

// Opens what a name is, to look at it: a folder too, and links followed.
HANDLE OpenToLook(const std::wstring& name)
{
    return osOpen(name, FILE_READ_ATTRIBUTES, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

// What the file a name leads to is; the system's error when there is none.
bool LookAt(const std::wstring& name, BY_HANDLE_FILE_INFORMATION& information, bool& regular, int& error)
{
    const HANDLE file = OpenToLook(name);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastError();
        return false;
    }
    const bool looked = osFstat(file, &information) != 0;
    error = looked ? 0 : LastError();
    regular = looked && Regular(file, information);
    osClose(file);
    return looked;
}

// The name of the file an open handle is, links followed, as the system can be given it.
std::wstring FinalName(HANDLE file)
{
    // As long as a name can be.
    std::wstring name(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    // Short names go back to their plain form.
    if (StartsWith(name, LongPrefix) && name.size() < LongPath + std::wcslen(LongPrefix)) {
        if (StartsWith(name, LongUncPrefix))
            return L"\\\\" + name.substr(std::wcslen(LongUncPrefix));
        return name.substr(std::wcslen(LongPrefix));
    }
    return name;
}

bool Synced(HANDLE file)
{
    return osFsync(file) != 0;
}

bool WriteAllAt(HANDLE file, const char* data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < size) {
        DWORD put = 0;
        if (!osPwrite(file, data + done, static_cast<std::size_t>(size - done), offset + done, &put))
            return false;
        if (put == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += put;
    }
    return true;
}

// The lock every writer of this program takes: one byte far past any content. Windows locks
// keep others from reading and writing the bytes they cover; this one covers none.
constexpr DWORD LockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD LockOffsetHigh = 0x7FFFFFFFu;

bool TryLock(HANDLE file)
{
    OVERLAPPED at = {};
    at.Offset = LockOffsetLow;
    at.OffsetHigh = LockOffsetHigh;
    return osLock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 1, 0, &at) != 0;
}

bool Locked(int error)
{
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
}

bool DeletePending(HANDLE file)
{
    FILE_STANDARD_INFO standard = {};
    return !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
           standard.DeletePending;
}

// Makes `folder` and the folders above it that are missing.
bool MakeFolders(const std::wstring& folder)
{
    std::size_t from = 0;
    if (StartsWith(folder, LongUncPrefix))
        from = folder.find(L'\\', folder.find(L'\\', std::wcslen(LongUncPrefix)) + 1);  // past the share
    else if (StartsWith(folder, LongPrefix))
        from = std::wcslen(LongPrefix) + 2;
    else if (StartsWith(folder, L"\\\\"))
        from = folder.find(L'\\', folder.find(L'\\', 2) + 1);
    else if (folder.size() >= 2 && folder[1] == L':')
        from = 2;
    if (from == std::wstring::npos)
        return false;
    for (std::size_t slash = folder.find_first_of(L"\\/", from + 1);; slash = folder.find_first_of(L"\\/", slash + 1)) {
        const std::wstring part = folder.substr(0, slash);
        if (!osMkdir(part) && ::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_ACCESS_DENIED)
            return false;
        if (slash == std::wstring::npos) {
            const DWORD attributes = ::GetFileAttributesW(folder.c_str());
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        }
    }
}

}  // namespace

const twos::ErrorProblem* twos::ErrorProblems(std::size_t& count)
{
    static const ErrorProblem problems[] = {
        {0, twFileProblem::Unknown},
        {ERROR_DISK_FULL, twFileProblem::DiskFull},
        {ERROR_HANDLE_DISK_FULL, twFileProblem::DiskFull},
        {ERROR_DISK_QUOTA_EXCEEDED, twFileProblem::QuotaExceeded},
        {ERROR_FILE_TOO_LARGE, twFileProblem::FileTooLarge},
        {ERROR_ACCESS_DENIED, twFileProblem::PermissionDenied},
        {ERROR_PRIVILEGE_NOT_HELD, twFileProblem::PermissionDenied},
        {ERROR_WRITE_PROTECT, twFileProblem::ReadOnlyFileSystem},
        {ERROR_FILE_NOT_FOUND, twFileProblem::NoSuchFile},
        {ERROR_PATH_NOT_FOUND, twFileProblem::NoSuchFile},
        {ERROR_DIRECTORY, twFileProblem::NotAFolder},
        {ERROR_DIRECTORY_NOT_SUPPORTED, twFileProblem::IsDirectory},
        {ERROR_FILENAME_EXCED_RANGE, twFileProblem::NameTooLong},
        {ERROR_CANT_RESOLVE_FILENAME, twFileProblem::TooManyLinks},
        {ERROR_IO_DEVICE, twFileProblem::InputOutput},
        {ERROR_CRC, twFileProblem::InputOutput},
        {ERROR_SEEK, twFileProblem::InputOutput},
        {ERROR_SECTOR_NOT_FOUND, twFileProblem::InputOutput},
        {ERROR_WRITE_FAULT, twFileProblem::InputOutput},
        {ERROR_READ_FAULT, twFileProblem::InputOutput},
        {ERROR_GEN_FAILURE, twFileProblem::InputOutput},
        {ERROR_NOT_ENOUGH_MEMORY, twFileProblem::OutOfMemory},
        {ERROR_OUTOFMEMORY, twFileProblem::OutOfMemory},
        {ERROR_TOO_MANY_OPEN_FILES, twFileProblem::TooManyOpenFiles},
        {ERROR_SHARING_VIOLATION, twFileProblem::InUse},
        {ERROR_LOCK_VIOLATION, twFileProblem::InUse},
    };
    count = sizeof problems / sizeof problems[0];
    return problems;
}

std::string twSystemErrorText(int error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text),
                                          0, nullptr);
    if (length == 0 || !text)
        return "error " + std::to_string(static_cast<unsigned long>(static_cast<DWORD>(error)));
    std::wstring message(text, length);
    ::LocalFree(text);
    // As strerror gives it: one line without a full stop.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    return Utf8(message);
}

// Windows has no limit on the size of files that ends a program.
void twIgnoreFileSizeSignal() {}

twos::SystemCall* twos::SystemCalls(std::size_t& count)
{
    count = CallCount;
    return calls;
}

// --- Reading -----------------------------------------------------------------------------

twFileError twReadFile::Open(const std::string& path)
{
    Close();
    const std::wstring name = SystemName(path);
    if (name.empty())
        return twErrorFromSystem(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return IsFolder();
    // Others may go on reading, writing, renaming and removing it meanwhile, as on unix.
    const HANDLE file = osOpen(name, GENERIC_READ, ShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return twErrorFromSystem(LastError());
    BY_HANDLE_FILE_INFORMATION information = {};
    twFileError refusal;
    if (::GetFileType(file) != FILE_TYPE_DISK)
        refusal = Problem(twFileProblem::NotRegularFile);
    else if (!osFstat(file, &information))
        refusal = twErrorFromSystem(LastError());
    else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        refusal = IsFolder();
    if (refusal.Failed()) {
        osClose(file);
        return refusal;
    }
    handle_ = reinterpret_cast<twFileHandle>(file);
    return {};
}

// --- Identity ----------------------------------------------------------------------------

twFileError twIdentityOfPath(const std::string& path, twFileIdentity& identity)
{
    const std::wstring name = SystemName(path);
    if (name.empty())
        return twErrorFromSystem(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION);
    BY_HANDLE_FILE_INFORMATION information = {};
    bool regular = false;
    int error = 0;
    if (!LookAt(name, information, regular, error))
        return twErrorFromSystem(error);
    identity = IdentityOf(information);
    return {};
}

twFileError twIdentityOfFile(twFileHandle handle, twFileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(reinterpret_cast<HANDLE>(handle), &information))
        return twErrorFromSystem(LastError());
    identity = IdentityOf(information);
    return {};
}

// --- Folders -----------------------------------------------------------------------------

namespace {

// A name in a folder the system knows by `folder` (a full name, or one with the prefix), with
// the prefix when the two together are long.
std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    std::wstring joined = folder;
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/')
        joined += L'\\';
    joined += name;
    if (joined.size() < LongPath || StartsWith(joined, LongPrefix))
        return joined;
    if (StartsWith(joined, L"\\\\"))
        return LongUncPrefix + joined.substr(2);
    return LongPrefix + joined;
}

// What an entry that the search found is. Links and other reparse points that are folders
// (junctions among them) are never followed; a link to a file is looked through once.
twEntryKind KindOfEntry(const std::wstring& folder, const WIN32_FIND_DATAW& found)
{
    const DWORD attributes = found.dwFileAttributes;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return reparse ? twEntryKind::Other : twEntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return twEntryKind::Other;
    if (!reparse)
        return twEntryKind::RegularFile;
    // A link, or a file another reparse point stands for (stored elsewhere, deduplicated):
    // whatever opening it gives.
    BY_HANDLE_FILE_INFORMATION information = {};
    bool regular = false;
    int error = 0;
    if (!LookAt(InFolder(folder, found.cFileName), information, regular, error))
        return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK &&
                       (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                   ? twEntryKind::LinkToNothing
                   : twEntryKind::Other;
    if (!regular)
        return twEntryKind::Other;
    return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ? twEntryKind::LinkToRegularFile
                                                       : twEntryKind::RegularFile;
}

}  // namespace

twFileError twListFolder(const std::string& path, std::vector<twFolderEntry>& entries)
{
    entries.clear();
    const std::wstring name = SystemName(path);
    if (name.empty())
        return twErrorFromSystem(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION);
    BY_HANDLE_FILE_INFORMATION information = {};
    bool regular = false;
    int error = 0;
    if (!LookAt(name, information, regular, error))
        return twErrorFromSystem(error);
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return twErrorFromSystem(ERROR_DIRECTORY);
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileExW(InFolder(name, L"*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A folder without even "." and "..": the top of a drive with nothing in it.
        const int failure = LastError();
        return failure == ERROR_FILE_NOT_FOUND || failure == ERROR_NO_MORE_FILES ? twFileError()
                                                                                 : twErrorFromSystem(failure);
    }
    twFileError failure;
    try {
        do {
            const std::wstring entry = found.cFileName;
            if (entry == L"." || entry == L"..")
                continue;
            entries.push_back({Utf8(entry), KindOfEntry(name, found)});
        } while (::FindNextFileW(search, &found));
        const int last = LastError();
        if (last != ERROR_NO_MORE_FILES)
            failure = twErrorFromSystem(last);
    } catch (const std::bad_alloc&) {
        failure = Problem(twFileProblem::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY);
    }
    ::FindClose(search);
    if (failure.Failed())
        entries.clear();
    return failure;
}

twFileError twMakeFolders(const std::string& folder, unsigned)
{
    const std::wstring name = SystemName(folder);
    if (name.empty())
        return twErrorFromSystem(folder.empty() ? ERROR_PATH_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION);
    if (::MakeFolders(name))
        return {};
    int error = LastError();
    // A file where a folder should be, at the end or on the way, is what unix calls it.
    for (std::wstring part = name;;) {
        const DWORD attributes = ::GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                error = ERROR_DIRECTORY;
            break;
        }
        const std::size_t slash = part.find_last_of(L"\\/");
        if (slash == std::wstring::npos || slash == 0)
            break;
        part.resize(slash);
    }
    return twErrorFromSystem(error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
}

// --- Writing -----------------------------------------------------------------------------

std::string twStateFolder()
{
    // An absolute folder: a drive's (C:\...) or a share's (\\server\...).
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (!local)
        return {};
    const std::wstring folder = local;
    const bool absolute = (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
                          StartsWith(folder, L"\\\\");
    if (!absolute)
        return {};
    return Utf8(folder) + "\\Peltwright";
}



struct twFileWriter::Platform::Os
{
    std::wstring target;     // the file the new one replaces
    std::wstring temporary;  // the new file beside it, until it replaces the old one or is removed
    FILETIME oldTimes[2] = {};  // accessed, modified
    // The times at the first look, before anything opened the file: under wine, asking an
    // open file what it is already counts as an access.
    FILETIME lookedTimes[2] = {};
    bool looked = false;
};

twFileWriter::Platform::Platform() : os(std::make_unique<Os>()) {}
twFileWriter::Platform::~Platform() = default;

namespace {

HANDLE Native(twos::Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

twos::Handle Portable(HANDLE handle)
{
    return reinterpret_cast<twos::Handle>(handle);
}

// A new file beside `final`, which replaces it at the commit.
twFileError OpenBeside(twFileWriter::Platform& p, const std::wstring& final, bool old)
{
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring name = final + L'.' + Wide(twUniqueSuffix(attempt));
        const HANDLE file = osOpen(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file != INVALID_HANDLE_VALUE) {
            p.file = Portable(file);
            p.os->temporary = name;
            break;
        }
        const int failure = LastError();
        // A folder that takes no new file: the old one is written where it is.
        if (old && failure == ERROR_ACCESS_DENIED) {
            p.os->target = final;
            return p.OpenInPlace(UserName(final));
        }
        if ((failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) || attempt >= 100)
            return p.FailWith(failure);
    }
    p.os->target = final;
    return {};
}

}  // namespace

twFileError twFileWriter::Platform::Open()
{
    os->looked = false;
    const std::wstring name = SystemName(path);
    if (name.empty())
        return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    BY_HANDLE_FILE_INFORMATION information = {};
    bool regular = false;
    int lookError = 0;
    if (!LookAt(name, information, regular, lookError)) {
        if (!Missing(lookError))
            return FailWith(lookError);
        // A new file: its folder must exist and take it.
        const DWORD folder = ::GetFileAttributesW(FolderOf(name).c_str());
        if (folder == INVALID_FILE_ATTRIBUTES)
            return Missing(LastError()) ? Fail(Problem(twFileProblem::NoSuchFolder, LastError()))
                                        : FailWith(LastError());
        if (!(folder & FILE_ATTRIBUTE_DIRECTORY))
            return FailWith(ERROR_DIRECTORY);
        return OpenBeside(*this, name, false);
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(IsFolder());
    if (!regular)
        return Fail(Problem(twFileProblem::NotRegularFile));
    os->lookedTimes[0] = information.ftLastAccessTime;
    os->lookedTimes[1] = information.ftLastWriteTime;
    os->looked = true;
    // As a file without a write bit on unix.
    if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return FailWith(ERROR_ACCESS_DENIED);
    const HANDLE looking = OpenToLook(name);
    if (looking == INVALID_HANDLE_VALUE)
        return FailWith(LastError());
    // Where the system cannot say (wine, past 260 characters), the name as it was given.
    std::wstring final = FinalName(looking);
    osClose(looking);
    if (final.empty())
        final = name;
    // A new file in its place would lose its other links.
    if (information.nNumberOfLinks > 1) {
        os->target = final;
        return OpenInPlace(UserName(final));
    }
    identity = IdentityOf(information);
    return OpenBeside(*this, final, true);
}

twFileError twFileWriter::Platform::OpenLocked(const std::string& final)
{
    const std::wstring name = SystemName(final);
    target = final;
    const auto until = std::chrono::steady_clock::now() + LockWait;
    // Another program that has the file open without sharing its writing is waited for as
    // a lock is.
    HANDLE opened = INVALID_HANDLE_VALUE;
    for (;;) {
        opened = osOpen(name, GENERIC_READ | GENERIC_WRITE, ShareAll, OPEN_EXISTING);
        if (opened != INVALID_HANDLE_VALUE)
            break;
        const int failure = LastError();
        if (!Shared(failure))
            return FailWith(failure);
        if (std::chrono::steady_clock::now() >= until)
            return Fail(Problem(twFileProblem::InUse, failure));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    file = Portable(opened);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(opened, &information))
        return FailWith(LastError());
    if (!Regular(opened, information))
        return Fail(Problem(twFileProblem::NotRegularFile));
    for (;;) {
        if (TryLock(opened))
            break;
        const int failure = LastError();
        // A file system without locks is written as before, unlocked.
        if (!Locked(failure))
            break;
        if (std::chrono::steady_clock::now() >= until)
            return Fail(Problem(twFileProblem::InUse, failure));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Another writer may have changed it while this one waited.
    if (!osFstat(opened, &information))
        return FailWith(LastError());
    identity = IdentityOf(information);
    os->oldTimes[0] = information.ftLastAccessTime;
    os->oldTimes[1] = information.ftLastWriteTime;
    // Not written since the first look: what moved its access time was this writer.
    if (os->looked && CompareFileTime(&os->lookedTimes[1], &os->oldTimes[1]) == 0)
        os->oldTimes[0] = os->lookedTimes[0];
    return {};
}

namespace {

// The new copy is closed before it replaces the old file (ReplaceFileW opens it without
// sharing), so the file as written is the one its name gives just after, when it holds as
// many bytes as were written.
void NoteWritten(twFileWriter::Platform& p)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    bool regular = false;
    int error = 0;
    if (LookAt(p.os->target, information, regular, error) && regular && SizeOf(information) == p.written)
        p.writtenIdentity = IdentityOf(information);
}

}  // namespace

bool twFileWriter::Platform::CommitBeside()
{
    if (durable && !Synced(Native(file)))
        return Failing(LastError());
    const HANDLE closing = Native(file);
    file = twNoFileHandle;
    if (!osClose(closing))
        return Failing(LastError());
    // A program that writes or replaces the file between this look and the replacement (a
    // window of a few system calls) is the one change this cannot see.
    if (!StillAsRead()) {
        Fail(Problem(twFileProblem::ChangedSinceRead));
        return false;
    }
    if (!osRename(os->temporary, os->target)) {
        const int refusal = LastError();
        // The file open in a program that does not share its deletion, on another volume
        // than its folder, or a replacement its folder refuses: it can still be written.
        if (refusal == ERROR_UNABLE_TO_REMOVE_REPLACED || refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            refusal == ERROR_SHARING_VIOLATION || refusal == ERROR_ACCESS_DENIED ||
            refusal == ERROR_NOT_SAME_DEVICE || refusal == ERROR_LOCK_VIOLATION)
            return InPlaceAfterAll(refusal);
        // The old file moved aside and the new one not in its place: put the new one there.
        if (refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
            ::MoveFileExW(os->temporary.c_str(), os->target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            os->temporary.clear();
            NoteWritten(*this);
            return true;
        }
        return Failing(refusal);
    }
    os->temporary.clear();
    NoteWritten(*this);
    return !ReplacedUnseen();
}

twos::Handle twFileWriter::Platform::OpenTemporaryToRead()
{
    return Portable(osOpen(os->temporary, GENERIC_READ, ShareAll, OPEN_EXISTING));
}

std::string twFileWriter::Platform::TargetInPlace()
{
    return UserName(os->target);
}

void twFileWriter::Platform::PutTimesBack()
{
    osFutimens(Native(file), &os->oldTimes[0], &os->oldTimes[1]);
}

void twFileWriter::Platform::DropTemporary()
{
    if (file != twNoFileHandle)
        osClose(Native(file));
    file = twNoFileHandle;
    if (!os->temporary.empty())
        // Only a failed or cancelled write gets here, whose failure is said already; a copy
        // its folder will not let go of (made read-only meanwhile) is a stray that holds
        // nothing the file lacks.
        osUnlink(os->temporary);
    os->temporary.clear();
}

// --- What the shared parts of the layer call ----------------------------------------------

namespace twos {

const int ErrorOutOfMemory = ERROR_NOT_ENOUGH_MEMORY;
const int ErrorInputOutput = ERROR_WRITE_FAULT;
const int ErrorBusy = ERROR_BUSY;
const int ErrorBadHandle = ERROR_INVALID_HANDLE;
const int ErrorNameTooLong = ERROR_FILENAME_EXCED_RANGE;
const int ErrorNoSuchFile = ERROR_FILE_NOT_FOUND;

int LastError()
{
    return ::LastError();
}

bool Locked(int error)
{
    return ::Locked(error) || Shared(error);
}

bool Missing(int error)
{
    return ::Missing(error);
}

bool ReadAt(Handle file, char* buffer, std::size_t size, std::int64_t offset, std::size_t& done)
{
    DWORD got = 0;
    done = 0;
    if (!osPread(Native(file), buffer, size, offset, &got))
        return ::GetLastError() == ERROR_HANDLE_EOF;
    done = got;
    return true;
}

namespace {

// What one write gave: some bytes, or false with the error (a write fault for none at all).
bool Wrote(BOOL written, DWORD put, std::size_t size, std::size_t& done)
{
    done = written ? put : 0;
    if (written && put == 0 && size > 0)
        ::SetLastError(ERROR_WRITE_FAULT);
    return written && (put > 0 || size == 0);
}

}  // namespace

bool WriteAt(Handle file, const char* data, std::size_t size, std::int64_t offset, std::size_t& done)
{
    DWORD put = 0;
    const BOOL written = osPwrite(Native(file), data, size, offset, &put);
    return Wrote(written, put, size, done);
}

bool Append(Handle file, const char* data, std::size_t size, std::size_t& done)
{
    DWORD put = 0;
    const BOOL written = osWrite(Native(file), data, size, &put);
    return Wrote(written, put, size, done);
}

bool Sync(Handle file)
{
    return Synced(Native(file));
}

bool SyncData(Handle file)
{
    return osFdatasync(Native(file)) != 0;
}

bool Truncate(Handle file, std::int64_t size)
{
    return osFtruncate(Native(file), size) != 0;
}

void Close(Handle file)
{
    osClose(Native(file));
}

bool Identity(Handle file, twFileIdentity& identity, bool& regular)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(Native(file), &information))
        return false;
    identity = IdentityOf(information);
    regular = Regular(Native(file), information);
    return true;
}

bool TryLock(Handle file)
{
    return ::TryLock(Native(file));
}

bool StillNamed(Handle file)
{
    return !DeletePending(Native(file));
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder + '\\' + name;
}

std::string ReportedName(const std::string& path)
{
    const std::wstring name = SystemName(path);
    return name.empty() ? path : UserName(name);
}

bool MakeFolders(const std::string& folder)
{
    const std::wstring name = SystemName(folder);
    if (name.empty()) {
        ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return ::MakeFolders(name);
}

// NTFS journals the names in a folder itself.
bool SyncFolder(const std::string&)
{
    return true;
}

bool FilesIn(const std::string& folder, const char* suffix, std::vector<std::string>& names)
{
    names.clear();
    const std::wstring end = Wide(suffix);
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW((SystemName(folder) + L"\\*" + end).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return Missing(LastError());
    do {
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0)
            names.push_back(Utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
}

Handle CreateNew(const std::string& path)
{
    return Portable(osOpen(SystemName(path), GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll, CREATE_NEW));
}

bool Taken(int error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

namespace {

Handle OpenRegular(const std::string& path, DWORD access, DWORD flags)
{
    const HANDLE file = osOpen(SystemName(path), access, ShareAll, OPEN_EXISTING, flags);
    if (file == INVALID_HANDLE_VALUE)
        return twNoFileHandle;
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(file, &information) || !Regular(file, information)) {
        osClose(file);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return twNoFileHandle;
    }
    return Portable(file);
}

}  // namespace

Handle OpenToRead(const std::string& path)
{
    return OpenRegular(path, GENERIC_READ, FILE_FLAG_OPEN_REPARSE_POINT);
}

Handle OpenToWrite(const std::string& path, bool entry)
{
    return entry ? OpenRegular(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_FLAG_OPEN_REPARSE_POINT)
                 : OpenRegular(path, GENERIC_READ | GENERIC_WRITE, 0);
}

bool LookAt(const std::string& path, twFileIdentity& identity, bool& regular)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    int error = 0;
    if (!::LookAt(SystemName(path), information, regular, error)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    identity = IdentityOf(information);
    return true;
}

bool ModeOf(const std::string&, unsigned&)
{
    return false;
}

bool Remove(const std::string& path)
{
    return osUnlink(SystemName(path)) != 0;
}

bool Move(const std::string& from, const std::string& to)
{
    return osMove(SystemName(from), SystemName(to)) != 0;
}

// A file written in place is open without shared writing: no other program writes it then.
Handle Watch(const std::string&)
{
    return twNoFileHandle;
}

Changes ChangesSeen(Handle)
{
    return {};
}

void Unwatch(Handle) {}

}  // namespace twos

// The state folders lie in the user's own profile (%LOCALAPPDATA%), which its ACL keeps
// for the user.
twFileError twCheckOwnFolder(const std::string&)
{
    return {};
}

twFileError twCheckOwnFile(twFileHandle)
{
    return {};
}
