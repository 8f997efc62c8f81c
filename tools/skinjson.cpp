/*
 * Builds the tool's JSON output as text: one object for a skin file's report, one for a folder's
 * journal. Both exported builders open with the same head and outcome keys, then add their own
 * through an object writer that puts in braces and commas as keys arrive. Keys and text values go
 * through one escaping routine, so the result is UTF-8 with control characters and unpaired
 * surrogates escaped. Enum values become fixed strings through switch functions. A value that is
 * not available is written as null rather than left out, so the set of keys stays the same on
 * success and failure.
 */
#include "skinjson.h"

#include "colorref.h"
#include "layername.h"

#include <cstdio>

namespace {

// Picks the length from the size of the code point: the lead byte carries the top bits, each
// following byte six more. U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates are
// not checked here, so JsonString has to join or escape them first.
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
    // Six characters and the terminating zero need seven bytes; a 16-bit unit never takes more
    // than four hex digits.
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

// Collects one JSON object in the order of the calls. Every member function that adds a key ends
// in Raw, which alone handles separators. Keys are not checked for duplicates, so the caller must
// write each one once.
class ObjectWriter
{
public:
    // The value goes in unescaped, so it must already be valid JSON: a number, a literal, a quoted
    // string or a finished array. The key is widened char by char, which is right for ASCII only.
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
    // A null QString becomes an empty string here, not a JSON null; callers that mean null must
    // call Null.
    void Text(const char* key, const QString& value) { Text(key, value.toStdU16String()); }
    // Widens each char by itself without decoding UTF-8, and measures the length first, so the
    // value must be ASCII and not a null pointer.
    void Ascii(const char* key, const char* value) { Raw(key, JsonString(std::u16string(value, value + std::char_traits<char>::length(value)))); }
    void Bool(const char* key, bool value) { Raw(key, value ? "true" : "false"); }
    void Null(const char* key) { Raw(key, "null"); }
    // The object, and a line break unless it stands inside another.
    std::string Close()
    {
        // With no key written the opening brace is still missing, hence both at once. The brace is
        // appended to the stored text, so an object can be closed only once, either here or
        // through Finish.
        out_ += first_ ? "{}" : "}";
        return out_;
    }
    QByteArray Finish() { return QByteArray::fromStdString(Close() + "\n"); }

private:
    std::string out_;
    // True until the first key is written; it chooses between the opening brace and a comma.
    bool first_ = true;
};

// "format", then "file" as given (with \xNN escapes where the name is not all text) and
// whether it was escaped: the keys every object of the tool starts with.
void Head(ObjectWriter& json, const QString& file, const char* fileKey = "file")
{
    json.Number("format", JsonFormat);
    json.Text(fileKey, ShownFileName(file));
    // The std::string makes this a comparison of characters; two plain pointers would compare
    // addresses.
    json.Bool(fileKey == std::string("file") ? "fileNameEscaped" : "folderNameEscaped", !FileNameIsText(file));
}

// "status", "errorCode" and "error": what a script tests, and the words for a person.
void Outcome(ObjectWriter& json, const char* status, const char* code, const QString& message)
{
    json.Ascii("status", status);
    // A null code means success, and the message is then dropped, so callers may pass one
    // regardless.
    if (code) {
        json.Ascii("errorCode", code);
        json.Text("error", message);
    } else {
        json.Null("errorCode");
        json.Null("error");
    }
}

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
            // Joins a pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, written as four bytes.
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half has been used up; without this step it would be escaped again as a lone
            // surrogate.
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // A lone surrogate has no valid UTF-8 form, so it is kept as an escape, which leaves
            // the output valid UTF-8 and the unit recoverable.
            AppendEscape(out, unit);
        } else {
            AppendUtf8(out, unit);
        }
    }
    out += '"';
    return out;
}

