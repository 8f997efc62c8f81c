/*
 * Turns a colour into six hex digits and back, the highest of its three bytes first in both
 * directions, so a stored colour survives the round trip.
 */
#include "colorref.h"

std::string ColorRefToText(COLORREF color)
{
    static const char digits[] = "0123456789ABCDEF";
    const unsigned parts[3] = {(color >> 16) & 0xFFu, (color >> 8) & 0xFFu, color & 0xFFu};
    std::string text;
    text.reserve(6);
    for (unsigned part : parts) {
        text.push_back(digits[part >> 4]);
        text.push_back(digits[part & 0xFu]);
    }
    return text;
}

static int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ColorRefFromText(std::string_view text, COLORREF& color)
{
    if (text.size() != 6)
        return false;
    COLORREF value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        // Each digit pushes the earlier ones up four bits: "FF8000" becomes 0x00FF8000, and six
        // digits cannot reach the top byte.
        value = (value << 4) | static_cast<COLORREF>(digit);
    }
    color = value;
    return true;
}
