/*
 * Runs Xvfb servers as child processes and builds the environment that points Qt programs at one
 * of them or at the offscreen platform. A start spawns the server with a pipe, blocks until the
 * display number arrives on it, and returns an owner whose destructor ends the server. Each
 * spawned pid also stands in one list shared by the whole file, and ending a server takes it off
 * again.
 */
#include "display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace {

std::vector<pid_t> running;  // the servers started and not yet ended

void End(pid_t server)
{
    kill(server, SIGTERM);
    // Blocks until the server has exited and reaps it, so no zombie is left.
    waitpid(server, nullptr, 0);
    running.erase(std::remove(running.begin(), running.end(), server), running.end());
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& error, const std::string& screen)
{
    // Xvfb writes the number it took, and a newline, to -displayfd once it takes connections.
    int ready[2];
    if (pipe(ready) != 0) {
        error = "pipe failed";
        return nullptr;
    }
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    const bool spawned =
        posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, the read below would never see end of file if Xvfb
    // exited without writing a number.
    close(ready[1]);
    if (!spawned) {
        close(ready[0]);
        error = "cannot start Xvfb";
        return nullptr;
    }
    running.push_back(server);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        End(server);
        error = "Xvfb gave no display number";
        return nullptr;
    }
    // A report of "99" becomes the name ":99", the form DISPLAY takes.
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(server, ":" + number));
}

void VirtualDisplay::EndAll()
{
    // End erases the pid it is given, which is what shortens the list and ends this loop.
    while (!running.empty())
        End(running.back());
}

VirtualDisplay::~VirtualDisplay()
{
    End(server_);
}

bool QtPlatform::Start(bool offscreen, const std::filesystem::path& runtime, std::string& error)
{
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    offscreen_ = offscreen;
    environment_ = {"QT_QPA_PLATFORM=offscreen"};
    if (!offscreen) {
        display_ = VirtualDisplay::Start(error);
        if (!display_)
            return false;
        environment_ = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display_->Name()};
    }
    // Added last, since the assignment for a display replaces the whole list.
    environment_.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return true;
}

bool XvfbAvailable()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / "Xvfb").c_str(), X_OK) == 0)
            return true;
    return false;
}
