/*
 * Forks a child to run a test's function and carries the returned string back through a pipe. The
 * child sets up its surroundings and limits, writes its answer and leaves by _exit; the parent
 * reads to end of file, reaps it and deletes the temporary state folder. The answer counts only
 * when the exit status is zero.
 */
#include "childprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool CapMemory(long megabytes)
{
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%ld", &pages) == 1;
    std::fclose(statm);
    rlimit limit{};
    if (!read || getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // The cap is the address space already in use plus the allowance: 50000 pages of 4096 bytes
    // and 64 MB give 204800000 + 67108864 = 271908864 bytes. A lower soft limit stays.
    const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(megabytes) << 20);
    limit.rlim_cur = std::min(limit.rlim_cur, bytes);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// A state folder of nobody's own for a child that becomes nobody: its journal of writes in
// place and its recovery copies, where the test home (root's) would refuse them. Empty when
// none is needed or none could be made.
std::string NobodysStateFolder(const TChildOptions& options)
{
    if (!options.asNobody || geteuid() != 0)
        return {};
    char name[] = "/tmp/peltwright-nobody-state-XXXXXX";
    if (!mkdtemp(name) || chown(name, NobodyId, NobodyId) != 0)
        return {};
    return name;
}

void RemoveTree(const std::string& folder)
{
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // does not follow symbolic links out of the tree.
    if (!folder.empty())
        nftw(
            folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
}

}  // namespace

std::string InChild(const std::function<std::string()>& body, const TChildOptions& options)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "(child failed: no pipe)";
    const std::string state = NobodysStateFolder(options);
    // Output still buffered at the fork would be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!state.empty())
            setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (options.prepare)
            options.prepare();
        if (options.memoryMb > 0 && !CapMemory(options.memoryMb))
            _exit(3);
        // Groups change first, since setuid gives up the right to change them.
        if (options.asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
            _exit(4);
        const std::string answer = body();
        const char* at = answer.data();
        for (std::size_t left = answer.size(); left > 0;) {
            const ssize_t written = write(channel[1], at, size_t(left));
            if (written <= 0)
                _exit(5);
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    // The loop below meets end of file only when no write end is open, this one included. It runs
    // before waitpid because a child with an answer larger than the pipe holds would block and
    // never exit.
    close(channel[1]);
    std::string answer;
    char chunk[4096];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    // After a failed fork child is -1, and waitpid(-1) would reap some other child.
    const bool waited = child >= 0 && waitpid(child, &status, 0) == child;
    RemoveTree(state);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(child failed with status " + std::to_string(status) + ")";
    return answer;
}
