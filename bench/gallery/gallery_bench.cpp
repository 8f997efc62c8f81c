// Times the skin gallery on a folder of generated skins (1,000 by default, ~110 KB each:
// varied names, authors, programs and pictures), started as "peltwright FOLDER", each
// figure against a baseline measured in the same round:
//   1. launch to the first screenful of thumbnails painted, with empty thumbnail and
//      verdict caches, against launch to first paint of a minimal Qt Widgets window (the
//      fastest of several starts in the round, so that one slow start of so short a
//      program does not swing the round's ratios);
//   2. launch to every file known (the gallery's AllKnown), cold, against reading the
//      folder's bytes with cat; again with the page cache dropped when this may drop it;
//   3. the same from the caches the cold start left, against the cold start; and the
//      first screenful from those caches against the cold one's;
//   4. a key typed into the search field while the folder is read, against the same key
//      once all is known (measured inside the program; as many starts in a round as it
//      takes to press at least --presses keys while loading, the round's figure the
//      median of them against the median of the keys once known);
//   5. peak memory of the gallery with all known, over the editor started on one skin;
//   6. what a file manager does: the installed thumbnailer started once per file at the
//      file managers' usual size of 128, against cat started once per file, over the first
//      --thumbnail-files skins (200), the two interleaved file by file.
// The editor is the real sources plus galleryprobe.cpp; the minimal window is the start-up
// benchmark's. Runs are interleaved round by round; each figure is the median of the
// per-round ratios with the 10th-90th percentile, printed beside its bound. Every program
// started gets a home and XDG folders of the run's own.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path scratch;  // the run's files, kept when it fails for the messages in it

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "gallery_bench: %s\n", what.c_str());
    VirtualDisplay::EndAll();
    std::exit(1);
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// ---- The folder of skins ----

const char* const Adjectives[] = {"Amber",  "Birch",   "Cobalt", "Dusky",  "Ember",  "Frosted", "Golden",
                                  "Hazel",  "Indigo",  "Jade",   "Kelp",   "Linen",  "Maple",   "Night",
                                  "Ochre",  "Pewter",  "Quartz", "Russet", "Slate",  "Teal",    "Umber",
                                  "Velvet", "Willow",  "Xenon",  "Yarrow", "Zinc"};
const char* const Nouns[] = {"Harbor", "Meadow", "Circuit", "Lantern", "Glacier", "Orchard", "Canyon",
                             "Marsh",  "Comet",  "Atlas",   "Drift",   "Ember",   "Mosaic",  "Prairie",
                             "Reef",   "Summit", "Tundra",  "Vortex",  "Wharf",   "Grove"};
const char* const Authors[] = {"Ada Lindqvist", "Bruno Okafor", "Chiara Neri",   "Dmitri Volkov",
                               "Eun-ji Park",   "Farah Haddad", "Gustav Ek",     "Hana Novak",
                               "Ines Duarte",   "Jonas Brandt", "Kofi Mensah",   "Lena Sorokina",
                               "Mateo Ruiz",    "",             "Nadia Petrova", "Oskar Wirth"};

std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());  // the texts above are ASCII
}

