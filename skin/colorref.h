// Colour values as the skin file and the editor use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 0x00BBGGRR: red in the lowest byte, then green, then blue; the top byte is zero
// in every value the program stores. 0xFFFFFFFF is the "no pixel here" answer of a
// pixel read outside a picture.
using COLORREF = std::uint32_t;

inline constexpr COLORREF InvalidColor = 0xFFFFFFFFu;
inline constexpr COLORREF WhiteColor = 0x00FFFFFFu;
inline constexpr COLORREF BlackColor = 0x00000000u;

// The six-digit form "BBGGRR" in upper case; the top byte does not appear.
std::string ColorRefToText(COLORREF color);

// Reads exactly six hex digits (either case) as 0x00BBGGRR. Anything else (fewer or
// more characters, a sign, a blank, a "0x" prefix) is refused and leaves `color` alone.
bool ColorRefFromText(std::string_view text, COLORREF& color);
