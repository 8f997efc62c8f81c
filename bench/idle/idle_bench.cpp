// How often an idle editor wakes up: the editor program with a skin file open (and so
// watched), the editor with no file, the editor with the skin gallery open on a folder
// (which it watches, and each file in it), and the minimal Qt Widgets window of the start-up
// benchmark, all four on the offscreen platform with a temporary HOME and XDG folders,
// started together in each round so that the machine's other work falls on all of them.
// After they settle, the context switches (voluntary and involuntary) of every thread of
// each, from /proc/PID/task/*/status, are counted over the measured time. An idle program
// that waits on its watches and timers switches only when something wakes it.
#include "ratios.h"
#include "twskin.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare environ; main filters a copy of what it points to and
// never changes the variables of this process.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Start adds each child and Stop takes it out once it is reaped, so Fail can end whatever is still
// running.
std::vector<pid_t> started;  // ended on every way out

// Kills and reaps the programs on the list before exiting, so that a failed run leaves no editors
// behind. The scratch folder stays in place, which keeps the log that some messages point to
// readable.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "idle_bench: %s\n", what.c_str());
    for (pid_t pid : started) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::exit(1);
}

struct ThreadCount
{
    std::string name;
    // Voluntary and involuntary switches added together, counted since the thread began; a rate
    // needs the difference of two readings.
    long long switches = 0;
};

// Every thread's context switches, by thread id.
std::map<pid_t, ThreadCount> Switches(pid_t pid)
{
    std::map<pid_t, ThreadCount> counts;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        Fail("cannot read " + tasks);
    while (dirent* entry = readdir(folder)) {
        // Skips "." and ".."; the other entries are named after thread ids.
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream status(task + "/status");
        ThreadCount count;
        // A thread can end between the listing and the opening of its status file. It then yields
        // no counter lines and is left out, not entered with zero switches.
        bool found = false;
        for (std::string line; std::getline(status, line);) {
            long long value = 0;
            // sscanf matches its literal text from the start of the line, so the first pattern
            // does not also take the "nonvoluntary" line; each counter is added once.
            if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %lld", &value) == 1 ||
                std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %lld", &value) == 1) {
                count.switches += value;
                found = true;
            }
        }
        std::ifstream(task + "/comm") >> count.name;
        if (found)
            counts[std::atoi(entry->d_name)] = count;
    }
    closedir(folder);
    return counts;
}

// The inotify watches the process holds, which show that a file is watched and not polled.
int InotifyWatches(pid_t pid)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fdinfo";
    DIR* folder = opendir(fds.c_str());
    if (!folder)
        return 0;
    int watches = 0;
    while (dirent* entry = readdir(folder)) {
        std::ifstream info(fds + "/" + entry->d_name);
        // The kernel writes one line with this prefix for each watch of an inotify descriptor;
        // other kinds of descriptor have none, so the sum of these tests is the number of watches.
        for (std::string line; std::getline(info, line);)
            watches += line.rfind("inotify wd:", 0) == 0;
    }
    closedir(folder);
    return watches;
}

struct Program
{
    const char* label;
    fs::path path;
    std::vector<std::string> arguments;
};

