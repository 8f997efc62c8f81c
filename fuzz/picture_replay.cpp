// Runs the picture fuzz target's checks over files and the .bmp files of folders
// (recursively), without libFuzzer: so the seed corpus and the crashers run as ordinary
// tests.
// Usage: picture_replay FILE_OR_FOLDER...
#include "picturefuzz.h"
#include "replayfiles.h"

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
    return ReplayFiles(argc, argv, "picture_replay", ".bmp", Replay);
}
