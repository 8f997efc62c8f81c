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
// - a file open in another program that shares no writing with others is "in use" once
//   LockWait has passed, as a lock held that long is;
// - folders are not synced: NTFS journals the names in a folder itself.
#include "fileio.h"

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

struct SystemCall
{
    const char* name;
    twSystemCall real;
    twSystemCall current;
};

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
    const SystemCall& entry = calls[call];
    return reinterpret_cast<Function>(entry.current ? entry.current : entry.real);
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

SystemCall* FindCall(const char* name)
{
    for (SystemCall& entry : calls)
        if (name && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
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

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::int64_t size)
{
    std::uint64_t sum = 0xCBF29CE484222325ull;
    for (std::int64_t i = 0; i < size; ++i) {
        sum ^= static_cast<unsigned char>(data[i]);
        sum *= 0x100000001B3ull;
    }
    return sum;
}

std::wstring UniqueSuffix(unsigned attempt)
{
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                         (attempt * 0x9E3779B97F4A7C15ull);
    std::wstring suffix(6, L'x');
    for (wchar_t& letter : suffix) {
        seed ^= seed >> 33;
        seed *= 0xFF51AFD7ED558CCDull;
        seed ^= seed >> 29;
        letter = letters[seed % (sizeof letters / sizeof letters[0] - 1)];
    }
    return suffix;
}

bool DeletePending(HANDLE file)
{
    FILE_STANDARD_INFO standard = {};
    return !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
           standard.DeletePending;
}

// --- Journal entries -----------------------------------------------------------------------
//
// As on unix: one entry per write in place, named <random>.entry: "PWJRNL01"; then as 64-bit
// little-endian numbers the target's volume serial number and file index, its old length and
// checksum, its new length and checksum and the length of its path (UTF-8); the path; the
// checksum of all that; then the new bytes. The writer holds the lock on its entry while it
// lives, so that a start takes only the entries of writers that are gone.

constexpr char EntryMagic[8] = {'P', 'W', 'J', 'R', 'N', 'L', '0', '1'};
constexpr wchar_t EntrySuffix[] = L".entry";
constexpr wchar_t SetAsideFolder[] = L"set-aside";

struct Entry
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t oldSum = 0;
    std::uint64_t newSize = 0;
    std::uint64_t newSum = 0;
    std::string path;
};

void PutNumber(std::string& out, std::uint64_t number)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
}

bool TakeNumber(const char*& at, const char* end, std::uint64_t& number)
{
    if (end - at < 8)
        return false;
    number = 0;
    for (int i = 0; i < 8; ++i)
        number |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    at += 8;
    return true;
}

std::string EntryHeader(const Entry& entry)
{
    std::string header(EntryMagic, sizeof EntryMagic);
    for (const std::uint64_t number :
         {entry.device, entry.inode, entry.oldSize, entry.oldSum, entry.newSize, entry.newSum,
          static_cast<std::uint64_t>(entry.path.size())})
        PutNumber(header, number);
    header += entry.path;
    PutNumber(header, Checksum(header.data(), static_cast<std::int64_t>(header.size())));
    return header;
}

// The entry in `bytes` and where its new bytes start; false for one cut short or damaged.
bool ParseEntry(const std::string& bytes, Entry& entry, std::size_t& start)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (bytes.size() < sizeof EntryMagic || std::memcmp(begin, EntryMagic, sizeof EntryMagic) != 0)
        return false;
    const char* at = begin + sizeof EntryMagic;
    std::uint64_t pathSize = 0;
    if (!TakeNumber(at, end, entry.device) || !TakeNumber(at, end, entry.inode) ||
        !TakeNumber(at, end, entry.oldSize) || !TakeNumber(at, end, entry.oldSum) ||
        !TakeNumber(at, end, entry.newSize) || !TakeNumber(at, end, entry.newSum) ||
        !TakeNumber(at, end, pathSize) || pathSize == 0 || pathSize > static_cast<std::uint64_t>(end - at))
        return false;
    entry.path.assign(at, static_cast<std::size_t>(pathSize));
    at += pathSize;
    std::uint64_t headerSum = 0;
    const std::int64_t headerSize = at - begin;
    if (!TakeNumber(at, end, headerSum) || headerSum != Checksum(begin, headerSize))
        return false;
    start = static_cast<std::size_t>(at - begin);
    return entry.newSize == bytes.size() - start &&
           Checksum(at, static_cast<std::int64_t>(entry.newSize)) == entry.newSum;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD put = 0;
        if (!osWrite(file, data, size, &put))
            return false;
        if (put == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

// The whole of an open file, up to `limit` bytes; false past it.
bool ReadAll(HANDLE file, std::int64_t limit, std::string& bytes)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(file, &information) || SizeOf(information) > limit)
        return false;
    bytes.resize(static_cast<std::size_t>(SizeOf(information)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!osPread(file, &bytes[done], bytes.size() - done, static_cast<std::int64_t>(done), &got) || got == 0)
            return false;
        done += got;
    }
    return true;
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

