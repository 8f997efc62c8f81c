// libFuzzer target for the skin reader. Built twice: SKIN_FUZZ_REPAIR_CHECKSUM set to 1
// makes the checksum agree before reading, so that mutations reach the fields behind it.
#include "skinfuzz.h"

#ifndef SKIN_FUZZ_REPAIR_CHECKSUM
#define SKIN_FUZZ_REPAIR_CHECKSUM 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckSkinFile(data, size, SKIN_FUZZ_REPAIR_CHECKSUM != 0);
    return 0;
}
