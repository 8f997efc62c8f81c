// The text field of the skin file: a signed 32-bit count of UTF-16 code units, then
// the units, two bytes each, low byte first. No terminator, no byte-order mark.
#pragma once

#include <cstdint>
#include <string>

class twTextCodec
{
public:
    // 4 + 2 × the number of code units.
    std::int64_t GetTextSize(const std::u16string& text) const;

    // Writes the count and the units at `destination`; returns GetTextSize(text).
    std::int64_t WriteText(const std::u16string& text, std::uint8_t* destination) const;

    // Replaces `text` with the field at `source`, of which `available` bytes may be read.
    // A negative count gives an empty text and takes the 4 count bytes only. Returns the
    // bytes taken (GetTextSize of the text as read), or -1 when the field does not fit in
    // `available` bytes, in which case `text` is left alone.
    std::int64_t ReadText(const std::uint8_t* source, std::int64_t available, std::u16string& text) const;
};