pid_t Start(const Program& program, const std::vector<std::string>& environment, const fs::path& log)
{
    // The strings must all be in place before pointers into them are taken: a vector that grew
    // afterwards would move them and leave argv dangling. The same goes for the environment below.
    std::vector<std::string> argumentText{program.path.string()};
    argumentText.insert(argumentText.end(), program.arguments.begin(), program.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argumentText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Copied because envp needs pointers to writable characters and the caller's list is const.
    std::vector<std::string> environmentText = environment;
    std::vector<char*> envp;
    for (std::string& e : environmentText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The programs of all rounds share this log. Appending keeps them from writing over each
    // other's messages, and O_CREAT lets whichever starts first make the file.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    // The path is used as given, with no search through PATH. Failure comes back as the return
    // value, not through errno.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        Fail("cannot start " + program.path.string());
    posix_spawn_file_actions_destroy(&actions);
    started.push_back(pid);
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Removed only after waitpid: from then on the kernel may give the number to another process,
    // which Fail must not kill.
    started.erase(std::remove(started.begin(), started.end(), pid), started.end());
}

// A new skin as the editor saves it, 308 × 90.
void WriteSkin(const fs::path& path)
{
    twJDSkin skin;
    // Exactly four characters, without the terminating null of the literal.
    std::memcpy(skin.Signature, "twPK", 4);
    skin.ProgramId = skin.Param1 = skin.Param2 = 1;
    skin.Width = 308;
    skin.Height = 90;
    skin.SkinName = u"Idle";
    // The picture gets the same size as the header fields set above.
    skin.Picture->SetSize(skin.Width, skin.Height);
    twFileStream stream(path.string(), twFileStream::Mode::Create);
    const std::int32_t saved = skin.SaveToStream(stream);
    // An error from the system says more than the skin's own result code, so it is preferred when
    // there is one.
    if (saved != SkinOk)
        Fail("cannot write " + path.string() + ": " +
             (stream.SystemError() != 0 ? std::strerror(stream.SystemError()) : SkinResultText(saved)));
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    double settle = 4, measured = 10;
    for (int i = 1; i < argc; ++i) {
        // A flag given last, without its value, falls through to the usage message. Values are
        // raised to at least 1, so "--rounds 0" and a word that is no number both run one round.
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            measured = std::max(1.0, std::atof(argv[++i]));
        else {
            std::fprintf(stderr, "usage: idle_bench [--rounds N] [--seconds S]\n");
            return 2;
        }
    }

    // The process id keeps simultaneous runs apart; anything left under the same name is cleared
    // first.
    const fs::path scratch = fs::temp_directory_path() / ("idle_bench_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Drops the variables set afresh below, so that none appears twice, and those that would
        // tie the programs to the user's session. Every XDG_ variable goes, though only five are
        // set again.
        if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "QT_QPA_PLATFORM" && name != "DISPLAY" &&
            name != "WAYLAND_DISPLAY" && name != "PELTWRIGHT_STARTUP_PROBE_FD")
            environment.push_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const fs::path folder = scratch / name;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        environment.push_back(std::string(name) + "=" + folder.string());
    }
    const fs::path skin = scratch / "skins" / "idle.tws";
    fs::create_directories(skin.parent_path());
    WriteSkin(skin);
    const fs::path log = scratch / "messages.log";

    // The order matters: the first entry is the one judged against the target at the end, and the
    // last is the divisor of every ratio.
    const Program programs[] = {
        {"editor, skin open", PELTWRIGHT_IDLE_EDITOR, {skin.string()}},
        {"editor, no skin file", PELTWRIGHT_IDLE_EDITOR, {}},
        {"editor, gallery open", PELTWRIGHT_IDLE_EDITOR, {skin.parent_path().string()}},
        {"minimal window", PELTWRIGHT_IDLE_MINIMAL, {}},
    };
    constexpr std::size_t Count = std::size(programs);
    std::vector<double> perSecond[Count];
    std::vector<double> toMinimal[Count];
    std::map<pid_t, ThreadCount> lastBefore[Count], lastAfter[Count];
    int watches[Count] = {};
    for (int round = 0; round < rounds; ++round) {
        pid_t pids[Count];
        for (std::size_t i = 0; i < Count; ++i)
            pids[i] = Start(programs[i], environment, log);
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        std::map<pid_t, ThreadCount> before[Count], after[Count];
        for (std::size_t i = 0; i < Count; ++i)
            before[i] = Switches(pids[i]);
        std::this_thread::sleep_for(std::chrono::duration<double>(measured));
        // All second readings are taken before any program is stopped, so that one shutting down
        // does not disturb the counts of the others.
        for (std::size_t i = 0; i < Count; ++i) {
            after[i] = Switches(pids[i]);
            watches[i] = InotifyWatches(pids[i]);
        }
        for (std::size_t i = 0; i < Count; ++i) {
            // With WNOHANG, 0 means the child is still running. Anything else means its counts do
            // not cover the whole measured time, so the run is given up.
            if (waitpid(pids[i], nullptr, WNOHANG) != 0)
                Fail(std::string(programs[i].label) + " ended early; its messages are in " + log.string());
            Stop(pids[i]);
        }
        double rates[Count];
        for (std::size_t i = 0; i < Count; ++i) {
            long long switches = 0;
            for (const auto& [tid, count] : after[i]) {
                // A thread new since the first reading counts in full, and one that has ended
                // drops out. For example, 120 then 150 switches in one thread and 7 in a new one
                // make 37, or 3.7 per second over 10 s.
                const auto it = before[i].find(tid);
                switches += count.switches - (it == before[i].end() ? 0 : it->second.switches);
            }
            rates[i] = static_cast<double>(switches) / measured;
            perSecond[i].push_back(rates[i]);
            lastBefore[i] = before[i];
            lastAfter[i] = after[i];
        }
        // A second loop, because the divisor is the last rate worked out above. Rounds in which
        // the minimal window never woke give no ratio, so this list can be shorter than the list
        // of rates.
        for (std::size_t i = 0; i < Count; ++i)
            if (rates[Count - 1] > 0)
                toMinimal[i].push_back(rates[i] / rates[Count - 1]);
    }
    fs::remove_all(scratch);

    std::printf("idle_bench: context switches of all threads over %.0f s after %.0f s to settle, offscreen "
                "platform, %d rounds; median per second (10th-90th percentile)\n",
                measured, settle, rounds);
    for (std::size_t i = 0; i < Count; ++i) {
        const RatioSummary rate = Summarize(perSecond[i]);
        std::printf("%-21s %.2f (%.2f-%.2f) wake-ups per second", programs[i].label, rate.median, rate.low,
                    rate.high);
        if (i + 1 < Count) {
            if (toMinimal[i].empty())
                std::printf(", /minimal: none (the minimal window did not wake)");
            else
                std::printf(", %s over %zu rounds", FormatRatio("/minimal", Summarize(toMinimal[i])).c_str(),
                            toMinimal[i].size());
        }
        // Includes start-up and settling, unlike the rates above.
        long long sinceStart = 0;
        for (const auto& entry : lastAfter[i])
            sinceStart += entry.second.switches;
        std::printf("\n    last round: %zu threads, %lld switches since start, %d inotify watches\n",
                    lastAfter[i].size(), sinceStart, watches[i]);
        // Who woke, in the last round.
        for (const auto& [tid, count] : lastAfter[i]) {
            const auto it = lastBefore[i].find(tid);
            const long long woke = count.switches - (it == lastBefore[i].end() ? 0 : it->second.switches);
            if (woke > 0)
                std::printf("    thread %-16s %lld switches in the last round\n", count.name.c_str(), woke);
        }
    }
    const double editorRate = Summarize(perSecond[0]).median;
    // The verdict is only printed: the exit status is 0 even when the target is not met, so a
    // script has to read this line.
    std::printf("target: 0 wake-ups per second with a skin open: %s\n", editorRate == 0 ? "met" : "NOT MET");
    return 0;
}
