// Times the editor from launch to its first painted window, in its installed layout (the
// program in a bin/ folder with the skin beside it as default_jd.tws), against a minimal Qt
// Widgets window built in the same tree, over skins of several sizes. Both programs carry
// the first-paint probe (firstpaintprobe.cpp), which reports the monotonic time of the
// first paint and exits; the time counts from just before the process is started. Runs
// are interleaved round by round, and each figure is the median of the per-round ratios
// with the 10th-90th percentile, so that other work on the machine falls on both sides.
// The minimal window is started several times in each round and its fastest start is the
// round's baseline: its start is short, so one slow start would swing every ratio of the
// round. Figures with a bound print it and whether the median keeps to it.
// Peak memory is each run's maxrss from wait4.
#include "display.h"
#include "ratios.h"
#include "twskin.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    VirtualDisplay::EndAll();
    std::exit(1);
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct SkinCase
{
    const char* label;
    std::int32_t width;
    std::int32_t height;
    std::size_t commentUnits;
    double boundToMinimal;   // first paint / the minimal window's
    double boundToSmallest;  // first paint / the editor's on the 110 KB skin
};

// 110,966 bytes: what the editor saves for a new skin; then pictures of 1, 4 and 16 MiB
// (the last exactly at MaxContentSize) and 2,000,000 comment characters without a blank.
// A bound of 0 is none.
const SkinCase SkinCases[] = {
    {"110 KB", 308, 90, 0, 1.2, 0},
    {"1 MiB", 512, 512, 0, 0, 0},
    {"4 MiB", 1024, 1024, 0, 0, 0},
    {"16 MiB", 2048, 2047, 4064 - 9, 0, 0},
    {"comments 2 M", 308, 90, 2000000, 0, 2.5},
};

void WriteSkin(const SkinCase& c, const fs::path& path)
{
    twJDSkin skin;
    std::memcpy(skin.Signature, "twPK", 4);
    skin.ProgramId = skin.Param1 = skin.Param2 = 1;
    skin.Width = c.width;
    skin.Height = c.height;
    skin.SkinName = u"Benchmark";
    skin.Comments.assign(c.commentUnits, u'x');
    skin.Picture->SetSize(c.width, c.height);
    for (std::int32_t y = 0; y < c.height; ++y)
        for (std::int32_t x = 0; x < c.width; ++x)
            skin.Picture->SetPixel(x, y, static_cast<COLORREF>(x * 0x010203 + y * 0x030201));
    twFileStream stream(path.string(), twFileStream::Mode::Create);
    const std::int32_t saved = skin.SaveToStream(stream);
    if (saved != SkinOk)
        Fail("cannot write " + path.string() + ": " +
             (stream.SystemError() != 0 ? std::strerror(stream.SystemError()) : SkinResultText(saved)));
}

struct Run
{
    double seconds = 0;  // launch to first paint
    double peakMiB = 0;
};

// Where the started programs' messages go, kept when a run fails.
fs::path messageLog = "/dev/null";