const char* FileProblemCode(twFileProblem problem)
{
    switch (problem) {
    case twFileProblem::None: return "none";
    case twFileProblem::DiskFull: return "disk-full";
    case twFileProblem::QuotaExceeded: return "quota-exceeded";
    case twFileProblem::FileTooLarge: return "file-too-large";
    case twFileProblem::PermissionDenied: return "permission-denied";
    case twFileProblem::ReadOnlyFileSystem: return "read-only-file-system";
    case twFileProblem::NoSuchFile: return "no-such-file";
    case twFileProblem::NoSuchFolder: return "no-such-folder";
    case twFileProblem::NotAFolder: return "not-a-folder";
    case twFileProblem::IsDirectory: return "is-a-folder";
    case twFileProblem::NotRegularFile: return "not-a-regular-file";
    case twFileProblem::NameTooLong: return "name-too-long";
    case twFileProblem::TooManyLinks: return "too-many-links";
    case twFileProblem::InputOutput: return "input-output";
    case twFileProblem::OutOfMemory: return "out-of-memory";
    case twFileProblem::TooManyOpenFiles: return "too-many-open-files";
    case twFileProblem::ChangedWhileRead: return "changed-while-read";
    case twFileProblem::TooLargeInPlace: return "too-large-in-place";
    case twFileProblem::InUse: return "in-use";
    case twFileProblem::NoJournal: return "no-journal";
    case twFileProblem::DamagedEntry: return "damaged-entry";
    case twFileProblem::ChangedSinceRead: return "changed-since-read";
    case twFileProblem::AttributesUnreadable: return "attributes-unreadable";
    case twFileProblem::Unknown: return "unknown";
    case twFileProblem::Other: return "system-error";
    case twFileProblem::ChangedWhileWritten: return "changed-while-written";
    case twFileProblem::WrittenBeforeReplaced: return "written-before-replaced";
    case twFileProblem::OwnedByAnother: return "owned-by-another-user";
    case twFileProblem::WritableByOthers: return "writable-by-others";
    case twFileProblem::IsSymbolicLink: return "symbolic-link";
    }
    // Reached only by a value outside the listed enumerators; it shares its text with Unknown,
    // whereas Other has its own code.
    return "unknown";
}

// Returns null only for a good report. Otherwise the first cause found wins: failure to open, then
// the load problem, then a file error met after opening, and last the skin result. Changing the
// order changes the code reported when several are set.
const char* SkinErrorCode(const SkinFileReport& report)
{
    if (report.ok())
        return nullptr;
    if (!report.read.opened())
        return report.read.File.Failed() ? FileProblemCode(report.read.File.Problem) : "cannot-open";
    switch (report.read.LoadProblem) {
    case twLoadProblem::NoLength: return "no-length";
    case twLoadProblem::LengthOutOfRange: return "length-out-of-range";
    case twLoadProblem::ShortContent: return "short-content";
    case twLoadProblem::DoesNotFit: return "does-not-fit";
    case twLoadProblem::ChecksumMismatch: return "checksum-mismatch";
    case twLoadProblem::Exception: return "read-failed";
    case twLoadProblem::NotASkin: return "not-a-skin";
    case twLoadProblem::None: break;
    }
    if (report.read.File.Failed())
        return FileProblemCode(report.read.File.Problem);
    switch (report.read.SkinResult) {
    case SkinBadLength: return "bad-length";
    case SkinCorrupt: return "corrupt";
    case SkinShortTransfer: return "short-transfer";
    default: return "read-failed";
    }
}

// An opened file with a bad report is "invalid", one that was not opened "unreadable". The
// report's own verdict stands in only for a null message; an empty one that is not null is used as
// it is.
QByteArray SkinReportToJson(const QString& path, const SkinFileReport& report, const QString& message)
{
    ObjectWriter json;
    Head(json, path);
    Outcome(json, report.ok() ? "ok" : report.read.opened() ? "invalid" : "unreadable", SkinErrorCode(report),
            message.isNull() ? report.verdict() : message);
    json.Number("result", report.read.SkinResult);
    if (report.read.Facts.Identity.Size >= 0)
        json.Number("fileSize", report.read.Facts.Identity.Size);
    else
        json.Null("fileSize");
    // Must name the same keys, in the same order, as the writes further down, so that a skin that
    // was not taken apart yields the same object with nulls. A new field has to be added in both
    // places.
    const char* const fields[] = {"signature",  "programId",   "param1",     "param2",      "width",
                                  "height",     "param3",      "param4",     "transparentColor",
                                  "transparentColorText",      "skinName",   "skinVersion", "authorName",
                                  "authorEmail", "icqNumber",  "comments",   "storedChecksum",
                                  "computedChecksum"};
    if (!report.takenApart) {
        for (const char* field : fields)
            json.Null(field);
        return json.Finish();
    }
    // Dereferenced only after the takenApart check above.
    const twJDSkin& skin = *report.skin;
    // Each byte of the signature stands for the character of the same number.
    std::u16string signature;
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
    // The temporary string lives until the end of the statement, and Ascii has copied its text by
    // then.
    json.Ascii("transparentColorText", ColorRefToText(skin.TransparentColor).c_str());
    json.Text("skinName", skin.SkinName);
    json.Text("skinVersion", skin.SkinVersion);
    json.Text("authorName", skin.AuthorName);
    json.Text("authorEmail", skin.AuthorEmail);
    json.Text("icqNumber", skin.ICQNumber);
    json.Text("comments", skin.Comments);
    // Printed without a sign: a stored -1 would appear as 4294967295.
    json.Number("storedChecksum", static_cast<std::uint32_t>(skin.Checksum));
    json.Number("computedChecksum", report.computedChecksum);
    return json.Finish();
}

