// Points the journal of writes in place (twJournalFolder, fileio.h) of every test program,
// and of the programs it starts, at a fresh folder of its own: no test reads or writes the
// state folder of the user who runs it. Tests about the journal make their own besides.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct TStateFolder
{
    std::string folder;
    pid_t owner = ::getpid();

    TStateFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/peltwright-state-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder = pattern;
        // Without a folder of its own, no journal at all rather than the user's.
        ::setenv("XDG_STATE_HOME", folder.empty() ? "none" : folder.c_str(), 1);
        if (folder.empty())
            ::setenv("HOME", "none", 1);
    }
    ~TStateFolder()
    {
        std::error_code ignored;
        if (!folder.empty() && ::getpid() == owner)
            std::filesystem::remove_all(folder, ignored);
    }
};

const TStateFolder stateFolder;

}  // namespace
