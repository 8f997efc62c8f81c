// Runs the picture fuzz target's checks over files and the .bmp files of folders
// (recursively), without libFuzzer: so the seed corpus and the crashers run as ordinary
// tests.
// Usage: picture_replay FILE_OR_FOLDER...
#include "picturefuzz.h"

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
    CheckPictureFile(bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file() && entry.path().extension() == ".bmp")
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i])) {
            files.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "picture_replay: no such file or folder: %s\n", argv[i]);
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
