// What the picture fuzz target and its replay tool check of one input file.
#pragma once

#include <cstddef>
#include <cstdint>

// Pictures above this are refused as too large here, so that each input runs fast; the
// checks that lead there are the ones every picture goes through.
constexpr std::int64_t FuzzMaxPicturePixels = std::int64_t(1) << 18;

// Reads `data` as a BMP file from memory and, when it loads, copies it into a 308 × 90
// skin picture. Aborts when the loader breaks a promise: an exception, a failure whose
// message starts with none of its fixed texts or that gives a picture, a picture that is
// empty or above the limit, or a skin picture that is not the image's top-left part with
// white beyond it.
void CheckPictureFile(const std::uint8_t* data, std::size_t size);
