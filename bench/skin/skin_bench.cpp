// Loads and saves a skin whose content is exactly MaxContentSize bytes and prints each as a
// ratio to a baseline measured in the same round, so that the figures compare across
// machines and a disturbance from other work falls on both sides alike:
// - paired rounds: a memcpy of the file, a load from a twMemoryStream and a save into one,
//   back to back, in memory that earlier rounds have touched; again for a skin with an odd
//   number of text units, whose pixel block starts two bytes past a word;
// - first loads: a new process reads the file from disk with twFileStream and loads it
//   into a new record, against a new process that read()s the same file into new memory.
// Each line gives the median of the per-round ratios and, in brackets, the 10th to 90th
// percentile.
#include "ratios.h"
#include "twskin.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work> double Seconds(Work&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 40 + 6 × 4 + 2 × 4064 code units + 4 × 2048 × 2047 = 16,777,216. With one unit fewer
// (as with any odd number, like the editor's "[no name]") the pixel block starts two bytes
// past a word.
void MakeSkinAtTheLimit(twJDSkin& skin, bool oddUnits)
{
    std::memcpy(skin.Signature, "twPK", 4);
    skin.ProgramId = skin.Param1 = skin.Param2 = 1;
    skin.Width = 2048;
    skin.Height = 2047;
    skin.SkinName = u"Benchmark";
    skin.Comments.assign(4064 - skin.SkinName.size() - (oddUnits ? 1 : 0), u'x');
    skin.Picture->SetSize(skin.Width, skin.Height);
    for (std::int32_t y = 0; y < skin.Height; ++y)
        for (std::int32_t x = 0; x < skin.Width; ++x)
            skin.Picture->SetPixel(x, y, static_cast<COLORREF>(x * 0x010203 + y * 0x030201));
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "skin_bench: %s\n", what);
    std::exit(1);
}

void PrintPairedRatios(const char* label, twJDSkin& saved, const std::vector<std::uint8_t>& file, int rounds)
{
    std::vector<std::uint8_t> target(file.size());
    twMemoryStream loadStream(file);
    twMemoryStream saveStream;
    twJDSkin loaded;
    std::vector<double> loadRatios, saveRatios;
    for (int round = 0; round < rounds; ++round) {
        const double copy = Seconds([&] {
            std::memcpy(target.data(), file.data(), file.size());
            benchmark::ClobberMemory();
        });
        const double load = Seconds([&] {
            loadStream.Rewind();
            if (loaded.LoadFromStream(loadStream) != SkinOk)
                Fail("the load failed");
        });
        const double save = Seconds([&] {
            saveStream.Rewind();
            if (saved.SaveToStream(saveStream) != SkinOk)
                Fail("the save failed");
            benchmark::ClobberMemory();
        });
        loadRatios.push_back(load / copy);
        saveRatios.push_back(save / copy);
    }
    std::printf("paired rounds%s (%d): %s, %s\n", label, rounds,
                FormatRatio("load/memcpy", Summarize(loadRatios)).c_str(),
                FormatRatio("save/memcpy", Summarize(saveRatios)).c_str());
}

// The child's side of a first load: does one thing in this new process and prints the
// seconds it took.
int RunChild(const std::string& mode, const std::string& path)
{
    double seconds = 0;
    if (mode == "--child-read") {
        seconds = Seconds([&] {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                Fail("cannot open the skin file");
            const off_t size = lseek(fd, 0, SEEK_END);
            lseek(fd, 0, SEEK_SET);
            auto* bytes = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
            if (!bytes || read(fd, bytes, static_cast<std::size_t>(size)) != size)
                Fail("cannot read the skin file");
            benchmark::DoNotOptimize(bytes);
            close(fd);
            std::free(bytes);
        });
    } else {
        seconds = Seconds([&] {
            twFileStream stream(path, twFileStream::Mode::Read);
            twJDSkin skin;
            if (skin.LoadFromStream(stream) != SkinOk)
                Fail("the first load failed");
            benchmark::DoNotOptimize(skin.Picture->Row(0));
        });
    }
    std::printf("%.9f\n", seconds);
    return 0;
}

double RunInNewProcess(const char* mode, const std::string& path)
{
    int out[2];
    if (pipe(out) != 0)
        Fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(mode), const_cast<char*>(path.c_str()),
                    nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ) != 0)
        Fail("cannot start a child");
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    std::size_t got = 0;
    for (ssize_t n; got < sizeof text - 1 && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got == 0)
        Fail("a child failed");
    return std::strtod(text, nullptr);
}

void PrintFirstLoadRatios(const std::vector<std::uint8_t>& file, int rounds)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("skin_bench_" + std::to_string(getpid()) + ".tws");
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
            Fail("cannot write the skin file");
    }
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double read = RunInNewProcess("--child-read", path);
        const double load = RunInNewProcess("--child-load", path);
        ratios.push_back(load / read);
    }
    std::filesystem::remove(path);
    std::printf("first load in a new process (%d): %s\n", rounds,
                FormatRatio("load/read()", Summarize(ratios)).c_str());
}

int ArgumentAfter(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--child-read") == 0 || std::strcmp(argv[1], "--child-load") == 0))
        return RunChild(argv[1], argv[2]);
    for (int i = 1; i < argc; i += 2) {
        if ((std::strcmp(argv[i], "--rounds") != 0 && std::strcmp(argv[i], "--first-load-rounds") != 0) ||
            i + 1 >= argc) {
            std::fprintf(stderr, "usage: skin_bench [--rounds N] [--first-load-rounds N]\n");
            return 2;
        }
    }

    twJDSkin skin;
    MakeSkinAtTheLimit(skin, false);
    twMemoryStream stream;
    std::int32_t size = 0;
    if (skin.GetFileSize(size) != SkinOk || size != MaxContentSize || skin.SaveToStream(stream) != SkinOk)
        Fail("the skin at the limit cannot be written");
    twJDSkin odd;
    MakeSkinAtTheLimit(odd, true);
    twMemoryStream oddStream;
    if (odd.SaveToStream(oddStream) != SkinOk)
        Fail("the skin with odd text units cannot be written");
    const int rounds = ArgumentAfter(argc, argv, "--rounds", 200);
    std::printf("skin_bench: a skin of %d content bytes; median of the per-round ratios (10th-90th "
                "percentile)\n",
                size);
    PrintPairedRatios("", skin, stream.Bytes(), rounds);
    PrintPairedRatios(", odd text units (2 bytes less, pixels 2 bytes past a word)", odd, oddStream.Bytes(),
                      rounds);
    PrintFirstLoadRatios(stream.Bytes(), ArgumentAfter(argc, argv, "--first-load-rounds", 40));
    return 0;
}
