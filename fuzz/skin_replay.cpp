// Runs the fuzz target's checks, both ways, over files and the .tws files of folders
// (recursively), without libFuzzer: so the seed corpus, the crashers and the hostile
// files run as ordinary tests.
// Usage: skin_replay FILE_OR_FOLDER...
#include "replayfiles.h"
#include "skinfuzz.h"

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
    return ReplayFiles(argc, argv, "skin_replay", ".tws", Replay);
}
