// Gives every test program a home of its own, so that settings, recovery copies and
// journals that the programs under test write land in a temporary folder and never in
// the real home. The folder goes when the program that made it ends.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ftw.h>
#include <string>

namespace {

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
    }

    ~TestHome()
    {
        // Forked children end through here too; only the program that made it removes it.
        if (!path.empty() && ::getpid() == owner)
            ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

const TestHome testHome;

}  // namespace
