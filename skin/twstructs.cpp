/*
 * Converts text fields between strings and their counted form in the file. A little-endian host
 * copies the units as one block and any other host goes unit by unit, with the same bytes as the
 * result.
 */
#include "twstructs.h"

#include "littleendian.h"

#include <cstring>

std::int64_t twTextCodec::GetTextSize(const std::u16string& text) const
{
    return 4 + 2 * static_cast<std::int64_t>(text.size());
}

// Checks no bounds: the caller must have GetTextSize(text) bytes free at the destination.
std::int64_t twTextCodec::WriteText(const std::u16string& text, std::uint8_t* destination) const
{
    WriteLE32(destination, static_cast<std::uint32_t>(text.size()));
    std::uint8_t* unit = destination + 4;
    if constexpr (HostIsLittleEndian) {
        if (!text.empty())
            std::memcpy(unit, text.data(), 2 * text.size());
    } else {
        for (char16_t c : text) {
            WriteLE16(unit, static_cast<std::uint16_t>(c));
            unit += 2;
        }
    }
    return GetTextSize(text);
}

std::int64_t twTextCodec::ReadText(const std::uint8_t* source, std::int64_t available,
                                   std::u16string& text) const
{
    if (available < 4)
        return -1;
    const std::int32_t count = ReadLE32Signed(source);
    if (count < 0) {
        text.clear();
        return 4;
    }
    // Computed in 64 bits, since the largest count, 2147483647, gives 4294967298. The test against
    // `available` then comes before the allocation, so a false count cannot ask for a huge string.
    const std::int64_t size = 4 + 2 * static_cast<std::int64_t>(count);
    if (size > available)
        return -1;
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    const std::uint8_t* unit = source + 4;
    if constexpr (HostIsLittleEndian) {
        if (count > 0)
            std::memcpy(units.data(), unit, 2 * units.size());
    } else {
        for (char16_t& c : units) {
            c = static_cast<char16_t>(ReadLE16(unit));
            unit += 2;
        }
    }
    text.swap(units);
    return size;
}