// Starts `program` with `environment` added, waits for its report and its end.
Run Launch(const fs::path& program, const std::vector<std::string>& extraEnvironment, double timeout)
{
    int report[2];
    if (pipe(report) != 0)
        Fail("pipe failed");
    // The variables given replace the inherited ones of the same name (the first of a name
    // is the one a program sees).
    const auto given = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& e : extraEnvironment)
            if (e.compare(0, name.size(), name) == 0)
                return true;
        return false;
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (!given(*e))
            environment.emplace_back(*e);
    for (const std::string& e : extraEnvironment)
        environment.push_back(e);
    environment.push_back("PELTWRIGHT_STARTUP_PROBE_FD=" + std::to_string(report[1]));
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, messageLog.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t child = 0;
    const double start = Now();
    if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        Fail("cannot start " + path);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);

    // The report, with a deadline: a program that never paints is killed.
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        char buffer[64];
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            break;
        if (Now() - start > timeout) {
            kill(child, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(report[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        text.empty())
        Fail(path + " did not report its first paint; its messages are in " + messageLog.string());
    long long seconds = 0;
    long nanoseconds = 0;
    if (std::sscanf(text.c_str(), "%lld %ld", &seconds, &nanoseconds) != 2)
        Fail("unreadable report from " + path);
    Run run;
    run.seconds = static_cast<double>(seconds) + 1e-9 * static_cast<double>(nanoseconds) - start;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double Median(std::vector<double> values)
{
    return Summarize(std::move(values)).median;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 15;
    int minimalStarts = 5;
    bool offscreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--minimal-starts") == 0 && i + 1 < argc)
            minimalStarts = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else {
            std::fprintf(stderr, "usage: startup_bench [--rounds N] [--minimal-starts N] [--offscreen]\n");
            return 2;
        }
    }

    // The installed layout, one folder per skin.
    const fs::path scratch = fs::temp_directory_path() / ("startup_bench_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    std::vector<fs::path> editors;
    for (std::size_t i = 0; i < std::size(SkinCases); ++i) {
        const fs::path bin = scratch / ("case" + std::to_string(i)) / "bin";
        fs::create_directories(bin);
        fs::copy_file(PELTWRIGHT_STARTUP_EDITOR, bin / "peltwright");
        editors.push_back(bin / "peltwright");
    }
    // A started program's maxrss begins at the peak of the process that started it, so the
    // skins are made in a child and this process stays small.
    const pid_t writer = fork();
    if (writer == 0) {
        for (std::size_t i = 0; i < std::size(SkinCases); ++i)
            WriteSkin(SkinCases[i], editors[i].parent_path() / "default_jd.tws");
        _exit(0);
    }
    int written = 0;
    if (writer < 0 || waitpid(writer, &written, 0) != writer || !WIFEXITED(written) ||
        WEXITSTATUS(written) != 0)
        Fail("cannot write the skins");
    const fs::path minimal = PELTWRIGHT_STARTUP_MINIMAL;
    messageLog = scratch / "messages.log";
    QtPlatform platform;
    std::string error;
    if (!platform.Start(offscreen, scratch / "runtime", error))
        Fail(error);
    std::vector<std::string> environment = platform.Environment();
    // The editor's settings, recovery copies and journal go to a home of the run's own,
    // never the user's.
    for (const char* folder : {"home", "config", "state", "data", "cache"})
        fs::create_directories(scratch / folder);
    environment.push_back("HOME=" + (scratch / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
    environment.push_back("XDG_STATE_HOME=" + (scratch / "state").string());
    environment.push_back("XDG_DATA_HOME=" + (scratch / "data").string());
    environment.push_back("XDG_CACHE_HOME=" + (scratch / "cache").string());

    constexpr std::size_t Cases = std::size(SkinCases);
    const double timeout = 60;
    // One start of each before timing, so that every file is in the page cache.
    Launch(minimal, environment, timeout);
    for (const fs::path& editor : editors)
        Launch(editor, environment, timeout);

    std::vector<double> toMinimal[Cases], toSmallest[Cases];
    std::vector<double> peaks[Cases], minimalPeaks;
    for (int round = 0; round < rounds; ++round) {
        Run base = Launch(minimal, environment, timeout);
        for (int start = 1; start < minimalStarts; ++start) {
            const Run again = Launch(minimal, environment, timeout);
            if (again.seconds < base.seconds)
                base = again;
        }
        minimalPeaks.push_back(base.peakMiB);
        double smallest = 0;
        for (std::size_t i = 0; i < Cases; ++i) {
            const Run run = Launch(editors[i], environment, timeout);
            if (i == 0)
                smallest = run.seconds;
            toMinimal[i].push_back(run.seconds / base.seconds);
            toSmallest[i].push_back(run.seconds / smallest);
            peaks[i].push_back(run.peakMiB);
        }
    }
    fs::remove_all(scratch);

    std::printf("startup_bench: launch to first paint on %s, %d rounds, the minimal window the fastest of %d "
                "starts in each; median of the per-round ratios (10th-90th percentile)\n",
                platform.Name(), rounds, minimalStarts);
    std::printf("minimal window: peak memory %.1f MiB\n", Median(minimalPeaks));
    for (std::size_t i = 0; i < Cases; ++i) {
        std::printf("editor, skin %-12s %s, %s; peak memory %.1f MiB (%.2f x minimal)\n", SkinCases[i].label,
                    FormatRatio("/minimal", Summarize(toMinimal[i])).c_str(),
                    FormatRatio("/editor 110 KB", Summarize(toSmallest[i])).c_str(), Median(peaks[i]),
                    Median(peaks[i]) / Median(minimalPeaks));
    }
    std::printf("against their bounds:\n");
    for (std::size_t i = 0; i < Cases; ++i) {
        const SkinCase& c = SkinCases[i];
        const std::string skin = std::string("editor, skin ") + c.label;
        if (c.boundToMinimal > 0)
            PrintFigure((skin + ", first paint / minimal window").c_str(), Summarize(toMinimal[i]),
                        c.boundToMinimal);
        if (c.boundToSmallest > 0)
            PrintFigure((skin + ", first paint / editor, skin 110 KB").c_str(), Summarize(toSmallest[i]),
                        c.boundToSmallest);
    }
    return 0;
}
