#include "testfiles.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include "childprocess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::vector<std::string> Listed(const std::vector<twFolderEntry>& entries)
{
    std::vector<std::string> listed;
    for (const twFolderEntry& entry : entries) {
        const char* kinds[] = {"file", "folder", "link to file", "other", "link to nothing"};
        listed.push_back(entry.Name + " " + kinds[static_cast<int>(entry.Kind)]);
    }
    std::sort(listed.begin(), listed.end());
    return listed;
}

// The same size and seed give the same bytes: seed 1 begins 1, 14, 27. The pattern repeats after
// 256 bytes, and seeds that differ by a multiple of 256 give equal bytes.
std::string Bytes(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + static_cast<std::size_t>(seed));
    return bytes;
}

void Put(const std::string& path, const std::string& bytes)
{
    // Binary keeps line ends as they are on Windows. The stream is a temporary, so the file is
    // closed before Put returns; an older file is cut to nothing first.
    std::ofstream(Native(path), std::ios::binary) << bytes;
}

std::string Get(const std::string& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
    // string.
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<unreadable>";
}


bool HardLink(const std::string& existing, const std::string& link)
{
    std::error_code error;
    fs::create_hard_link(Native(existing), Native(link), error);
    return !error;
}

bool Remove(const std::string& path)
{
    // With an error code the call does not throw. False also means that there was nothing to
    // remove.
    std::error_code error;
    return fs::remove(Native(path), error);
}

twFileError WriteFile(const std::string& path, const std::string& bytes, bool* inPlace, const std::string& journal)
{
    twFileWriter writer(path, journal);
    // On this return inPlace is left untouched, so a caller that reads it must set it beforehand,
    // as WriteWith does.
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    writer.Write(bytes.data(), bytes.size());
    const twFileError committed = writer.Commit();
    // A refused rename writes in place after all.
    if (inPlace)
        *inPlace = writer.WritesInPlace();
    return committed;
}

namespace {

// The answer is the number of the problem and the way of writing, such as "0 replaced". If Open
// fails, the text still ends in "replaced", since inPlace keeps its first value.
std::string WriteWith(const std::string& path, const std::string& bytes, const TFileFaults& faults,
                      const std::string& journal)
{
    SetFileFaults(faults);
    bool inPlace = false;
    const twFileError error = WriteFile(path, bytes, &inPlace, journal);
    return std::to_string(static_cast<int>(error.Problem)) + (inPlace ? " in place" : " replaced");
}

}  // namespace

#ifdef _WIN32

const char Separator = '\\';

