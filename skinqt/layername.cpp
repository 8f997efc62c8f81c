/*
 * Turns file names from QString to byte strings and back, and makes names and system messages
 * readable. QtFileName walks the bytes with Utf8Sequence and puts one marked unit in place of each
 * byte that fits no sequence; LayerFileName finds those units with StandsForByte and restores the
 * bytes. The display functions use the same test, and their escaped result is for reading, not for
 * opening a file.
 */
#include "layername.h"

namespace {

// The unpaired surrogates that stand for bytes that are not UTF-8.
constexpr char16_t FirstByteUnit = 0xDC80;
constexpr char16_t LastByteUnit = 0xDCFF;

bool StandsForByte(const QString& text, qsizetype at)
{
    const char16_t unit = text.at(at).unicode();
    // A low surrogate after a high one is half of a real character: U+1F480 is D83D DC80, and its
    // second unit must not be taken for byte 0x80.
    return unit >= FirstByteUnit && unit <= LastByteUnit && (at == 0 || !text.at(at - 1).isHighSurrogate());
}

#ifndef _WIN32
// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t Utf8Sequence(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t code = 0;
    // The smallest code that needs this length; E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused as overlong.
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}
#endif

}  // namespace

std::string LayerFileName(const QString& path)
{
#ifdef _WIN32
    return path.toStdString();
#else
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    qsizetype start = 0;
    // Runs one step past the end so that the text after the last marked unit is written too.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !StandsForByte(path, i))
            continue;
        bytes += path.mid(start, i - start).toStdString();
        if (i < path.size())
            bytes += static_cast<char>(path.at(i).unicode() - FirstByteUnit + 0x80);
        start = i + 1;
    }
    return bytes;
#endif
}

QString QtFileName(const std::string& name)
{
#ifdef _WIN32
    return QString::fromStdString(name);
#else
    QString path;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size();) {
        const std::size_t length = i < name.size() ? Utf8Sequence(name, i) : 0;
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(name.data() + start, static_cast<qsizetype>(i - start));
        if (i == name.size())
            break;
        // Byte 0xE9 becomes U+DCE9. Only this one byte is consumed, so the next is tried as the
        // start of a sequence: in E2 82 41 the first two are marked and "A" stays text.
        path += QChar(static_cast<char16_t>(FirstByteUnit + static_cast<unsigned char>(name[i]) - 0x80));
        start = ++i;
    }
    return path;
#endif
}

bool FileNameIsText(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (StandsForByte(path, i))
            return false;
    return true;
}

QString ShownFileName(const QString& path)
{
    if (FileNameIsText(path))
        return path;
    QString shown;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Backslashes are escaped here so that a name containing the typed characters \xe9 differs
        // from one holding that byte.
        if (StandsForByte(path, i) || path.at(i) == u'\\') {
            const unsigned byte = StandsForByte(path, i) ? path.at(i).unicode() - FirstByteUnit + 0x80u : 0x5Cu;
            shown += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            shown += path.at(i);
        }
    }
    return shown;
}

QString WithShownFileNames(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Backslashes stay as they are, since the text around the names may hold its own.
        if (StandsForByte(text, i))
            shown += QStringLiteral("\\x%1").arg(text.at(i).unicode() - FirstByteUnit + 0x80u, 2, 16, QLatin1Char('0'));
        else
            shown += text.at(i);
    }
    return shown;
}

QString SystemText(const std::string& text)
{
#ifdef _WIN32
    return QString::fromStdString(text);
#else
    return QString::fromLocal8Bit(text.c_str());
#endif
}