// Puts the error into an otherwise default report and reuses SkinReportToJson, so a script gets
// the keys it knows from a skin file. The folder's name therefore stands under "file", not
// "folder".
QByteArray UnreadableFolderToJson(const QString& folder, const twFileError& error, const QString& message)
{
    SkinFileReport report;
    report.read.File = error;
    report.read.SkinResult = SkinException;
    return SkinReportToJson(folder, report, message);
}

QByteArray JournalToJson(const QString& folder, const twFileError& error, const QString& message,
                         const std::vector<JournalEntryJson>& entries)
{
    ObjectWriter json;
    Head(json, folder, "folder");
    if (error.Failed())
        Outcome(json, "unreadable", FileProblemCode(error.Problem), message);
    else
        Outcome(json, "ok", nullptr, QString());
    if (error.Failed()) {
        // Null says the journal could not be read; a journal that was read but holds nothing gives
        // an empty array.
        json.Null("entries");
        return json.Finish();
    }
    std::string list = "[";
    for (const JournalEntryJson& item : entries) {
        const twJournalEntry& entry = item.entry;
        ObjectWriter object;
        object.Text("name", ShownFileName(item.name));
        object.Bool("nameEscaped", !FileNameIsText(item.name));
        // Without a recorded path both file keys are null, whatever item.file holds.
        if (entry.Path.empty()) {
            object.Null("file");
            object.Null("fileNameEscaped");
        } else {
            object.Text("file", ShownFileName(item.file));
            object.Bool("fileNameEscaped", !FileNameIsText(item.file));
        }
        object.Bool("fileNameChecked", entry.PathChecked);
        object.Text("saved", item.saved);
        // Being set aside outranks never begun when both flags are set.
        object.Ascii("state", entry.SetAside ? "set-aside" : entry.NeverBegun ? "never-begun" : "waits");
        if (entry.SetAside) {
            object.Ascii("reasonCode", SetAsideReasonCode(entry.Reason));
            object.Text("reason", item.reason);
        } else {
            object.Null("reasonCode");
            object.Null("reason");
        }
        object.Bool("whole", entry.Whole);
        // A whole entry counts as intact even if NewBytesIntact is not set.
        object.Bool("newContentIntact", entry.Whole || entry.NewBytesIntact);
        object.Number("size", static_cast<long long>(entry.Size));
        // An error of a single entry is told inside that entry; the outcome at the top stays "ok".
        if (entry.Unreadable.Failed()) {
            object.Ascii("errorCode", FileProblemCode(entry.Unreadable.Problem));
            object.Text("error", item.error);
        } else {
            object.Null("errorCode");
            object.Null("error");
        }
        // The list starts as "[", of size 1, so the first object gets no comma and each later one
        // does. Close is used instead of Finish to keep line breaks out of the array.
        list += (list.size() > 1 ? "," : "") + object.Close();
    }
    json.Raw("entries", list + "]");
    return json.Finish();
}

const char* SetAsideReasonCode(twSetAsideReason reason)
{
    switch (reason) {
    // JournalToJson asks for a code only when an entry is set aside, so None there means that no
    // reason is known and gets the same text as a value outside the enumerators.
    case twSetAsideReason::None: return "unknown";
    case twSetAsideReason::FileGone: return "file-gone";
    case twSetAsideReason::FileReplaced: return "file-replaced";
    case twSetAsideReason::FileChanged: return "file-changed";
    case twSetAsideReason::Superseded: return "superseded";
    case twSetAsideReason::Damaged: return "damaged";
    case twSetAsideReason::OldBytesAgain: return "old-bytes-again";
    case twSetAsideReason::NeverTouched: return "never-touched";
    }
    return "unknown";
}