// The C++ library walks no folders by names past 260 characters on Windows: FindFirstFileW.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found = {};
    // A folder that cannot be searched gives an empty list, just as an empty folder does.
    const HANDLE search = ::FindFirstFileW((Native(folder).native() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        // RemoveTree descends into what is listed here: with ".." in the list it would climb out
        // of its folder.
        if (name != L"." && name != L"..")
            names.push_back(fs::path(name).u8string());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& folder)
{
    // The contents go first, because RemoveDirectoryW takes only an empty folder. Entries has
    // closed its search by then, so no handle of its own holds the folder.
    for (const std::string& name : Entries(folder)) {
        const std::string path = folder + '\\' + name;
        const DWORD attributes = ::GetFileAttributesW(Native(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            RemoveTree(path);
        else
            ::DeleteFileW(Native(path).c_str());
    }
    ::RemoveDirectoryW(Native(folder).c_str());
}

namespace {

std::wstring Wide(const std::string& utf8)
{
    return fs::u8path(utf8).wstring();
}

std::string Utf8(const std::wstring& wide)
{
    return fs::path(wide).u8string();
}

std::wstring FullWide(const std::string& path)
{
    const std::wstring wide = Wide(path);
    // With no buffer the call returns the size with the closing null, and with a large enough one
    // the length without it. For C:\a that is 5, then 4, so length < size means success. After a
    // failure both are 0 and the result is empty.
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full;
}

// Asks only for attributes and shares everything, so it can look at a file others have open. The
// backup flag is what lets CreateFileW open a folder. Links are followed. The caller closes the
// handle.
HANDLE Look(const std::string& path)
{
    return ::CreateFileW(Native(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Information(const std::string& path, BY_HANDLE_FILE_INFORMATION& information)
{
    const HANDLE file = Look(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool got = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    return got;
}

constexpr std::int64_t EpochTicks = 116444736000000000LL;  // 1970 in 100 ns from 1601

// Ticks are 100 ns: 15000000 of them after 1970 give 1 second and 500000000 ns. Division rounds
// towards zero, so half a second before 1970 gives 0 and -500000000.
void Split(const FILETIME& time, std::int64_t& seconds, std::int64_t& nanoseconds)
{
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
        EpochTicks;
    seconds = ticks / 10000000;
    nanoseconds = ticks % 10000000 * 100;
}

// The way back from Split for whole seconds: 1 becomes 116444736010000000 ticks, cut into two
// halves of 32 bits.
FILETIME FileTime(std::int64_t seconds)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds * 10000000 + EpochTicks);
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// The arguments of a test program started anew to write one file.
constexpr char ChildOption[] = "--fileio-write-in-child";
}  // namespace

fs::path Native(const std::string& path)
{
    const std::wstring full = FullWide(path);
    // Short paths stay as given, even relative ones. The bound lies below 260, which leaves room
    // for what a caller appends, such as the "\*" in Entries. An empty result from FullWide also
    // ends here.
    if (full.size() < 200)
        return fs::u8path(path);
    // A network name swaps its two backslashes for the longer prefix: \\server\share becomes
    // \\?\UNC\server\share.
    if (full.compare(0, 2, L"\\\\") == 0)
        return fs::path(L"\\\\?\\UNC\\" + full.substr(2));
    return fs::path(L"\\\\?\\" + full);
}

std::string CanonicalName(const std::string& path)
{
    const HANDLE file = Look(path);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    // Static keeps 32768 wide characters off the stack; in return, two threads must not call this
    // at once.
    static wchar_t name[32768];
    const DWORD length = ::GetFinalPathNameByHandleW(file, name, 32768, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(file);
    // Wine cannot say past 260 characters: then the full name, links not followed.
    if (length == 0)
        return FullName(path);
    std::wstring final(name, length);
    // The longer prefix must be tried first, as it also begins with \\?\. This undoes what Native
    // adds, so that results compare with ordinary names.
    if (final.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.compare(0, 4, L"\\\\?\\") == 0)
        final = final.substr(4);
    return Utf8(final);
}

std::string FullName(const std::string& path)
{
    return Utf8(FullWide(path));
}

std::string MakeTestFolder()
{
    const fs::path temporary = fs::temp_directory_path();
    // CreateDirectoryW fails on a name that exists, so success means the folder is new. Adding
    // attempt changes the name even while the tick count stands still. After 100 failures the
    // result is empty.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            temporary / ("fileio-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount() + attempt));
        if (::CreateDirectoryW(folder.c_str(), nullptr))
            return folder.u8string();
    }
    return {};
}

// Two names with the same number on one volume are hard links to one file; a file replaced by a
// rename shows a new number. 0 means it could not be opened.
std::uint64_t FileNumber(const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!Information(path, information))
        return 0;
    return (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

std::uint64_t LinkCount(const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    return Information(path, information) ? information.nNumberOfLinks : 0;
}

TFileTimes TimesOf(const std::string& path)
{
    TFileTimes times;
    BY_HANDLE_FILE_INFORMATION information = {};
    if (Information(path, information)) {
        Split(information.ftLastAccessTime, times.accessed, times.accessedNs);
        Split(information.ftLastWriteTime, times.modified, times.modifiedNs);
    }
    return times;
}

bool SetTimes(const std::string& path, std::int64_t accessed, std::int64_t modified)
{
    const HANDLE file = ::CreateFileW(Native(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const FILETIME access = FileTime(accessed);
    const FILETIME write = FileTime(modified);
    // The null leaves the creation time as it is.
    const bool set = ::SetFileTime(file, nullptr, &access, &write);
    ::CloseHandle(file);
    return set;
}

long ReadFromHandle(twFileHandle handle, char* buffer, std::size_t size)
{
    DWORD got = 0;
    // 0 bytes with success means the end of the file, so failure needs the separate -1.
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), buffer, static_cast<DWORD>(size), &got, nullptr))
        return -1;
    return static_cast<long>(got);
}

bool CloseHandle(twFileHandle handle)
{
    // The cast to HANDLE selects the Windows function; the bare number would call this overload
    // again without end.
    return ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// The byte the layer locks (fileio_win.cpp), as another writer of this program would.
THeldLock::THeldLock(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(Native(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                            nullptr, OPEN_EXISTING, 0, nullptr)))
{
    // The two halves make the offset 0x7FFFFFFFFFFFFFFE, and one byte is locked there. Windows
    // allows locks past the end of a file. The offset must stay equal to the layer's, or the two
    // locks would never meet.
    OVERLAPPED at = {};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    // Does not wait: if another holds the byte, held_ is false at once.
    held_ = reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE &&
            ::LockFileEx(reinterpret_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         1, 0, &at);
}

// Closing the handle gives up the lock with it. The handle is then marked invalid, so a second
// call does nothing.
void THeldLock::Release()
{
    if (reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

std::string WriteInChild(const std::string& path, const std::string& bytes, bool asNobody, TFileFaults faults,
                         const std::string& journal)
{
    // Windows has no user nobody to become, and a child process takes only these faults.
    if (asNobody || faults.failWriteAtByte >= 0 || faults.failSync || faults.failTruncate || faults.failRename ||
        faults.setAttributeError || faults.beforeRename) {
        std::fprintf(stderr, "WriteInChild: not on Windows\n");
        std::abort();
    }
    // Two threads may start children at once: each needs files of its own.
    static std::atomic<unsigned> children{0};
    const char* home = std::getenv("PELTWRIGHT_TEST_HOME");
    const std::string base = std::string(home ? home : ".") + "\\child-" +
                             std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++children);
    const std::string bytesFile = base + ".bytes";
    const std::string answerFile = base + ".answer";
    Put(bytesFile, bytes);

    wchar_t self[32768];
    const DWORD selfLength = ::GetModuleFileNameW(nullptr, self, 32768);
    const std::wstring program(self, selfLength);
    std::wstring command = L"\"" + program + L"\" " + Wide(ChildOption);
    for (const std::string& argument :
         {path, journal.empty() ? std::string("-") : journal, bytesFile, answerFile,
          std::string(faults.exitBefore ? faults.exitBefore : "-"), std::to_string(faults.exitBeforeNth),
          std::to_string(faults.exitAtByte)})
        command += L" \"" + Wide(argument) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string answer;
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return "(child failed: not started, error " + std::to_string(::GetLastError()) + ")";
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    answer = Get(answerFile);
    Remove(bytesFile);
    Remove(answerFile);
    if (code != 0)
        return "(child failed with status " + std::to_string(code << 8) + ")";
    return answer;
}

// -1 means the program was not started as a child and should go on as usual; other values are the
// exit code for the child.
int RunAsChild(int argc, char** argv)
{
    if (argc != 9 || std::strcmp(argv[1], ChildOption) != 0)
        return -1;
    // The arguments as they were given, not as the ANSI code page could hold them.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide || count != 9)
        return 3;
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    TFileFaults faults;
    // The faults keep only a pointer into this string, so it must live until WriteWith is done.
    const std::string exitBefore = arguments[6];
    if (exitBefore != "-")
        faults.exitBefore = exitBefore.c_str();
    faults.exitBeforeNth = std::atoi(arguments[7].c_str());
    faults.exitAtByte = std::atoll(arguments[8].c_str());
    // If a fault ends the process inside this call, the answer is never put, and the parent goes
    // by the exit code.
    const std::string answer =
        WriteWith(arguments[2], Get(arguments[4]), faults, arguments[3] == "-" ? std::string() : arguments[3]);
    Put(arguments[5], answer);
    return 0;
}

#else

const char Separator = '/';

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." itself. Unlike the Windows half, it throws if the
    // folder cannot be opened.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& folder)
{
    // Removes links themselves, not what they point to, and throws on failure.
    fs::remove_all(folder);
}

fs::path Native(const std::string& path)
{
    return fs::path(path);
}

std::string CanonicalName(const std::string& path)
{
    // Throws if the file is missing, where the Windows half returns "<missing>".
    return fs::canonical(path).string();
}

std::string FullName(const std::string& path)
{
    return path;
}

std::string MakeTestFolder()
{
    std::string pattern = (fs::temp_directory_path() / "fileio-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern holds the real path afterwards. It
    // makes the folder for its owner alone, hence the chmod, which the umask does not narrow.
    if (!::mkdtemp(pattern.data()))
        return {};
    // The user nobody works in here too.
    if (::chmod(pattern.c_str(), 0777) != 0)
        return {};
    return pattern;
}

std::uint64_t FileNumber(const std::string& path)
{
    struct stat status = {};
    // stat follows links, so a symbolic link gives the number of its target.
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::uint64_t LinkCount(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_nlink : 0;
}

TFileTimes TimesOf(const std::string& path)
{
    TFileTimes times;
    struct stat status = {};
    if (::stat(path.c_str(), &status) == 0) {
        times.accessed = status.st_atim.tv_sec;
        times.accessedNs = status.st_atim.tv_nsec;
        times.modified = status.st_mtim.tv_sec;
        times.modifiedNs = status.st_mtim.tv_nsec;
    }
    return times;
}

bool SetTimes(const std::string& path, std::int64_t accessed, std::int64_t modified)
{
    const struct timespec times[2] = {{static_cast<time_t>(accessed), 0}, {static_cast<time_t>(modified), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

long ReadFromHandle(twFileHandle handle, char* buffer, std::size_t size)
{
    return static_cast<long>(::read(static_cast<int>(handle), buffer, size));
}

bool CloseHandle(twFileHandle handle)
{
    return ::close(static_cast<int>(handle)) == 0;
}

// An open file description lock, as another writer holds it.
THeldLock::THeldLock(const std::string& path) : handle_(::open(path.c_str(), O_RDWR | O_CLOEXEC))
{
    // The zeros matter: start and length 0 cover the whole file, and this kind of lock demands a
    // process id of 0. It belongs to the open file, not the process, so it also conflicts with
    // another open in this same program.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    held_ = handle_ >= 0 && ::fcntl(static_cast<int>(handle_), F_OFD_SETLK, &lock) == 0;
}

void THeldLock::Release()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

std::string WriteInChild(const std::string& path, const std::string& bytes, bool asNobody, TFileFaults faults,
                         const std::string& journal)
{
    // Nothing passes through a command line here, so the faults refused on Windows, such as
    // beforeRename, can be used too.
    return InChild([&] { return WriteWith(path, bytes, faults, journal); }, {{}, asNobody});
}

int RunAsChild(int, char**)
{
    return -1;
}

#endif

const char* ReasonWord(twSetAsideReason reason)
{
    switch (reason) {
    case twSetAsideReason::FileGone:
        return "(gone) ";
    case twSetAsideReason::FileReplaced:
        return "(replaced) ";
    case twSetAsideReason::FileChanged:
        return "(changed) ";
    case twSetAsideReason::Superseded:
        return "(superseded) ";
    case twSetAsideReason::Damaged:
        return "(damaged) ";
    case twSetAsideReason::OldBytesAgain:
        return "(old again) ";
    case twSetAsideReason::NeverTouched:
        return "(untouched) ";
    case twSetAsideReason::None:
        break;
    }
    return "";
}

std::string OutcomeText(const std::vector<twInterruptedWrite>& outcomes)
{
    std::string text;
    for (const twInterruptedWrite& outcome : outcomes) {
        text += outcome.What == twInterruptedWrite::Outcome::Finished    ? "finished "
                : outcome.What == twInterruptedWrite::Outcome::SetAside  ? "set aside "
                : outcome.What == twInterruptedWrite::Outcome::Untrusted ? "untrusted "
                                                                         : "not finished ";
        text += ReasonWord(outcome.Reason);
        text += outcome.What == twInterruptedWrite::Outcome::Untrusted ? outcome.Entry : outcome.Path;
        text += ';';
    }
    return text;
}

// The entries a journal folder holds, set-aside ones apart.
std::vector<std::string> JournalEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(Native(folder)))
        for (const std::string& name : Entries(folder))
            if (name != "set-aside")
                names.push_back(name);
    return names;
}

std::vector<std::string> SetAsideEntries(const std::string& journal)
{
    std::vector<std::string> names;
    if (fs::exists(Native(journal + "/set-aside")))
        for (const std::string& name : Entries(journal + "/set-aside"))
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".entry") == 0)
                names.push_back(name);
    return names;
}

bool WriteUnlocked(const std::string& path, const std::string& bytes, std::int64_t offset)
{
    std::fstream file(Native(path), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

std::vector<twJournalEntry> ListJournal(const std::string& journal)
{
    std::vector<twJournalEntry> entries;
    const twFileError listed = twListJournal(entries, journal);
    EXPECT_FALSE(listed.Failed()) << static_cast<int>(listed.Problem);
    return entries;
}
