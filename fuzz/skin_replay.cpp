// Runs the fuzz target's checks, both ways, over files and the .tws files of folders
// (recursively), without libFuzzer: so the seed corpus, the crashers and the hostile
// files run as ordinary tests.
// Usage: skin_replay FILE_OR_FOLDER...
#include "skinfuzz.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

static void Replay(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    CheckSkinFile(bytes.data(), bytes.size(), false);
    CheckSkinFile(bytes.data(), bytes.size(), true);
}

int main(int argc, char** argv)
{
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file() && entry.path().extension() == ".tws")
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i])) {
            files.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "skin_replay: no such file or folder: %s\n", argv[i]);
            return 2;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::fprintf(stderr, "%s\n", file.c_str());
            Replay(file);
        }
        replayed += files.size();
    }
    std::printf("replayed %zu files\n", replayed);
    return 0;
}
