// Gives every test program a home of its own, so that settings, recovery copies and
// journals that the programs under test write land in a temporary folder and never in
// the real home. The folder goes when the program that made it ends.
#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#endif

namespace {

#ifdef _WIN32

// On Windows the programs keep their state under %LOCALAPPDATA%; HOME and the profile
// folders point into the same temporary folder.
struct TestHome
{
    std::wstring path;
    DWORD owner = 0;

    TestHome()
    {
        wchar_t shared[MAX_PATH + 1] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"PELTWRIGHT_TEST_HOME", shared, MAX_PATH + 1);
        std::wstring home;
        if (length > 0 && length <= MAX_PATH) {
            home = shared;
        } else {
            wchar_t temporary[MAX_PATH + 1] = {};
            if (::GetTempPathW(MAX_PATH + 1, temporary) == 0)
                return;
            for (unsigned attempt = 0; attempt < 100 && path.empty(); ++attempt) {
                const std::wstring name = std::wstring(temporary) + L"peltwright-test-home-" +
                                          std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                          std::to_wstring(::GetTickCount() + attempt);
                if (::CreateDirectoryW(name.c_str(), nullptr))
                    path = name;
            }
            if (path.empty())
                return;
            owner = ::GetCurrentProcessId();
            home = path;
            ::_wputenv_s(L"PELTWRIGHT_TEST_HOME", home.c_str());
        }
        ::_wputenv_s(L"HOME", home.c_str());
        ::_wputenv_s(L"USERPROFILE", home.c_str());
        // The temporary folder too: the same test runs in two programs at once (with and
        // without the manifest), and a folder named after the test would be shared.
        for (const wchar_t* variable : {L"LOCALAPPDATA", L"APPDATA", L"TEMP"}) {
            const std::wstring folder = home + L"\\" + variable;
            ::CreateDirectoryW(folder.c_str(), nullptr);
            ::_wputenv_s(variable, folder.c_str());
        }
        ::_wputenv_s(L"TMP", (home + L"\\TEMP").c_str());
    }

    ~TestHome()
    {
        if (!path.empty() && ::GetCurrentProcessId() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

#else

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

struct TestHome
{
    std::string path;
    pid_t owner = 0;

    TestHome()
    {
        // A program that a test starts shares its home, and leaves it to the test.
        if (const char* shared = std::getenv("PELTWRIGHT_TEST_HOME")) {
            ::setenv("HOME", shared, 1);
            return;
        }
        char name[] = "/tmp/peltwright-test-home-XXXXXX";
        if (!::mkdtemp(name))
            return;
        path = name;
        owner = ::getpid();
        ::setenv("PELTWRIGHT_TEST_HOME", name, 1);
        // Cases that run as another user write here too.
        ::chmod(name, 0777);
        ::setenv("HOME", name, 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const std::string folder = path + "/" + variable;
            ::mkdir(folder.c_str(), 0777);
            ::chmod(folder.c_str(), 0777);
            ::setenv(variable, folder.c_str(), 1);
        }
        // The runtime folder, where running editors note their windows' places: the
        // user's alone, as the system's is.
        const std::string runtime = path + "/XDG_RUNTIME_DIR";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    ~TestHome()
    {
        // Forked children end through here too; only the program that made it removes it.
        if (!path.empty() && ::getpid() == owner)
            ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

#endif

const TestHome testHome;

}  // namespace