twFileError twErrorFromSystem(int error)
{
    static const struct {
        int error;
        twFileProblem problem;
    } problems[] = {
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
    for (const auto& known : problems)
        if (known.error == error)
            return Problem(known.problem, error);
    return Problem(twFileProblem::Other, error);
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

bool twSetSystemCall(const char* name, twSystemCall call)
{
    SystemCall* entry = FindCall(name);
    if (!entry)
        return false;
    entry->current = call;
    return true;
}

twSystemCall twGetSystemCall(const char* name)
{
    const SystemCall* entry = FindCall(name);
    return !entry ? nullptr : entry->current ? entry->current : entry->real;
}

// --- Reading -----------------------------------------------------------------------------

twReadFile::~twReadFile()
{
    Close();
}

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

twFileHandle twReadFile::Release()
{
    const twFileHandle handle = handle_;
    handle_ = twNoFileHandle;
    return handle;
}

void twReadFile::Close()
{
    if (handle_ != twNoFileHandle)
        osClose(reinterpret_cast<HANDLE>(handle_));
    handle_ = twNoFileHandle;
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

std::string twJournalFolder()
{
    const std::string state = twStateFolder();
    return state.empty() ? state : state + "\\journal";
}

struct twFileWriter::Platform
{
    std::string path;
    std::string journalFolder;
    twFileError error;
    bool open = false;
    bool inPlace = false;
    bool started = false;  // the file itself has been written to
    bool truncated = false;
    std::int64_t written = 0;
    std::int64_t placed = 0;  // new bytes written into the file in place
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring target;     // the file the new one replaces
    std::wstring temporary;  // the new file beside it, until it replaces the old one or is removed
    std::unique_ptr<char[]> oldBytes;
    std::int64_t oldSize = 0;
    std::string newBytes;  // in place, until Commit()
    FILETIME oldTimes[2] = {};  // accessed, modified
    // The times at the first look, before anything opened the file: under wine, asking an
    // open file what it is already counts as an access.
    FILETIME lookedTimes[2] = {};
    bool looked = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    HANDLE entry = INVALID_HANDLE_VALUE;
    std::wstring entryName;

    twFileError Fail(const twFileError& failure)
    {
        if (!error.Failed())
            error = failure;
        return error;
    }
    twFileError FailWith(int systemError) { return Fail(twErrorFromSystem(systemError)); }
    bool Failing(int systemError)
    {
        FailWith(systemError);
        return false;
    }

    twFileError Open();
    twFileError OpenBeside(const std::wstring& final, bool old);
    twFileError OpenInPlace(const std::wstring& final);
    twFileError Write(const char* data, std::size_t size);
    bool CommitBeside();
    bool InPlaceAfterAll(int renameError);
    bool CommitInPlace();
    bool WriteEntry();
    void DropEntry();
    void KeepEntry();
    void PutOldBytesBack();
    void DropTemporary();
    void Finish();
};

twFileError twFileWriter::Platform::Open()
{
    error = {};
    inPlace = false;
    looked = false;
    started = false;
    truncated = false;
    written = 0;
    placed = 0;
    if (path.empty())
        return FailWith(ERROR_FILE_NOT_FOUND);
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
        return OpenBeside(name, false);
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(IsFolder());
    if (!regular)
        return Fail(Problem(twFileProblem::NotRegularFile));
    lookedTimes[0] = information.ftLastAccessTime;
    lookedTimes[1] = information.ftLastWriteTime;
    looked = true;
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
    if (information.nNumberOfLinks > 1)
        return OpenInPlace(final);
    return OpenBeside(final, true);
}

twFileError twFileWriter::Platform::OpenBeside(const std::wstring& final, bool old)
{
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::wstring name = final + L'.' + UniqueSuffix(attempt);
        file = osOpen(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file != INVALID_HANDLE_VALUE) {
            temporary = name;
            break;
        }
        const int failure = LastError();
        // A folder that takes no new file: the old one is written where it is.
        if (old && failure == ERROR_ACCESS_DENIED)
            return OpenInPlace(final);
        if ((failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) || attempt >= 100)
            return FailWith(failure);
    }
    target = final;
    return {};
}

twFileError twFileWriter::Platform::OpenInPlace(const std::wstring& final)
{
    inPlace = true;
    target = final;
    const auto until = std::chrono::steady_clock::now() + LockWait;
    // Another program that has the file open without sharing its writing is waited for as
    // a lock is.
    for (;;) {
        file = osOpen(final, GENERIC_READ | GENERIC_WRITE, ShareAll, OPEN_EXISTING);
        if (file != INVALID_HANDLE_VALUE)
            break;
        const int failure = LastError();
        if (!Shared(failure))
            return FailWith(failure);
        if (std::chrono::steady_clock::now() >= until)
            return Fail(Problem(twFileProblem::InUse, failure));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!osFstat(file, &information))
        return FailWith(LastError());
    if (!Regular(file, information))
        return Fail(Problem(twFileProblem::NotRegularFile));
    for (;;) {
        if (TryLock(file))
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
    if (!osFstat(file, &information))
        return FailWith(LastError());
    oldSize = SizeOf(information);
    if (oldSize > MaxInPlaceSize)
        return Fail(Problem(twFileProblem::TooLargeInPlace));
    device = information.dwVolumeSerialNumber;
    inode = IndexOf(information);
    oldTimes[0] = information.ftLastAccessTime;
    oldTimes[1] = information.ftLastWriteTime;
    // Not written since the first look: what moved its access time was this writer.
    if (looked && CompareFileTime(&lookedTimes[1], &oldTimes[1]) == 0)
        oldTimes[0] = lookedTimes[0];
    oldBytes.reset(new (std::nothrow) char[static_cast<std::size_t>(std::max<std::int64_t>(oldSize, 1))]);
    if (!oldBytes)
        return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    std::int64_t done = 0;
    while (done < oldSize) {
        DWORD got = 0;
        if (!osPread(file, oldBytes.get() + done, static_cast<std::size_t>(oldSize - done), done, &got)) {
            if (LastError() == ERROR_HANDLE_EOF)
                return Fail(Problem(twFileProblem::ChangedWhileRead));
            return FailWith(LastError());
        }
        if (got == 0)
            return Fail(Problem(twFileProblem::ChangedWhileRead));
        done += got;
    }
    return {};
}

twFileError twFileWriter::Platform::Write(const char* data, std::size_t size)
{
    if (inPlace) {
        // Nothing reaches the file before the journal has all of it.
        if (static_cast<std::int64_t>(newBytes.size() + size) > MaxInPlaceSize)
            return Fail(Problem(twFileProblem::TooLargeInPlace));
        try {
            newBytes.append(data, size);
        } catch (const std::bad_alloc&) {
            return FailWith(ERROR_NOT_ENOUGH_MEMORY);
        }
        written += static_cast<std::int64_t>(size);
        return {};
    }
    std::size_t done = 0;
    while (done < size) {
        DWORD put = 0;
        if (!osPwrite(file, data + done, size - done, written + static_cast<std::int64_t>(done), &put) || put == 0) {
            const int failure = put == 0 && ::GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : LastError();
            written += static_cast<std::int64_t>(done);
            return FailWith(failure ? failure : ERROR_WRITE_FAULT);
        }
        done += put;
    }
    written += static_cast<std::int64_t>(done);
    return {};
}

bool twFileWriter::Platform::CommitBeside()
{
    if (!Synced(file))
        return Failing(LastError());
    const HANDLE closing = file;
    file = INVALID_HANDLE_VALUE;
    if (!osClose(closing))
        return Failing(LastError());
    if (!osRename(temporary, target)) {
        const int refusal = LastError();
        // The file open in a program that does not share its deletion, on another volume
        // than its folder, or a replacement its folder refuses: it can still be written.
        if (refusal == ERROR_UNABLE_TO_REMOVE_REPLACED || refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            refusal == ERROR_SHARING_VIOLATION || refusal == ERROR_ACCESS_DENIED ||
            refusal == ERROR_NOT_SAME_DEVICE || refusal == ERROR_LOCK_VIOLATION)
            return InPlaceAfterAll(refusal);
        // The old file moved aside and the new one not in its place: put the new one there.
        if (refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
            ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            temporary.clear();
            return true;
        }
        return Failing(refusal);
    }
    temporary.clear();
    return true;
}

bool twFileWriter::Platform::InPlaceAfterAll(int renameError)
{
    const HANDLE reading = osOpen(temporary, GENERIC_READ, ShareAll, OPEN_EXISTING);
    if (reading == INVALID_HANDLE_VALUE)
        return Failing(renameError);
    const bool read = ReadAll(reading, MaxInPlaceSize, newBytes) &&
                      static_cast<std::int64_t>(newBytes.size()) == written;
    osClose(reading);
    DropTemporary();
    if (!read)
        return Failing(renameError);
    return !OpenInPlace(target).Failed() && CommitInPlace();
}

bool twFileWriter::Platform::CommitInPlace()
{
    const std::int64_t newSize = static_cast<std::int64_t>(newBytes.size());
    WriteEntry();
    started = true;
    while (placed < newSize) {
        DWORD put = 0;
        if (!osPwrite(file, newBytes.data() + placed, static_cast<std::size_t>(newSize - placed), placed, &put))
            return Failing(LastError());
        if (put == 0)
            return Failing(ERROR_WRITE_FAULT);
        placed += put;
    }
    if (!Synced(file))
        return Failing(LastError());
    if (newSize < oldSize) {
        truncated = true;
        if (!osFtruncate(file, newSize))
            return Failing(LastError());
    }
    if (!Synced(file))
        return Failing(LastError());
    DropEntry();
    return true;
}

// The whole of the new bytes, flushed, before the file is touched. Without it the write
// goes on unprotected.
bool twFileWriter::Platform::WriteEntry()
{
    const std::wstring folder = SystemName(journalFolder);
    if (journalFolder.empty() || folder.empty() || !MakeFolders(folder))
        return false;
    Entry record;
    record.device = device;
    record.inode = inode;
    record.oldSize = static_cast<std::uint64_t>(oldSize);
    record.oldSum = Checksum(oldBytes.get(), oldSize);
    record.newSize = newBytes.size();
    record.newSum = Checksum(newBytes.data(), static_cast<std::int64_t>(newBytes.size()));
    record.path = UserName(target);
    const std::string header = EntryHeader(record);
    for (unsigned attempt = 0; entry == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        const std::wstring name = folder + L'\\' + UniqueSuffix(attempt) + EntrySuffix;
        const HANDLE made = osOpen(name, GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll, CREATE_NEW);
        if (made == INVALID_HANDLE_VALUE && (::GetLastError() == ERROR_FILE_EXISTS ||
                                             ::GetLastError() == ERROR_ALREADY_EXISTS))
            continue;
        if (made == INVALID_HANDLE_VALUE)
            return false;
        // A start that found it empty before it was locked took it for a dead writer's.
        if (!TryLock(made) || DeletePending(made)) {
            osClose(made);
            continue;
        }
        entry = made;
        entryName = name;
    }
    if (entry == INVALID_HANDLE_VALUE)
        return false;
    if (WriteAll(entry, header.data(), header.size()) && WriteAll(entry, newBytes.data(), newBytes.size()) &&
        osFdatasync(entry))
        return true;
    DropEntry();
    return false;
}

void twFileWriter::Platform::DropEntry()
{
    if (entry == INVALID_HANDLE_VALUE)
        return;
    // Gone once this handle, the last, is closed; no start can open it meanwhile.
    osUnlink(entryName);
    KeepEntry();
}

void twFileWriter::Platform::KeepEntry()
{
    if (entry != INVALID_HANDLE_VALUE)
        osClose(entry);
    entry = INVALID_HANDLE_VALUE;
    entryName.clear();
}

void twFileWriter::Platform::PutOldBytesBack()
{
    if (!started) {
        DropEntry();
        return;
    }
    // Bytes from `placed` on are as they were unless the file was cut short: only the
    // changed ones are written back.
    const std::int64_t changed = truncated ? oldSize : std::min(placed, oldSize);
    const bool back = WriteAllAt(file, oldBytes.get(), changed, 0) && osFtruncate(file, oldSize) && Synced(file);
    if (!back) {
        // Neither old nor new: the next start gives the file its new bytes.
        error.OldContentLost = true;
        KeepEntry();
        return;
    }
    osFutimens(file, &oldTimes[0], &oldTimes[1]);
    DropEntry();
}

void twFileWriter::Platform::DropTemporary()
{
    if (file != INVALID_HANDLE_VALUE)
        osClose(file);
    file = INVALID_HANDLE_VALUE;
    if (!temporary.empty())
        osUnlink(temporary);
    temporary.clear();
}

void twFileWriter::Platform::Finish()
{
    DropTemporary();
    KeepEntry();
    oldBytes.reset();
    oldSize = 0;
    std::string().swap(newBytes);
    open = false;
}

twFileWriter::twFileWriter(std::string path, std::string journalFolder) : platform_(std::make_unique<Platform>())
{
    platform_->path = std::move(path);
    platform_->journalFolder = std::move(journalFolder);
}

twFileWriter::~twFileWriter()
{
    Cancel();
}

twFileError twFileWriter::Open()
{
    Platform& p = *platform_;
    if (p.open)
        return twErrorFromSystem(ERROR_BUSY);
    const twFileError opened = p.Open();
    if (opened.Failed()) {
        p.Finish();
        return opened;
    }
    p.open = true;
    return {};
}

twFileError twFileWriter::Write(const void* data, std::size_t size)
{
    Platform& p = *platform_;
    if (p.error.Failed())
        return p.error;
    if (!p.open)
        return twErrorFromSystem(ERROR_INVALID_HANDLE);
    return p.Write(static_cast<const char*>(data), size);
}

twFileError twFileWriter::Commit()
{
    Platform& p = *platform_;
    if (!p.open)
        return p.error.Failed() ? p.error : twErrorFromSystem(ERROR_INVALID_HANDLE);
    const bool committed = !p.error.Failed() && (p.inPlace ? p.CommitInPlace() : p.CommitBeside());
    if (!committed && p.inPlace)
        p.PutOldBytesBack();
    p.Finish();
    return p.error;
}

void twFileWriter::Cancel()
{
    Platform& p = *platform_;
    if (!p.open)
        return;
    if (p.inPlace)
        p.PutOldBytesBack();
    p.Finish();
}

bool twFileWriter::IsOpen() const
{
    return platform_->open;
}

bool twFileWriter::WritesInPlace() const
{
    return platform_->inPlace;
}

const twFileError& twFileWriter::Error() const
{
    return platform_->error;
}

// --- Finishing interrupted writes ----------------------------------------------------------

namespace {

twInterruptedWrite Outcome(twInterruptedWrite::Outcome what, const std::string& path)
{
    twInterruptedWrite outcome;
    outcome.What = what;
    outcome.Path = path;
    return outcome;
}

twInterruptedWrite NotFinished(const std::string& path, const twFileError& error)
{
    twInterruptedWrite outcome = Outcome(twInterruptedWrite::Outcome::NotFinished, path);
    outcome.Error = error;
    return outcome;
}

twInterruptedWrite SetAside(const std::wstring& folder, const std::wstring& name, const Entry& entry)
{
    const std::wstring aside = folder + L'\\' + SetAsideFolder;
    const std::wstring to = aside + L'\\' + name;
    if ((!osMkdir(aside) && ::GetLastError() != ERROR_ALREADY_EXISTS) || !osMove(folder + L'\\' + name, to))
        return NotFinished(entry.path, twErrorFromSystem(LastError()));
    twInterruptedWrite outcome = Outcome(twInterruptedWrite::Outcome::SetAside, entry.path);
    outcome.SetAsideAs = UserName(to);
    return outcome;
}

bool Whole(const std::string& bytes, std::uint64_t size, std::uint64_t sum)
{
    return bytes.size() == size && Checksum(bytes.data(), static_cast<std::int64_t>(bytes.size())) == sum;
}

// One entry, locked by this start.
void Finish(const std::wstring& folder, const std::wstring& name, HANDLE entryFile,
            std::vector<twInterruptedWrite>& outcomes)
{
    const std::wstring entryName = folder + L'\\' + name;
    std::string bytes;
    Entry entry;
    std::size_t start = 0;
    if (!ReadAll(entryFile, twFileWriter::MaxInPlaceSize * 2, bytes) || !ParseEntry(bytes, entry, start)) {
        // Cut short: its writer never touched the file.
        osUnlink(entryName);
        return;
    }
    const std::wstring target = SystemName(entry.path);
    BY_HANDLE_FILE_INFORMATION status = {};
    bool regular = false;
    int error = 0;
    const bool there = LookAt(target, status, regular, error);
    if (!there && !Missing(error)) {
        outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(error)));
        return;
    }
    if (!there || !regular || status.dwVolumeSerialNumber != entry.device || IndexOf(status) != entry.inode) {
        outcomes.push_back(SetAside(folder, name, entry));
        return;
    }
    const HANDLE file = osOpen(target, GENERIC_READ | GENERIC_WRITE, ShareAll, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        // Open in another program that shares no writing: later, as for a lock.
        if (!Shared(LastError()))
            outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(LastError())));
        return;
    }
    BY_HANDLE_FILE_INFORMATION opened = {};
    if (!osFstat(file, &opened) || opened.dwVolumeSerialNumber != status.dwVolumeSerialNumber ||
        IndexOf(opened) != IndexOf(status)) {
        osClose(file);
        outcomes.push_back(SetAside(folder, name, entry));
        return;
    }
    // Its writer may be alive still, or another program may be writing it: later.
    if (!TryLock(file) && Locked(LastError())) {
        osClose(file);
        return;
    }
    std::string now;
    const std::int64_t limit = static_cast<std::int64_t>(std::max(entry.oldSize, entry.newSize));
    const bool either = SizeOf(opened) <= limit && ReadAll(file, limit, now) &&
                        (Whole(now, entry.newSize, entry.newSum) || Whole(now, entry.oldSize, entry.oldSum));
    if (!either) {
        const bool written = WriteAllAt(file, bytes.data() + start, static_cast<std::int64_t>(entry.newSize), 0) &&
                             osFtruncate(file, static_cast<std::int64_t>(entry.newSize)) && Synced(file);
        if (!written) {
            const int failure = LastError();
            osClose(file);
            outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(failure)));
            return;
        }
        outcomes.push_back(Outcome(twInterruptedWrite::Outcome::Finished, entry.path));
    }
    osClose(file);
    osUnlink(entryName);
}

}  // namespace

std::vector<twInterruptedWrite> twFinishInterruptedWrites(const std::string& journalFolder)
{
    std::vector<twInterruptedWrite> outcomes;
    if (journalFolder.empty())
        return outcomes;
    const std::wstring folder = SystemName(journalFolder);
    if (folder.empty())
        return outcomes;
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*" + EntrySuffix).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            const std::size_t suffix = std::wcslen(EntrySuffix);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > suffix &&
                name.compare(name.size() - suffix, suffix, EntrySuffix) == 0)
                names.push_back(name);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
        const HANDLE entryFile = osOpen(folder + L'\\' + name, GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        if (entryFile == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION status = {};
        // A live writer holds its entry; one another start took is gone.
        if (TryLock(entryFile) && !DeletePending(entryFile) && osFstat(entryFile, &status) &&
            Regular(entryFile, status))
            Finish(folder, name, entryFile, outcomes);
        osClose(entryFile);
    }
    return outcomes;
}
