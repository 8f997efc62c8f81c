// The plain main beside each fuzz target: replays files and folders of inputs (a folder's
// files with the given extension, in sorted order) through the target's own checks, so that
// the corpus, the crashers and the hostile test files also run as ordinary tests.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

inline int ReplayFiles(int argc, char** argv, const char* program, const char* extension,
                       void (*replay)(const std::filesystem::path&))
{
    namespace fs = std::filesystem;
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file() && entry.path().extension() == extension)
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i])) {
            files.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "%s: no such file or folder: %s\n", program, argv[i]);
            return 2;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::fprintf(stderr, "%s\n", file.c_str());
            replay(file);
        }
        replayed += files.size();
    }
    std::printf("replayed %zu files\n", replayed);
    return 0;
}