COLORREF Rgb(unsigned r, unsigned g, unsigned b)
{
    return static_cast<COLORREF>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

COLORREF Mix(COLORREF a, COLORREF b, double t)
{
    const auto channel = [&](int shift) {
        const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<unsigned>(std::lround(x));
    };
    return Rgb(channel(0), channel(8), channel(16));
}

// Skin `number` of the folder: its file name, and the skin written there. Every picture is
// one of several kinds of pattern in colours of its own, so no two thumbnails are alike.
std::string SkinFileName(int number)
{
    std::mt19937 random(static_cast<unsigned>(number) * 2654435761u + 17);
    const char* adjective = Adjectives[random() % std::size(Adjectives)];
    const char* noun = Nouns[random() % std::size(Nouns)];
    std::string name = std::string(adjective) + "-" + noun + "-" + std::to_string(number) + ".tws";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

void WriteSkin(int number, const fs::path& path)
{
    std::mt19937 random(static_cast<unsigned>(number) * 2654435761u + 17);
    const char* adjective = Adjectives[random() % std::size(Adjectives)];
    const char* noun = Nouns[random() % std::size(Nouns)];
    twJDSkin skin;
    std::memcpy(skin.Signature, "twPK", 4);
    skin.ProgramId = random() % 3 == 0 ? 2 : 1;
    skin.Param1 = skin.Param2 = 1;
    skin.Width = 308;
    skin.Height = 90;
    skin.SkinName = Utf16(std::string(adjective) + " " + noun + " " + std::to_string(number));
    skin.AuthorName = Utf16(Authors[random() % std::size(Authors)]);
    skin.SkinVersion = Utf16(std::to_string(1 + random() % 3) + "." + std::to_string(random() % 10));
    if (random() % 4 == 0)
        skin.Comments = Utf16("A toolbar in " + std::string(adjective) + " tones, after the " + noun + ".");
    const COLORREF from = Rgb(random(), random(), random());
    const COLORREF to = Rgb(random(), random(), random());
    const int kind = static_cast<int>(random() % 6);
    const int period = 4 + static_cast<int>(random() % 28);
    const double cx = random() % 308, cy = random() % 90;
    std::uniform_int_distribution<int> noise(0, 255);
    skin.Picture->SetSize(skin.Width, skin.Height);
    for (std::int32_t y = 0; y < skin.Height; ++y)
        for (std::int32_t x = 0; x < skin.Width; ++x) {
            COLORREF pixel = 0;
            switch (kind) {
            case 0:  // gradient
                pixel = Mix(from, to, static_cast<double>(x) / (skin.Width - 1));
                break;
            case 1:  // stripes
                pixel = (x / period) % 2 ? from : to;
                break;
            case 2:  // squares
                pixel = ((x / period) + (y / period)) % 2 ? from : to;
                break;
            case 3:  // rings
                pixel = Mix(from, to, 0.5 + 0.5 * std::sin(std::hypot(x - cx, y - cy) / period * 3));
                break;
            case 4:  // grain over a gradient
                pixel = Mix(Mix(from, to, static_cast<double>(y) / (skin.Height - 1)), Rgb(noise(random), 0, 0),
                            0.3);
                break;
            default:  // diagonal bands
                pixel = Mix(from, to, ((x + y) / period) % 3 / 2.0);
                break;
            }
            skin.Picture->SetPixel(x, y, pixel);
        }
    twFileStream stream(path.string(), twFileStream::Mode::Create);
    const std::int32_t saved = skin.SaveToStream(stream);
    if (saved != SkinOk)
        Fail("cannot write " + path.string() + ": " +
             (stream.SystemError() != 0 ? std::strerror(stream.SystemError()) : SkinResultText(saved)));
}

// ---- Starting programs ----

struct Run
{
    double start = 0;               // CLOCK_MONOTONIC seconds just before the start
    double seconds = 0;             // start to end
    double peakMiB = 0;             // maxrss
    std::vector<std::string> lines;  // what it reported
};

// Where the started programs' messages go, kept when a run fails.
fs::path messageLog = "/dev/null";

// Starts `argv` with `extraEnvironment` replacing the inherited variables of the same
// names; with `reportVariable`, gives it a pipe of which the program writes lines, read
// until "done" (or one line, for the minimal window) or the end. Waits for the program's
// end; a program that is not done within `timeout` seconds is killed and fails the run.
Run Launch(const std::vector<std::string>& arguments, std::vector<std::string> extraEnvironment,
           const char* reportVariable, bool oneLine, double timeout)
{
    int report[2] = {-1, -1};
    if (reportVariable) {
        if (pipe(report) != 0)
            Fail("pipe failed");
        extraEnvironment.push_back(std::string(reportVariable) + "=" + std::to_string(report[1]));
    }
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
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reportVariable)
        posix_spawn_file_actions_addclose(&actions, report[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, messageLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    pid_t child = 0;
    Run run;
    run.start = Now();
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        Fail("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);

    bool timedOut = false;
    if (reportVariable) {
        close(report[1]);
        fcntl(report[0], F_SETFL, O_NONBLOCK);
        std::string text;
        const auto complete = [&] {
            if (oneLine)
                return text.find('\n') != std::string::npos;
            return text.size() >= 5 && (text.compare(0, 5, "done\n") == 0 ||
                                        text.find("\ndone\n") != std::string::npos);
        };
        while (!complete()) {
            char buffer[4096];
            const ssize_t got = read(report[0], buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0)
                break;
            if (Now() - run.start > timeout) {
                kill(child, SIGKILL);
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(report[0]);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            run.lines.push_back(line);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        Fail("wait4 failed");
    run.seconds = Now() - run.start;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        (reportVariable && run.lines.empty()))
        Fail(arguments[0] + (timedOut ? " did not finish in time" : " failed") + "; its messages are in " +
             messageLog.string() + (run.lines.empty() ? "" : ", its last report: " + run.lines.back()));
    return run;
}

// The time a line "NAME T" of `run` reports, in seconds after the start; the first one.
double Reported(const Run& run, const std::string& name)
{
    for (const std::string& line : run.lines)
        if (line.compare(0, name.size() + 1, name + " ") == 0)
            return 1e-9 * std::stod(line.substr(name.size() + 1)) - run.start;
    Fail("no \"" + name + "\" in the report");
}

// The durations of the lines "press PHASE NS", in seconds.
std::vector<double> Presses(const Run& run, const std::string& phase)
{
    std::vector<double> seconds;
    const std::string prefix = "press " + phase + " ";
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            seconds.push_back(1e-9 * std::stod(line.substr(prefix.size())));
    return seconds;
}

// Empties the system's page cache; false when this process may not.
bool DropPageCache()
{
    sync();
    const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd < 0)
        return false;
    const bool dropped = write(fd, "3\n", 2) == 2;
    close(fd);
    return dropped;
}

double Median(std::vector<double> values)
{
    return Summarize(std::move(values)).median;
}

}  // namespace

int main(int argc, char** argv)
{
    int files = 1000;
    int rounds = 3;
    int minimalStarts = 5;
    int pressesWanted = 20;
    int thumbnailFiles = 200;
    bool offscreen = !XvfbAvailable();
    bool dropCaches = true;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--minimal-starts") == 0 && i + 1 < argc)
            minimalStarts = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--presses") == 0 && i + 1 < argc)
            pressesWanted = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--thumbnail-files") == 0 && i + 1 < argc)
            thumbnailFiles = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--keep-page-cache") == 0)
            dropCaches = false;
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else {
            std::fprintf(stderr,
                         "usage: gallery_bench [--files N] [--rounds N] [--minimal-starts N] [--presses N] "
                         "[--thumbnail-files N] [--offscreen] [--keep-page-cache] [--verbose]\n");
            return 2;
        }
    }

    scratch = fs::temp_directory_path() / ("gallery_bench_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    const fs::path folder = scratch / "skins";
    fs::create_directories(folder);
    std::vector<std::string> skinFiles;
    for (int i = 0; i < files; ++i)
        skinFiles.push_back((folder / SkinFileName(i)).string());
    // A started program's maxrss begins at the peak of the process that started it, so the
    // skins are made in a child and this process stays small.
    const pid_t writer = fork();
    if (writer == 0) {
        for (int i = 0; i < files; ++i)
            WriteSkin(i, skinFiles[static_cast<std::size_t>(i)]);
        _exit(0);
    }
    int written = 0;
    if (writer < 0 || waitpid(writer, &written, 0) != writer || !WIFEXITED(written) || WEXITSTATUS(written) != 0)
        Fail("cannot write the skins");
    thumbnailFiles = std::min(thumbnailFiles, files);
    std::uintmax_t folderBytes = 0;
    for (const std::string& file : skinFiles)
        folderBytes += fs::file_size(file);

    messageLog = scratch / "messages.log";
    QtPlatform platform;
    std::string error;
    if (!platform.Start(offscreen, scratch / "runtime", error))
        Fail(error);
    std::vector<std::string> base = platform.Environment();
    // Settings, recovery copies, the journal and every cache go to a home of the run's own,
    // never the user's.
    for (const char* name : {"home", "config", "state", "data"})
        fs::create_directories(scratch / name);
    base.push_back("HOME=" + (scratch / "home").string());
    base.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
    base.push_back("XDG_STATE_HOME=" + (scratch / "state").string());
    base.push_back("XDG_DATA_HOME=" + (scratch / "data").string());
    // A cache folder made new for each cold start; the warm start takes the cold one's.
    int caches = 0;
    const auto freshCache = [&] {
        const fs::path cache = scratch / ("cache" + std::to_string(caches++));
        fs::remove_all(cache);
        fs::create_directories(cache);
        return cache;
    };
    const auto withCache = [&](const fs::path& cache, const char* mode) {
        std::vector<std::string> environment = base;
        environment.push_back("XDG_CACHE_HOME=" + cache.string());
        if (mode)
            environment.push_back(std::string("PELTWRIGHT_GALLERY_PROBE=") + mode);
        return environment;
    };

    const std::string editor = PELTWRIGHT_GALLERY_EDITOR;
    const std::string minimal = PELTWRIGHT_STARTUP_MINIMAL;
    const double timeout = 600;
    const auto minimalRun = [&](const fs::path& cache) {
        return Launch({minimal}, withCache(cache, nullptr), "PELTWRIGHT_STARTUP_PROBE_FD", true, timeout);
    };
    const auto galleryRun = [&](const fs::path& cache, const char* mode, const std::string& argument) {
        return Launch({editor, argument}, withCache(cache, mode), "PELTWRIGHT_GALLERY_PROBE_FD", false, timeout);
    };
    std::vector<std::string> catArguments = {"cat"};
    catArguments.insert(catArguments.end(), skinFiles.begin(), skinFiles.end());
    const auto readFolder = [&] { return Launch(catArguments, base, nullptr, false, timeout).seconds; };
    // The thumbnailer as the desktop entry starts it ("%s %i %o"), and cat, once per file;
    // the seconds of each, summed over the files.
    const auto thumbnail = [&](const std::string& file, const fs::path& png) {
        return Launch({PELTWRIGHT_THUMBNAILER, "128", file, png.string()}, base, nullptr, false, timeout).seconds;
    };
    const auto oncePerFile = [&](const fs::path& out) {
        fs::create_directories(out);
        double thumbnailing = 0, reading = 0;
        for (int i = 0; i < thumbnailFiles; ++i) {
            const std::string& file = skinFiles[static_cast<std::size_t>(i)];
            reading += Launch({"cat", file}, base, nullptr, false, timeout).seconds;
            thumbnailing += thumbnail(file, out / (std::to_string(i) + ".png"));
        }
        fs::remove_all(out);
        return std::pair{thumbnailing, reading};
    };
    const auto minimalFirstPaint = [&](const Run& run) {
        long long seconds = 0;
        long nanoseconds = 0;
        if (run.lines.empty() || std::sscanf(run.lines[0].c_str(), "%lld %ld", &seconds, &nanoseconds) != 2)
            Fail("unreadable report from the minimal window");
        return static_cast<double>(seconds) + 1e-9 * static_cast<double>(nanoseconds) - run.start;
    };
    // The round's baseline: the fastest of several starts of the minimal window.
    const auto fastestMinimal = [&](const fs::path& cache) {
        double fastest = minimalFirstPaint(minimalRun(cache));
        for (int start = 1; start < minimalStarts; ++start)
            fastest = std::min(fastest, minimalFirstPaint(minimalRun(cache)));
        return fastest;
    };

    // Whether the page cache can be dropped is tried before the warm-up, so that the warm-up
    // reads back whatever the try dropped and the first round starts as warm as the others.
    const bool canDrop = dropCaches && DropPageCache();
    // One start of each before timing, so that the programs and their libraries are read.
    {
        const fs::path cache = freshCache();
        minimalRun(cache);
        galleryRun(cache, "settle", skinFiles.front());
        readFolder();
        thumbnail(skinFiles.front(), scratch / "warm-up.png");
        fs::remove_all(cache);
    }

    std::vector<double> firstScreen, allKnown, warm, keys, memory, warmFirstScreen, dropped, droppedRead;
    std::vector<double> editorFirstPaint, galleryFirstPaint;
    std::vector<double> galleryPeaks, editorPeaks, loadingPresses, idlePresses, loadingCounts, idleCounts, typingStarts;
    std::vector<double> warmScreenToCold, thumbnailerToCat;
    for (int round = 0; round < rounds; ++round) {
        const fs::path cold = freshCache();
        const double window = fastestMinimal(cold);
        const double read = readFolder();
        const Run first = galleryRun(cold, "load", folder.string());
        const double coldScreen = Reported(first, "firstscreen");
        const double coldKnown = Reported(first, "allknown");
        const Run second = galleryRun(cold, "load", folder.string());
        const double warmKnown = Reported(second, "allknown");
        const Run alone = galleryRun(cold, "settle", skinFiles.front());
        // The folder is read in a short time, in which only a few keys fit: the typing
        // start is made again, each time with empty caches, until enough have been pressed.
        std::vector<double> loading, idle;
        int starts = 0;
        const int startsAtMost = std::max(40, 4 * pressesWanted);
        while (static_cast<int>(loading.size()) < pressesWanted) {
            if (starts == startsAtMost)
                Fail(std::to_string(loading.size()) + " keys pressed while loading in " + std::to_string(starts) +
                     " starts, " + std::to_string(pressesWanted) + " wanted; more --files or fewer --presses");
            const fs::path typing = freshCache();
            const Run typed = galleryRun(typing, "keys", folder.string());
            ++starts;
            for (const auto& [phase, into] : {std::pair{"loading", &loading}, std::pair{"idle", &idle}}) {
                const std::vector<double> pressed = Presses(typed, phase);
                into->insert(into->end(), pressed.begin(), pressed.end());
            }
            fs::remove_all(typing);
        }

        firstScreen.push_back(coldScreen / window);
        editorFirstPaint.push_back(Reported(alone, "firstpaint") / window);
        galleryFirstPaint.push_back(Reported(first, "firstpaint") / window);
        allKnown.push_back(coldKnown / read);
        warm.push_back(warmKnown / coldKnown);
        warmFirstScreen.push_back(Reported(second, "firstscreen") / window);
        warmScreenToCold.push_back(Reported(second, "firstscreen") / coldScreen);
        keys.push_back(Median(loading) / Median(idle));
        loadingPresses.insert(loadingPresses.end(), loading.begin(), loading.end());
        idlePresses.insert(idlePresses.end(), idle.begin(), idle.end());
        loadingCounts.push_back(static_cast<double>(loading.size()));
        idleCounts.push_back(static_cast<double>(idle.size()));
        typingStarts.push_back(starts);
        memory.push_back(first.peakMiB - alone.peakMiB);
        galleryPeaks.push_back(first.peakMiB);
        editorPeaks.push_back(alone.peakMiB);
        for (const Run* run : {&first, &second})
            if (verbose)
                std::printf("round %d, %s start: first window painted %.0f ms, gallery shown %.0f ms, list "
                            "painted with skins %.0f ms, first screenful %.0f ms\n",
                            round + 1, run == &first ? "cold" : "warm", 1e3 * Reported(*run, "firstpaint"),
                            1e3 * Reported(*run, "gallery"), 1e3 * Reported(*run, "listpaint"),
                            1e3 * Reported(*run, "firstscreen"));
        if (verbose)
            std::printf("round %d: minimal window %.0f ms, cat %.0f ms, cold first screen %.0f ms, all known %.0f "
                        "ms, warm all known %.0f ms; key %.1f ms loading (%zu), %.1f ms idle (%zu) in %d starts; "
                        "peak %.1f / %.1f MiB\n",
                        round + 1, 1e3 * window, 1e3 * read, 1e3 * coldScreen, 1e3 * coldKnown, 1e3 * warmKnown,
                        1e3 * Median(loading), loading.size(), 1e3 * Median(idle), idle.size(), starts,
                        first.peakMiB, alone.peakMiB);
        fs::remove_all(cold);
        const auto [thumbnailing, reading] = oncePerFile(scratch / "thumbnails");
        thumbnailerToCat.push_back(thumbnailing / reading);
        if (verbose)
            std::printf("round %d: the thumbnailer once per file %.1f ms, cat once per file %.1f ms (%d skins)\n",
                        round + 1, 1e3 * thumbnailing / thumbnailFiles, 1e3 * reading / thumbnailFiles,
                        thumbnailFiles);

        if (canDrop) {
            const fs::path cache = freshCache();
            DropPageCache();
            const double readCold = readFolder();
            DropPageCache();
            const double knownCold = Reported(galleryRun(cache, "load", folder.string()), "allknown");
            dropped.push_back(knownCold / readCold);
            droppedRead.push_back(readCold / read);
            if (verbose)
                std::printf("round %d, page cache dropped: cat %.0f ms, all known %.0f ms\n", round + 1,
                            1e3 * readCold, 1e3 * knownCold);
            fs::remove_all(cache);
        }
    }
    platform.End();
    fs::remove_all(scratch);

    // The bounds are set for a folder of a given size; at another the figure says so.
    const auto setFor = [&](std::initializer_list<int> sizes) {
        if (std::find(sizes.begin(), sizes.end(), files) != sizes.end())
            return std::string();
        std::string text = "(bound set for";
        const char* joint = " ";
        for (int size : sizes) {
            text += joint + std::to_string(size);
            joint = " and ";
        }
        return text + " skins)";
    };
    std::printf("gallery_bench: %d skins (%.1f MB) on %s, %d rounds, the minimal window the fastest of %d starts "
                "in each; median of the per-round ratios (10th-90th percentile)\n",
                files, static_cast<double>(folderBytes) / 1e6, platform.Name(), rounds, minimalStarts);
    PrintFigure("1. first screenful of thumbnails, cold / minimal window", Summarize(firstScreen), 1.5);
    PrintFigure("2. all known, cold / cat of the folder (page cache warm)", Summarize(allKnown), 1.3,
                setFor({1000}));
    if (canDrop) {
        PrintFigure("   page cache dropped: all known, cold / cat of the folder", Summarize(dropped), 2.5);
        const RatioSummary cold = Summarize(droppedRead);
        std::printf("   (cat with the page cache dropped / cat: %.2f (%.2f-%.2f))\n", cold.median, cold.low,
                    cold.high);
    } else {
        std::printf("   page cache not dropped: %s\n",
                    dropCaches ? "/proc/sys/vm/drop_caches cannot be written here" : "--keep-page-cache");
    }
    PrintFigure("3. all known, warm / all known, cold", Summarize(warm), 0.35, setFor({1000, 10000}));
    PrintFigure("   first screenful, warm / first screenful, cold", Summarize(warmScreenToCold), 1.0,
                setFor({10000}));
    PrintFigure("4. search key while loading / once all known", Summarize(keys), 1.5);
    std::printf("   (per round, medians: %.0f presses while loading and %.0f once known, in %.0f starts; all presses "
                "pooled: median %.2f, 90th percentile %.2f)\n",
                Median(loadingCounts), Median(idleCounts), Median(typingStarts),
                Median(loadingPresses) / Median(idlePresses),
                Summarize(loadingPresses).high / Summarize(idlePresses).high);
    const double extra = Median(memory);
    const RatioSummary extraSpread = Summarize(memory);
    std::printf("%-64s %+5.1f MiB (%+.1f-%+.1f)  bound +64 MiB  %s  %s\n",
                "5. peak memory, gallery all known - editor on one skin", extra, extraSpread.low, extraSpread.high,
                extra <= 64 ? "PASS" : "OVER", setFor({10000}).c_str());
    std::printf("   (gallery %.1f MiB, editor %.1f MiB)\n", Median(galleryPeaks), Median(editorPeaks));
    const std::string perFile = "6. thumbnailer once per file / cat once per file, " + std::to_string(thumbnailFiles) +
                                " skins";
    PrintFigure(perFile.c_str(), Summarize(thumbnailerToCat), 3,
                thumbnailFiles == 200 ? std::string() : "(bound set for 200 skins)");
    std::printf("also, each / minimal window: %s; %s; %s\n",
                FormatRatio("first screenful of thumbnails, warm", Summarize(warmFirstScreen)).c_str(),
                FormatRatio("first paint of the editor on one skin", Summarize(editorFirstPaint)).c_str(),
                FormatRatio("of the editor with the gallery", Summarize(galleryFirstPaint)).c_str());
    return 0;
}
