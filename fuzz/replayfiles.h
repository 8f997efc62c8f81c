// The plain main beside each fuzz target: replays files and folders of inputs (a folder's
// files with the given extension, in sorted order) through the target's own checks, so that
// the corpus, the crashers and the hostile test files also run as ordinary tests.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

// A path's characters as printf takes them: char on unix, wchar_t on Windows.
#ifdef _WIN32
#define REPLAY_PATH "%ls"
#else
#define REPLAY_PATH "%s"
#endif

// The arguments as paths: on Windows as the command line has them, since argv holds only
// what the ANSI code page can.
inline std::vector<std::filesystem::path> ReplayArguments(int argc, char** argv)
{
    std::vector<std::filesystem::path> arguments;
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.emplace_back(wide[i]);
        ::LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

inline int ReplayFiles(int argc, char** argv, const char* program, const char* extension,
                       void (*replay)(const std::filesystem::path&))
{
    namespace fs = std::filesystem;
    std::size_t replayed = 0;
    for (const fs::path& argument : ReplayArguments(argc, argv)) {
        std::vector<fs::path> files;
        if (fs::is_directory(argument)) {
            for (const auto& entry : fs::recursive_directory_iterator(argument))
                if (entry.is_regular_file() && entry.path().extension() == extension)
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(argument)) {
            files.push_back(argument);
        } else {
            std::fprintf(stderr, "%s: no such file or folder: " REPLAY_PATH "\n", program, argument.c_str());
            return 2;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::fprintf(stderr, REPLAY_PATH "\n", file.c_str());
            replay(file);
        }
        replayed += files.size();
    }
    std::printf("replayed %zu files\n", replayed);
    return 0;
}
