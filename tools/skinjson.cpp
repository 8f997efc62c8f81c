#include "skinjson.h"

#include "layername.h"

#include <cstdio>

namespace {

// Does not check for surrogates: a lone one would come out as three bytes that are not valid
// UTF-8, so JsonString filters them first. U+20AC takes the third branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendEscape(std::string& out, char16_t unit)
{
    // Six characters and the closing zero need seven bytes, as a 16-bit unit never exceeds four
    // hex digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

class ObjectWriter
{
public:
    // The value goes in unquoted and unchecked, so it must already be valid JSON. Keys are widened
    // char by char, which suits ASCII only, and repeated keys are not caught.
    void Raw(const char* key, const std::string& value)
    {
        out_ += first_ ? "{" : ",";
        first_ = false;
        out_ += JsonString(std::u16string(key, key + std::char_traits<char>::length(key)));
        out_ += ':';
        out_ += value;
    }
    void Number(const char* key, long long value) { Raw(key, std::to_string(value)); }
    void Text(const char* key, const std::u16string& value) { Raw(key, JsonString(value)); }
    QByteArray Finish()
    {
        // With no field written, the opening brace is still missing, so both are added here.
        out_ += first_ ? "{}\n" : "}\n";
        return QByteArray::fromStdString(out_);
    }

private:
    std::string out_;
    bool first_ = true;
};

}  // namespace

std::string JsonString(const std::u16string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        switch (unit) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            AppendEscape(out, unit);
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low half, which would otherwise be escaped again as unpaired.
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendEscape(out, unit);
        } else {
            AppendUtf8(out, unit);
        }
    }
    out += '"';
    return out;
}

QByteArray SkinReportToJson(const QString& path, const SkinFileReport& report)
{
    ObjectWriter json;
    json.Number("result", report.read.SkinResult);
    if (report.read.SkinResult != SkinOk)
        json.Text("error", report.verdict().toStdU16String());
    // Guards the dereference of the skin, and is tested apart from the result, so an error and
    // these fields can appear together.
    if (report.takenApart) {
        const twJDSkin& skin = *report.skin;
        // Each byte of the signature stands for the character of the same number.
        std::u16string signature;
        // Without the unsigned char step, a signed char holding 0xE9 would widen to 0xFFE9.
        for (int i = 0; i < 4; ++i)
            signature += static_cast<char16_t>(static_cast<unsigned char>(skin.Signature[i]));
        json.Text("signature", signature);
        json.Number("programId", skin.ProgramId);
        json.Number("param1", skin.Param1);
        json.Number("param2", skin.Param2);
        json.Number("width", skin.Width);
        json.Number("height", skin.Height);
        json.Number("param3", skin.Param3);
        json.Number("param4", skin.Param4);
        json.Number("transparentColor", skin.TransparentColor);
        json.Text("skinName", skin.SkinName);
        json.Text("skinVersion", skin.SkinVersion);
        json.Text("authorName", skin.AuthorName);
        json.Text("authorEmail", skin.AuthorEmail);
        json.Text("icqNumber", skin.ICQNumber);
        json.Text("comments", skin.Comments);
        // The cast keeps a checksum with its top bit set from printing as negative.
        json.Number("storedChecksum", static_cast<std::uint32_t>(skin.Checksum));
        json.Number("computedChecksum", report.computedChecksum);
    }
    // A negative size leaves the field out, while an empty file still reports 0.
    if (report.read.Facts.Identity.Size >= 0)
        json.Number("fileSize", report.read.Facts.Identity.Size);
    // A name that is not all text with \xNN escapes, and a field that says so.
    json.Text("file", ShownFileName(path).toStdU16String());
    if (!FileNameIsText(path))
        json.Raw("fileNameEscaped", "true");
    return json.Finish();
}
