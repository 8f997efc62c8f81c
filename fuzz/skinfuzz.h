// What the fuzz target and the replay tool check of one input file.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads `data` as a skin file and aborts when the reader breaks a promise: a result
// other than 0, -2, -3 or -4 from a memory stream, or a file that read with 0 and does
// not write back as itself. With `repairChecksum` the stored checksum is first made to
// agree with the content, so that changed fields get past it.
void CheckSkinFile(const std::uint8_t* data, std::size_t size, bool repairChecksum);
