// peltwright-skin: the command-line companion of the Peltwright editor.
//
// Exit codes, the same for every command (ExitStatusText): 0 all good, 1 a file refused or
// a write failed, 2 wrong usage, 3 a file or folder could not be read; the highest wins.
// `--version` alone prints the tool's version; after create or set, `--version T` is the
// skin's version text (`--skin-version T` says the same).

#include "colorref.h"
#include "consoletext.h"
#include "devicestream.h"
#include "fileio.h"
#include "languages.h"
#include "layername.h"
#include "picturefile.h"
#include "savedskin.h"
#include "skinfile.h"
#include "skinfolder.h"
#include "skinimage.h"
#include "skinjson.h"
#include "skintool.h"
#include "targetprograms.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitUnreadable = 3 };

// Of two outcomes, the one that says more: a file that cannot be read over one refused.
int Worse(int a, int b)
{
    return std::max(a, b);
}

const char* const ToolName = "peltwright-skin";

// The tool's words in the user's language.
class Tool
{
    Q_DECLARE_TR_FUNCTIONS(SkinTool)
};

// The first write to standard output that failed. The command goes on, so that what it
// does to files is done whole, and then fails with it (StandardOutputWritten).
twFileError outputFailure;
// A message that did not reach standard error has nowhere else to go: the run then fails.
bool errorLost = false;
// --quiet: no notes and no line for what is OK; failures are still printed.
bool quiet = false;

void PrintBytes(const std::string& bytes)
{
    const twFileError written = WriteText(stdout, bytes);
    if (written.Failed() && !outputFailure.Failed())
        outputFailure = written;
}
// Bytes exactly as they are, a picture for instance, never taken for text.
void PrintBinary(const QByteArray& bytes)
{
    const twFileError written = WriteBytes(stdout, bytes.toStdString());
    if (written.Failed() && !outputFailure.Failed())
        outputFailure = written;
}
void PrintErrorBytes(const std::string& bytes)
{
    errorLost = WriteText(stderr, bytes).Failed() || errorLost;
}

// File names that are not all text are shown with \xNN escapes wherever they stand.
void Print(const QString& text)
{
    PrintBytes(WithShownFileNames(text).toStdString());
}
void PrintError(const QString& text)
{
    PrintErrorBytes(ToolName + (": " + WithShownFileNames(text).toStdString()) + "\n");
}

// A failure is printed where it is found. A command then returns the exit code that goes
// with it; a helper returns std::nullopt, and its caller knows which code that means.
int Failed(const QString& message)
{
    PrintError(message);
    return ExitFailed;
}
int Unreadable(const QString& message)
{
    PrintError(message);
    return ExitUnreadable;
}

// What is worth knowing yet fails nothing; --quiet leaves it out.
void Note(const QString& message)
{
    if (!quiet)
        PrintError(message);
}

// Wrong usage: the message, then where the right usage is described.
void PrintUsageError(const QString& message)
{
    PrintError(message);
    PrintErrorBytes(Tool::tr("Try \"%1 --help\".").arg(QLatin1String(ToolName)).toStdString() + "\n");
}

int UsageFailed(const QString& message)
{
    PrintUsageError(message);
    return ExitUsage;
}

// A reason in the system's words, which start a sentence, for after a colon.
QString LowerCaseStart(QString reason)
{
    if (reason.size() > 1 && reason.at(1).isLower())
        reason[0] = reason.at(0).toLower();
    return reason;
}

// Arguments come as the system gives them, file names byte for byte (layername.h). The
// texts of fields must be UTF-8, as a comments file must: std::nullopt for one that is
// not, which nothing would give back as it was typed.
std::optional<QString> ArgumentText(const QString& argument)
{
    if (!FileNameIsText(argument))
        return std::nullopt;
    return argument;
}

// "-" as a file: standard input or standard output.
bool IsStandardStream(const QString& path)
{
    return path == QLatin1String("-");
}

// A file as messages name it: "standard input" for "-" where it is read.
QString InputName(const QString& path)
{
    return IsStandardStream(path) ? Tool::tr("standard input") : path;
}
QString OutputName(const QString& path)
{
    return IsStandardStream(path) ? Tool::tr("standard output") : path;
}

// The most bytes taken from standard input: more than any skin or picture the tool reads.
constexpr qint64 MaxStandardInput = qint64(256) * 1024 * 1024;

// Standard input read whole, once: every "-" of a command gets the same bytes.
struct StandardInput
{
    bool read = false;
    TFileResult result;  // Detail says why it could not be read
    QByteArray bytes;
};
StandardInput standardInput;

const StandardInput& ReadStandardInput()
{
    StandardInput& in = standardInput;
    if (in.read)
        return in;
    in.read = true;
    in.result.Path = QStringLiteral("-");
    QFile file;
    if (!file.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        in.result.Detail = LowerCaseStart(file.errorString());
        return in;
    }
    // Read in pieces to the limit: a pipe tells no size.
    while (true) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            break;
        in.bytes += piece;
        if (in.bytes.size() > MaxStandardInput) {
            in.result.File.Problem = twFileProblem::FileTooLarge;
            in.bytes.clear();
            return in;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        in.result.Detail = LowerCaseStart(file.errorString());
        in.bytes.clear();
        return in;
    }
    in.result.Facts.Identity.Size = in.bytes.size();
    return in;
}

// A skin file, or standard input for "-", with the reader's full verdict.
SkinFileReport ReadSkinReport(const QString& path)
{
    if (!IsStandardStream(path))
        return ReadSkinFileReport(path);
    const StandardInput& in = ReadStandardInput();
    TFileResult read = in.result;
    auto skin = std::make_unique<twJDSkin>();
    if (!read.ok()) {
        read.SkinResult = SkinException;
        return ReportOf(read, std::move(skin));
    }
    QBuffer buffer;
    buffer.setData(in.bytes);
    buffer.open(QIODevice::ReadOnly);
    twDeviceStream stream(buffer);
    read.SkinResult = skin->LoadFromStream(stream);
    read.LoadProblem = skin->LastLoadProblem();
    SkinFileReport report = ReportOf(read, std::move(skin));
    if (report.takenApart)
        report.contentEnd = buffer.pos();
    return report;
}

// --- Options -----------------------------------------------------------------------

struct FieldOptions
{
    QCommandLineOption program{"program", ProgramOptionHelp(), "N"};
    QCommandLineOption name{"name", Tool::tr("Skin name; an empty name is stored as \"[no name]\"."), "T"};
    QCommandLineOption version{{"version", "skin-version"}, Tool::tr("Skin version text."), "T"};
    QCommandLineOption author{"author", Tool::tr("Author's name."), "T"};
    QCommandLineOption email{"email", Tool::tr("Author's e-mail address."), "T"};
    QCommandLineOption icq{"icq", Tool::tr("Author's ICQ number."), "T"};
    QCommandLineOption comments{"comments", Tool::tr("Comments; each line break is stored as CR LF."), "T"};
    QCommandLineOption commentsFile{"comments-file", Tool::tr("Comments from a UTF-8 file, taken exactly."), "F"};
    QCommandLineOption transparent{"transparent", Tool::tr("Transparent color as six hex digits, blue first."),
                                   "BBGGRR"};
    QCommandLineOption picture{
        "picture", Tool::tr("Picture (BMP, PNG, GIF, JPEG, ...); its top-left 308 x 90 pixels are used."), "IMAGE"};
    // Not a field: how the file may be written.
    QCommandLineOption noJournal{
        "no-journal", Tool::tr("Write a file that must be written in place even when its journal entry cannot be "
                               "kept; a crash during the write can then leave the file broken. Also replace a file "
                               "whose extended attributes cannot be read, without them.")};

    // A field option has to be in this list to be known to the parser; create and set both take
    // their options from here, before ParseCommand parses.
    void AddTo(QCommandLineParser& parser) const
    {
        parser.addOptions(
            {program, name, version, author, email, icq, comments, commentsFile, transparent, picture, noJournal});
    }
};

// The values of the field options, checked before any file is touched.
struct FieldValues
{
    std::optional<std::int32_t> programId;
    // An empty optional means that the option was not given and the field stays as it is. An empty
    // string is a value: `--author ""` clears the author.
    std::optional<QString> name, version, author, email, icq, comments;
    std::optional<QString> commentsFile;
    std::optional<COLORREF> transparent;
    std::optional<QString> picture;

    // Any field is given: what set changes.
    bool Any() const
    {
        return programId || name || version || author || email || icq || comments || commentsFile || transparent ||
               picture;
    }
};

// std::nullopt after a usage error, which is printed.
std::optional<FieldValues> CheckFieldOptions(const QCommandLineParser& parser, const FieldOptions& options)
{
    FieldValues values;
    if (parser.isSet(options.program)) {
        bool ok = false;
        const int id = parser.value(options.program).toInt(&ok);
        if (!ok || !FindTargetProgram(id)) {
            PrintUsageError(ProgramOptionError(parser.value(options.program)));
            return std::nullopt;
        }
        values.programId = id;
    }
    bool textsValid = true;
    const auto text = [&](const QCommandLineOption& option, std::optional<QString>& value) {
        if (!parser.isSet(option) || !textsValid)
            return;
        value = ArgumentText(parser.value(option));
        if (!value) {
            PrintUsageError(Tool::tr("--%1: not valid UTF-8").arg(option.names().constFirst()));
            textsValid = false;
        }
    };
    const auto file = [&](const QCommandLineOption& option, std::optional<QString>& value) {
        if (parser.isSet(option))
            value = parser.value(option);
    };
    text(options.name, values.name);
    text(options.version, values.version);
    text(options.author, values.author);
    text(options.email, values.email);
    text(options.icq, values.icq);
    text(options.comments, values.comments);
    if (!textsValid)
        return std::nullopt;
    file(options.commentsFile, values.commentsFile);
    file(options.picture, values.picture);
    if (values.commentsFile && values.picture && IsStandardStream(*values.commentsFile) &&
        IsStandardStream(*values.picture)) {
        PrintUsageError(Tool::tr("--comments-file and --picture cannot both read standard input"));
        return std::nullopt;
    }
    if (values.comments && values.commentsFile) {
        PrintUsageError(Tool::tr("--comments and --comments-file cannot be given together"));
        return std::nullopt;
    }
    if (parser.isSet(options.transparent)) {
        COLORREF color = 0;
        const QByteArray digits = parser.value(options.transparent).toLatin1();
        if (!ColorRefFromText(std::string_view(digits.constData(), static_cast<std::size_t>(digits.size())),
                              color)) {
            PrintUsageError(Tool::tr("--transparent takes six hex digits BBGGRR, not \"%1\"")
                                .arg(parser.value(options.transparent)));
            return std::nullopt;
        }
        values.transparent = color;
    }
    return values;
}

// Every UTF-8 sequence of n bytes becomes at least 2n/3 bytes of skin text (a three-byte
// character one 16-bit unit), so a larger file can never fit and is refused unread.
constexpr qint64 MaxCommentsFileSize = qint64(MaxContentSize) / 2 * 3;

// std::nullopt when the file cannot give the comments; the failure is printed and `code`
// says which: ExitUnreadable when it could not be read, ExitFailed when its bytes are refused.
std::optional<QString> ReadCommentsFile(const QString& path, int& code)
{
    const QString name = InputName(path);
    QByteArray bytes;
    if (IsStandardStream(path)) {
        const StandardInput& in = ReadStandardInput();
        if (in.result.File.Problem == twFileProblem::FileTooLarge || in.bytes.size() > MaxCommentsFileSize) {
            code = ExitFailed;
            PrintError(Tool::tr("%1: too large for a skin's comments").arg(name));
            return std::nullopt;
        }
        if (!in.result.ok()) {
            code = ExitUnreadable;
            PrintError(QStringLiteral("%1: %2").arg(name, ReasonText(in.result)));
            return std::nullopt;
        }
        bytes = in.bytes;
    } else {
        QFile file(path);
        const TFileResult opened = OpenForReading(file);
        if (!opened.ok()) {
            code = ExitUnreadable;
            PrintError(QStringLiteral("%1: %2").arg(path, ReasonText(opened)));
            return std::nullopt;
        }
        if (file.size() > MaxCommentsFileSize) {
            code = ExitFailed;
            PrintError(Tool::tr("%1: too large for a skin's comments").arg(path));
            return std::nullopt;
        }
        bytes = file.readAll();
        // A read that fails part-way gives what it got, which would pass for the whole file.
        if (file.error() != QFileDevice::NoError) {
            code = ExitUnreadable;
            PrintError(QStringLiteral("%1: %2").arg(path, LowerCaseStart(file.errorString())));
            return std::nullopt;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        code = ExitFailed;
        PrintError(Tool::tr("%1: not valid UTF-8").arg(name));
        return std::nullopt;
    }
    return text;
}

// A picture's failure as "FILE: reason": one that could not be opened in the words of a
// skin's, any other with the picture reader's heading ("Bitmap image is not valid").
QString PictureFailure(const QString& name, const TFileResult& result)
{
    if (result.File.Failed())
        return QStringLiteral("%1: %2").arg(name, Tool::tr("cannot open: %1").arg(ReasonText(result.File)));
    if (result.Heading.isEmpty())
        return QStringLiteral("%1: %2").arg(name, result.Detail);
    return QStringLiteral("%1: %2: %3").arg(name, result.Heading, result.Detail);
}

// std::nullopt when the picture cannot be read; the failure, which names the file, is
// printed, and `code` says whether it could not be read or was refused.
std::optional<QImage> LoadPicture(const QString& path, int& code)
{
    QImage image;
    TFileResult loaded;
    if (IsStandardStream(path)) {
        const StandardInput& in = ReadStandardInput();
        if (!in.result.ok()) {
            code = ExitUnreadable;
            PrintError(QStringLiteral("%1: %2").arg(InputName(path), ReasonText(in.result)));
            return std::nullopt;
        }
        QBuffer buffer;
        buffer.setData(in.bytes);
        buffer.open(QIODevice::ReadOnly);
        loaded = ReadPicture(buffer, InputName(path), image);
    } else {
        loaded = ReadPictureFile(path, image);
    }
    if (!loaded.ok()) {
        code = loaded.File.Failed() ? ExitUnreadable : ExitFailed;
        PrintError(PictureFailure(InputName(path), loaded));
        return std::nullopt;
    }
    return image;
}

// What the field options name in other files, read before any skin is touched, so that a
// failure changes nothing.
struct FieldFiles
{
    std::optional<QImage> picture;
    std::optional<QString> comments;
};

// std::nullopt when a file cannot be read; the failure is printed, `code` is the exit code
// it means, and the files after it are not read.
std::optional<FieldFiles> ReadFieldFiles(const FieldValues& values, int& code)
{
    FieldFiles files;
    if (values.picture) {
        files.picture = LoadPicture(*values.picture, code);
        if (!files.picture)
            return std::nullopt;
    }
    if (values.commentsFile) {
        files.comments = ReadCommentsFile(*values.commentsFile, code);
        if (!files.comments)
            return std::nullopt;
    } else if (values.comments) {
        files.comments = WithTypedLineBreaks(*values.comments);
    }
    return files;
}

// Puts the given values into `skin` and leaves the other fields alone. It has no way to report a
// failure: CheckFieldOptions and ReadFieldFiles must have succeeded before. Create applies it to a
// new skin, Set to the one just read from the file.
void ApplyFields(const FieldValues& values, const FieldFiles& files, twJDSkin& skin)
{
    const std::optional<QImage>& picture = files.picture;
    const std::optional<QString>& comments = files.comments;

    if (values.programId)
        skin.ProgramId = *values.programId;
    // The name takes a route of its own, SavedSkinName, because an empty name is stored as "[no
    // name]"; the other texts may be stored empty.
    if (values.name)
        skin.SkinName = SavedSkinName(*values.name);
    if (values.version)
        skin.SkinVersion = SkinTextFromQString(*values.version);
    if (values.author)
        skin.AuthorName = SkinTextFromQString(*values.author);
    if (values.email)
        skin.AuthorEmail = SkinTextFromQString(*values.email);
    if (values.icq)
        skin.ICQNumber = SkinTextFromQString(*values.icq);
    if (comments)
        skin.Comments = SkinTextFromQString(*comments);
    if (values.transparent)
        skin.TransparentColor = *values.transparent;
    if (picture)
        PutSavedPicture(skin, *picture);
}

// --- Reading -------------------------------------------------------------------------

// "FILE: refused: why", or "FILE: cannot open: why".
QString Refusal(const QString& path, const SkinFileReport& report)
{
    // One arg() call fills both places at once. With two calls in a row, a file called "a%2.tws"
    // would have the verdict put into its name as well.
    return (report.read.opened() ? Tool::tr("%1: refused: %2") : QStringLiteral("%1: %2")).arg(path, report.verdict());
}

// The exit code of a file read as a skin: ExitOk, ExitFailed when it was refused,
// ExitUnreadable when it could not be read.
int ReadCode(const SkinFileReport& report)
{
    return report.ok() ? ExitOk : report.read.opened() ? ExitFailed : ExitUnreadable;
}

// std::nullopt when the file is refused or cannot be opened; the refusal is printed and
// `code` is ReadCode's.
std::optional<SkinFileReport> ReadAcceptedSkin(const QString& path, int& code)
{
    SkinFileReport report = ReadSkinReport(path);
    code = ReadCode(report);
    if (!report.ok()) {
        PrintError(Refusal(InputName(path), report));
        return std::nullopt;
    }
    return report;
}

// Before a command writes a file: an interrupted save of it in the journal is finished
// first (or set aside), so that the journal never holds an entry older than the file.
void FinishWaitingSaves(const QString& path)
{
    // Outcomes are told on standard error, successful ones too, and none of them stops the command
    // that follows.
    for (const twInterruptedWrite& outcome : twFinishInterruptedWritesOf(LayerFileName(path)))
        PrintError(InterruptedWriteText(outcome));
}

// Commands that only read change nothing in the journal; they say that a save waits.
void NoteWaitingSave(const QString& path)
{
    if (!quiet && !IsStandardStream(path) && twInterruptedWriteWaits(LayerFileName(path)))
        PrintError(Tool::tr("%1: an interrupted save of this file waits in the journal; the editor or "
                            "\"%2 journal --finish\" finishes it")
                       .arg(path, QLatin1String(ToolName)));
}

// The reader takes a skin's bytes and ignores what follows them: said, never refused.
void NoteBytesPastContent(const QString& path, const SkinFileReport& report)
{
    if (report.bytesPastContent())
        Note(Tool::tr("%1: the skin ends at byte %2 of %3; the rest of the file is ignored")
                       .arg(InputName(path), QString::number(report.contentEnd),
                            QString::number(report.read.Facts.Identity.Size)));
}

// The exit code of a write of `path`; a failure is printed with what it left.
int WriteOutcome(const TFileResult& saved, const QString& path)
{
    // The problems with a message of their own are tested before the general failure below. The
    // first two name --no-journal as the way on, because Allows() turns exactly these two into
    // permissions; a file changed since it was read has no such way.
    if (saved.File.Problem == twFileProblem::NoJournal)
        return Failed(
            Tool::tr("%1: %2; nothing was written (--no-journal writes it without protection against a "
                     "crash)")
                .arg(path, ReasonText(saved)));
    if (saved.File.Problem == twFileProblem::AttributesUnreadable)
        return Failed(Tool::tr("%1: %2; nothing was written (--no-journal writes it without them)")
                          .arg(path, ReasonText(saved)));
    if (saved.File.Problem == twFileProblem::ChangedSinceRead)
        return Failed(Tool::tr("%1: %2; nothing was written").arg(path, ReasonText(saved)));
    if (!saved.ok())
        return Failed(QStringLiteral("%1: %2").arg(path, ReasonText(saved)));
    return ExitOk;
}

// What --no-journal lets a write go on without.
unsigned Allows(bool unprotected)
{
    // The two permissions are separate bits, granted together or not at all, as the tool has one
    // option for both.
    return unprotected ? SaveWithoutJournal | SaveWithoutUnreadableAttributes : SaveAllowsNothing;
}

// Used for a skin built in memory, as create does. Set does not come this way: it writes through
// ChangeSkinFile, which reads and writes under one lock.
int WriteSkin(twJDSkin& skin, const QString& path, bool unprotected)
{
    return WriteOutcome(SaveSkinFile(skin, path, Allows(unprotected)), path);
}

// A file's name for `peltwright-skin journal`, or "?" for an entry that cannot tell.
QString EntryFileText(const std::string& path)
{
    return path.empty() ? QStringLiteral("?") : QtFileName(path);
}

// Texts for a terminal: control characters, zero units and unpaired surrogates as \u
// escapes, and so a backslash as two, lest a text that holds "\u0001" pass for one; in
// multi-line texts CR LF and LF end a line.
QString Readable(const std::u16string& text, const QString& indent = QString())
{
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (!indent.isNull() && unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += QLatin1Char('\n') + indent;
            ++i;
        } else if (!indent.isNull() && unit == u'\n') {
            out += QLatin1Char('\n') + indent;
        } else if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += QChar(unit);
            out += QChar(text[++i]);
        } else if (unit == u'\\') {
            out += QLatin1String("\\\\");
        } else if (unit < 0x20 || unit == 0x7F || high || low) {
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(unit), 4, 16, QLatin1Char('0'));
        } else {
            out += QChar(unit);
        }
    }
    return out;
}

// Shows the four bytes of a signature without needing a closing zero. Printable ASCII stands as it
// is, and any other byte becomes two hex digits: a zero byte is \x00.
QString ReadableSignature(const char* signature)
{
    QString out;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(signature[i]);
        if (byte >= 0x20 && byte < 0x7F)
            out += QLatin1Char(static_cast<char>(byte));
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString DescribeSkin(const QString& path, const SkinFileReport& report)
{
    const twJDSkin& skin = *report.skin;
    const QString labels[] = {
        Tool::tr("File:"),           Tool::tr("File size:"),      Tool::tr("Signature:"), Tool::tr("Program:"),
        Tool::tr("Param1, Param2:"), Tool::tr("Param3, Param4:"), Tool::tr("Picture:"),
        Tool::tr("Transparent color:"), Tool::tr("Skin name:"),  Tool::tr("Skin version:"),
        Tool::tr("Author:"),         Tool::tr("E-mail:"),         Tool::tr("ICQ:"),       Tool::tr("Comments:"),
        Tool::tr("Checksum:"),       Tool::tr("Verdict:")};
    // The values start in one column, two spaces past the longest label.
    qsizetype column = 21;
    for (const QString& label : labels)
        column = std::max(column, label.size() + 2);
    const QString indent(column, QLatin1Char(' '));
    int row = 0;
    const auto line = [&](const QString& value) {
        return labels[row++].leftJustified(indent.size()) + value + QLatin1Char('\n');
    };
    const char* program = ProgramName(skin.ProgramId);
    QString out;
    out += line(path);
    const qint64 fileSize = report.read.Facts.Identity.Size;
    out += line(Tool::tr("%1 bytes", nullptr, PluralCount(fileSize)).arg(fileSize));
    out += line(ReadableSignature(skin.Signature));
    out += line(program ? QStringLiteral("%1 (%2)").arg(skin.ProgramId).arg(QLatin1String(program))
                        : Tool::tr("%1 (none)").arg(skin.ProgramId));
    out += line(QStringLiteral("%1, %2").arg(skin.Param1).arg(skin.Param2));
    out += line(QStringLiteral("%1, %2").arg(skin.Param3).arg(skin.Param4));
    out += line(QStringLiteral("%1 \u00D7 %2").arg(skin.Width).arg(skin.Height));
    out += line(QStringLiteral("%1 (BBGGRR)").arg(QString::fromStdString(ColorRefToText(skin.TransparentColor))));
    out += line(Readable(skin.SkinName));
    out += line(Readable(skin.SkinVersion));
    out += line(Readable(skin.AuthorName));
    out += line(Readable(skin.AuthorEmail));
    out += line(Readable(skin.ICQNumber));
    out += line(Readable(skin.Comments, indent));
    out += line(Tool::tr("stored %1, computed %2")
                    .arg(Hex32(static_cast<std::uint32_t>(skin.Checksum)), Hex32(report.computedChecksum)));
    out += line(report.verdict());
    return out;
}

// --- Commands ------------------------------------------------------------------------

// A parser's refusal in the tool's shape, "peltwright-skin: WHAT: reason": an unknown
// option in the tool's own words, anything else in Qt's after the command it was given to.
int ParseFailed(const QCommandLineParser& parser, const QStringList& arguments, const QString& where)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.constFirst();
        // As it was typed: "-x" stands for itself, and so does "--x".
        const QString typed = arguments.contains(QStringLiteral("-") + name) && name.size() == 1
                                  ? QStringLiteral("-") + name
                                  : QStringLiteral("--") + name;
        return UsageFailed(Tool::tr("%1: unknown option").arg(typed));
    }
    QString reason = parser.errorText();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    reason = LowerCaseStart(reason);
    return UsageFailed(where.isEmpty() ? reason : QStringLiteral("%1: %2").arg(where, reason));
}

// Every command's closing lines of --help: its exit status, the same for all.
QString ExitStatusText()
{
    return Tool::tr("Exit status:\n"
                    "  0  all good\n"
                    "  1  a file is invalid or refused, a write failed, or the journal holds saves\n"
                    "     that wait or were set aside (journal --finish: any it could not finish or\n"
                    "     set aside)\n"
                    "  2  wrong usage: nothing was read or written\n"
                    "  3  a file or folder could not be read (a journal folder too)\n"
                    "Of several, the highest. Messages go to standard error as\n"
                    "\"peltwright-skin: FILE: reason\".");
}

struct CommandSyntax
{
    QString operands;     // as the usage line shows them
    QString operandHelp;  // what they are
    QString description;
    qsizetype minimum;
    qsizetype maximum;  // -1: any number
    QString helpEnd = QString();  // after the options in --help, before the exit status
};

// Parses a command's arguments (the command itself first) into its operands; then
// std::nullopt. When the command has nothing more to do, the exit code it ends with:
// ExitOk when --help was asked for and the help is printed, ExitUsage after a usage error,
// which is printed.
std::optional<int> ParseCommand(QCommandLineParser& parser, const QStringList& arguments,
                                const CommandSyntax& syntax, QStringList& operands)
{
    parser.setApplicationDescription(syntax.description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption quietOption(
        {"q", "quiet"}, Tool::tr("Print failures only: no notes, and no line for what is OK."));
    parser.addOption(quietOption);
    parser.addPositionalArgument(arguments.value(1), Tool::tr("The command."), arguments.value(1));
    // One argument a word: the help's first column is only as wide as the options need,
    // and a name wider than it is broken mid-word.
    const QStringList operandNames = syntax.operands.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < operandNames.size(); ++i)
        parser.addPositionalArgument(operandNames[i], i == 0 ? syntax.operandHelp : QString(), operandNames[i]);
    if (!parser.parse(arguments))
        return ParseFailed(parser, arguments, arguments.value(1));
    if (parser.isSet(help)) {
        Print(parser.helpText() + QLatin1Char('\n') + syntax.helpEnd + (syntax.helpEnd.isEmpty() ? "" : "\n") +
              ExitStatusText() + QLatin1Char('\n'));
        return ExitOk;
    }
    quiet = parser.isSet(quietOption);
    const QStringList rest = parser.positionalArguments().mid(1);
    if (rest.size() < syntax.minimum || (syntax.maximum >= 0 && rest.size() > syntax.maximum))
        return UsageFailed(Tool::tr("%1 takes %2").arg(arguments.value(1), syntax.operands));
    operands = rest;
    return std::nullopt;
}

// What --json says of its form, for --help.
QString JsonHelp()
{
    return Tool::tr("Print one JSON object per line for each file (JSON Lines), with the same keys whatever "
                    "the outcome.");
}

// The keys of a file's JSON object, for --help.
QString SkinJsonText()
{
    // The example is what the tool prints, in no language.
    return Tool::tr("JSON (format 1): each object has the keys format, file, fileNameEscaped,\n"
                    "status (ok, invalid or unreadable), errorCode (fixed words such as\n"
                    "no-such-file or checksum-mismatch, null when OK), error (the message in the\n"
                    "user's language, null when OK), result, fileSize, signature, programId,\n"
                    "param1, param2, width, height, param3, param4, transparentColor (the number\n"
                    "0xBBGGRR), transparentColorText (BBGGRR as text), skinName, skinVersion,\n"
                    "authorName, authorEmail, icqNumber, comments, storedChecksum and\n"
                    "computedChecksum; a value that is not known is null. For example:\n") +
           QStringLiteral("  {\"format\":1,\"file\":\"a.tws\",\"fileNameEscaped\":false,\"status\":\"unreadable\",\n"
                          "   \"errorCode\":\"no-such-file\",\"error\":\"cannot open: no such file\",...,\"comments\":null,...}\n");
}

int Info(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json("json", JsonHelp());
    parser.addOption(json);
    QStringList files;
    if (const std::optional<int> done = ParseCommand(
            parser, arguments,
            {"FILE...", Tool::tr("The skin files; - reads one from standard input."),
             Tool::tr("Shows every field of skin files."), 1, -1, SkinJsonText()},
            files))
        return *done;
    int code = ExitOk;
    bool first = true;
    for (const QString& path : files) {
        NoteWaitingSave(path);
        const SkinFileReport report = ReadSkinReport(path);
        if (parser.isSet(json)) {
            PrintBytes(SkinReportToJson(path, report).toStdString());
        } else if (report.takenApart) {
            // Files after the first apart by an empty line.
            if (!first)
                Print(QStringLiteral("\n"));
            first = false;
            Print(DescribeSkin(InputName(path), report));
        }
        NoteBytesPastContent(path, report);
        if (!report.ok())
            PrintError(Refusal(InputName(path), report));
        code = Worse(code, ReadCode(report));
    }
    return code;
}

// Whether a listing's failure says that the operand is no folder at all: then it is a file
// (or names nothing), checked as a file. A folder that cannot be entered, and a path through
// one, say so in the same words either way.
bool NotAFolder(const twFileError& error)
{
    return error.Problem == twFileProblem::NotAFolder || error.Problem == twFileProblem::NoSuchFile ||
           error.Problem == twFileProblem::NoSuchFolder;
}

int Verify(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption recursive({"r", "recursive"}, Tool::tr("Check the skin files of subfolders too."));
    const QCommandLineOption json("json", JsonHelp());
    parser.addOptions({recursive, json});
    QStringList operands;
    if (const std::optional<int> done = ParseCommand(
            parser, arguments,
            {"FILE|FOLDER...", Tool::tr("Skin files, and folders whose .tws files are checked; - reads a skin "
                                        "from standard input."),
             Tool::tr("Checks skin files as the editor reads them; of a folder, the files whose names end in "
                      ".tws in any letter case, and says why of a name that is no file (a link that leads "
                      "nowhere). Prints one line for each file, \"FILE: OK\" or \"FILE: reason\"."),
             1, -1, Tool::tr("With --json, the objects of \"info --json\", one for each file and for\n"
                             "each folder that cannot be read.\n")},
            operands))
        return *done;
    const bool asJson = parser.isSet(json);
    int code = ExitOk;
    const auto check = [&](const QString& file) {
        NoteWaitingSave(file);
        const SkinFileReport report = ReadSkinReport(file);
        code = Worse(code, ReadCode(report));
        if (asJson)
            PrintBytes(SkinReportToJson(file, report).toStdString());
        else if (!quiet || !report.ok())
            Print(QStringLiteral("%1: %2\n").arg(InputName(file), report.verdict()));
        NoteBytesPastContent(file, report);
    };
    const auto unreadable = [&](const QString& folder, const twFileError& error) {
        code = Worse(code, ExitUnreadable);
        const QString reason = Tool::tr("cannot open: %1").arg(ReasonText(error));
        if (asJson)
            PrintBytes(UnreadableFolderToJson(folder, error, reason).toStdString());
        else
            Print(QStringLiteral("%1: %2\n").arg(folder, reason));
    };
    for (const QString& operand : operands) {
        if (IsStandardStream(operand)) {
            check(operand);
            continue;
        }
        const TSkinFolderListing listing = ListSkinFolder(operand, parser.isSet(recursive));
        if (NotAFolder(listing.Error)) {
            check(operand);
            continue;
        }
        if (listing.Error.Failed()) {
            unreadable(operand, listing.Error);
            continue;
        }
        // Each folder's links that lead nowhere after its files.
        QStringList files;
        qsizetype next = 0;
        for (qsizetype i = 0; i <= listing.Files.size(); ++i) {
            for (; next < listing.NotFiles.size() && listing.NotFilesBefore.value(next) == i; ++next)
                files.append(listing.NotFiles[next]);
            if (i < listing.Files.size())
                files.append(listing.Files[i]);
        }
        for (const QString& file : files)
            check(file);
        for (qsizetype i = 0; i < listing.Unreadable.size(); ++i)
            unreadable(listing.Unreadable[i], listing.UnreadableErrors.value(i));
        if (files.isEmpty() && listing.Unreadable.isEmpty() && !asJson && !quiet)
            Print(Tool::tr("%1: no skin files\n").arg(operand));
    }
    return code;
}

// The picture as `format` at `out`, or on standard output for "-"; the failure printed.
int WriteImage(const QImage& image, const QString& out, const char* format)
{
    if (!IsStandardStream(out)) {
        const TFileResult saved = SaveImageFile(image, out, format);
        if (!saved.ok())
            return Failed(QStringLiteral("%1: %2").arg(out, ReasonText(saved)));
        return ExitOk;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return Failed(QStringLiteral("%1: %2").arg(OutputName(out), LowerCaseStart(writer.errorString())));
    PrintBinary(buffer.data());
    return ExitOk;
}

int Export(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption formatOption(
        "format", Tool::tr("Write the picture as bmp or png whatever OUT's name; needed when OUT is -."), "FORMAT");
    parser.addOption(formatOption);
    QStringList files;
    if (const std::optional<int> done =
            ParseCommand(parser, arguments,
                         {"FILE.tws OUT", Tool::tr("The skin file and the picture file to write; - for FILE.tws "
                                                   "reads standard input, - for OUT writes standard output."),
                          Tool::tr("Writes the skin's picture as BMP or PNG, by OUT's extension or --format."), 2,
                          2},
                         files))
        return *done;
    const char* format = nullptr;
    if (parser.isSet(formatOption)) {
        const QString asked = parser.value(formatOption).toLower();
        format = asked == QLatin1String("bmp") ? "bmp" : asked == QLatin1String("png") ? "png" : nullptr;
        if (!format)
            return UsageFailed(
                Tool::tr("--format takes bmp or png, not \"%1\"").arg(parser.value(formatOption)));
    } else if (IsStandardStream(files[1])) {
        return UsageFailed(Tool::tr("%1: --format bmp or --format png says how to write it").arg(OutputName(files[1])));
    } else {
        format = ImageFormatForName(files[1]);
    }
    if (!format)
        return UsageFailed(Tool::tr("%1: the picture is written as .bmp or .png").arg(files[1]));
    NoteWaitingSave(files[0]);
    int code = ExitOk;
    const std::optional<SkinFileReport> report = ReadAcceptedSkin(files[0], code);
    if (!report)
        return code;
    if (report->skin->Picture->Width() == 0 || report->skin->Picture->Height() == 0)
        return Failed(Tool::tr("%1: the skin has no picture").arg(InputName(files[0])));
    return WriteImage(SkinPictureToImage(*report->skin->Picture), files[1], format);
}

int Create(const QStringList& arguments)
{
    QCommandLineParser parser;
    const FieldOptions options;
    options.AddTo(parser);
    QStringList files;
    if (const std::optional<int> done =
            ParseCommand(parser, arguments,
                         {"OUT.tws", Tool::tr("The skin file to write."),
                          Tool::tr("Makes a skin file as the editor saves it: Jotter Desk, \"[no name]\", "
                                   "transparent color 000000 and a white picture unless given."),
                          1, 1},
                         files))
        return *done;
    const std::optional<FieldValues> values = CheckFieldOptions(parser, options);
    if (!values)
        return ExitUsage;
    const std::unique_ptr<twJDSkin> skin = MakeSavedSkin(TSkinContent());
    int code = ExitOk;
    const std::optional<FieldFiles> fieldFiles = ReadFieldFiles(*values, code);
    if (!fieldFiles)
        return code;
    ApplyFields(*values, *fieldFiles, *skin);
    FinishWaitingSaves(files[0]);
    return WriteSkin(*skin, files[0], parser.isSet(options.noJournal));
}

int Set(const QStringList& arguments)
{
    QCommandLineParser parser;
    const FieldOptions options;
    options.AddTo(parser);
    QStringList files;
    if (const std::optional<int> done = ParseCommand(
            parser, arguments,
            {"FILE.tws", Tool::tr("The skin file to change."),
             Tool::tr("Changes the given fields of a skin file and keeps every other field."), 1, 1},
            files))
        return *done;
    const std::optional<FieldValues> values = CheckFieldOptions(parser, options);
    if (!values)
        return ExitUsage;
    // Nothing to change: the file is left as it is, its time too.
    if (!values->Any())
        return UsageFailed(Tool::tr("set takes at least one field to change"));
    int code = ExitOk;
    const std::optional<FieldFiles> fieldFiles = ReadFieldFiles(*values, code);
    if (!fieldFiles)
        return code;
    FinishWaitingSaves(files[0]);
    // Read, changed and written under the file's lock: another set waits, then changes
    // what this one wrote.
    auto skin = std::make_unique<twJDSkin>();
    bool read = false;
    const TFileResult changed = ChangeSkinFile(
        files[0], *skin,
        [&](twJDSkin& accepted) {
            read = true;
            ApplyFields(*values, *fieldFiles, accepted);
        },
        Allows(parser.isSet(options.noJournal)));
    if (!read) {
        const SkinFileReport report = ReportOf(changed, std::move(skin));
        PrintError(Refusal(files[0], report));
        return ReadCode(report);
    }
    return WriteOutcome(changed, files[0]);
}

int Thumbnail(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption sizeOption({"s", "size"}, Tool::tr("Largest width and height in pixels (default 128)."),
                                        "SIZE", "128");
    parser.addOption(sizeOption);
    QStringList files;
    if (const std::optional<int> done = ParseCommand(
            parser, arguments,
            {"FILE.tws OUT.png", Tool::tr("The skin file and the PNG file to write; - for FILE.tws reads standard "
                                          "input, - for OUT.png writes standard output."),
             Tool::tr("Draws the skin's picture, its transparent color see-through, as a PNG for file "
                      "managers."),
             2, 2},
            files))
        return *done;
    bool ok = false;
    const int size = parser.value(sizeOption).toInt(&ok);
    if (!ok || size < 1 || size > 4096)
        return UsageFailed(Tool::tr("--size takes 1 to 4096, not \"%1\"").arg(parser.value(sizeOption)));
    NoteWaitingSave(files[0]);
    int code = ExitOk;
    const std::optional<SkinFileReport> report = ReadAcceptedSkin(files[0], code);
    if (!report)
        return code;
    if (report->skin->Picture->Width() == 0 || report->skin->Picture->Height() == 0)
        return Failed(Tool::tr("%1: the skin has no picture").arg(InputName(files[0])));
    return WriteImage(MakeThumbnail(*report->skin, size), files[1], "png");
}

int Journal(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption finish("finish", Tool::tr("Finish the interrupted saves that wait, as the editor does "
                                                       "when it starts."));
    const QCommandLineOption exportEntry(
        "export", Tool::tr("Write the new content of the entry NAME as the skin file OUT.tws."), "NAME");
    const QCommandLineOption discard("discard", Tool::tr("Remove the entry NAME for good."), "NAME");
    const QCommandLineOption force(
        "force", Tool::tr("With --export: write what a damaged entry holds where its new content is, even where "
                          "it cannot be checked."));
    const QCommandLineOption json("json", Tool::tr("With the listing: print it as one JSON document."));
    parser.addOptions({finish, exportEntry, discard, force, json});
    QStringList files;
    if (const std::optional<int> done = ParseCommand(
            parser, arguments,
            {"[OUT.tws]", Tool::tr("With --export: the skin file to write."),
             Tool::tr("Lists the saves in place that a kill or a crash cut short: those that wait to be "
                      "finished and those set aside, with the file, the time and the reason."),
             0, 1,
             Tool::tr("JSON (format 1): one object with the keys format, folder,\n"
                      "folderNameEscaped, status, errorCode, error and entries, an array (null when\n"
                      "the folder cannot be read) of objects with the keys name, nameEscaped, file,\n"
                      "fileNameEscaped, fileNameChecked, saved, state (waits, never-begun or\n"
                      "set-aside), reasonCode, reason, whole, newContentIntact, size, errorCode and\n"
                      "error; null where not known.\n")},
            files))
        return *done;
    const int chosen = int(parser.isSet(finish)) + int(parser.isSet(exportEntry)) + int(parser.isSet(discard));
    if (chosen > 1)
        return UsageFailed(Tool::tr("journal takes one of --finish, --export and --discard"));
    if (parser.isSet(exportEntry) != (files.size() == 1))
        return UsageFailed(Tool::tr("journal --export NAME takes OUT.tws, and only it"));
    if (parser.isSet(force) && !parser.isSet(exportEntry))
        return UsageFailed(Tool::tr("journal --force goes with --export"));
    if (parser.isSet(json) && chosen > 0)
        return UsageFailed(Tool::tr("journal --json goes with the listing alone"));
    const bool asJson = parser.isSet(json);
    const std::string folder = twJournalFolder();
    if (folder.empty()) {
        const QString reason = Tool::tr("there is no journal folder: neither XDG_STATE_HOME nor HOME is usable");
        if (asJson)
            PrintBytes(JournalToJson(QString(), {twFileProblem::NoSuchFolder}, reason, {}).toStdString());
        return Unreadable(reason);
    }
    // Nothing in a journal another user may have written to is used, nor listed as ours.
    std::string untrusted;
    if (const twFileError own = twCheckJournal(untrusted, folder); own.Failed()) {
        if (asJson)
            PrintBytes(JournalToJson(QtFileName(folder), own,
                                     QStringLiteral("%1: %2").arg(QtFileName(untrusted), ReasonText(own)), {})
                           .toStdString());
        return Unreadable(QStringLiteral("%1: %2").arg(QtFileName(untrusted), ReasonText(own)));
    }
    if (parser.isSet(exportEntry)) {
        const QString name = parser.value(exportEntry);
        twExported exported;
        const twFileError error =
            twExportJournalEntry(LayerFileName(name), LayerFileName(files[0]), folder,
                                 parser.isSet(force) ? twExportDamaged::WhatIsThere : twExportDamaged::Refuse,
                                 &exported);
        if (error.Problem == twFileProblem::DamagedEntry)
            return Failed(Tool::tr("%1: %2; --force writes what it holds, unchecked").arg(name, ReasonText(error)));
        if (error.Failed())
            return Worse(ExitFailed, Failed(QStringLiteral("%1: %2").arg(error.Problem == twFileProblem::NoSuchFile ||
                                                               error.Problem == twFileProblem::OwnedByAnother ||
                                                               error.Problem == twFileProblem::WritableByOthers
                                                           ? name
                                                           : files[0],
                                                       ReasonText(error))));
        if (!exported.Checked)
            PrintError(Tool::tr("%1: written unchecked: %2 bytes of the %3 its entry gives; the content may be "
                                "damaged")
                           .arg(files[0])
                           .arg(exported.Size)
                           .arg(exported.Expected));
        return ExitOk;
    }
    if (parser.isSet(discard)) {
        const QString name = parser.value(discard);
        const twFileError error = twDiscardJournalEntry(LayerFileName(name));
        if (error.Failed())
            return Failed(QStringLiteral("%1: %2").arg(name, ReasonText(error)));
        return ExitOk;
    }
    if (parser.isSet(finish)) {
        // Those whose save never began, which finishing drops without an outcome: each is
        // said once it is gone.
        std::vector<twJournalEntry> before;
        twListJournal(before, folder);
        int code = ExitOk;
        for (const twInterruptedWrite& outcome : twFinishInterruptedWrites()) {
            const bool done = outcome.What == twInterruptedWrite::Outcome::Finished && !outcome.Error.Failed();
            if (!done)
                code = ExitFailed;
            if (!done || !quiet)
                Print(InterruptedWriteText(outcome) + QLatin1Char('\n'));
        }
        std::vector<twJournalEntry> after;
        twListJournal(after, folder);
        for (const twJournalEntry& entry : before) {
            const bool gone = std::none_of(after.begin(), after.end(),
                                           [&](const twJournalEntry& left) { return left.Name == entry.Name; });
            if (entry.NeverBegun && gone && !quiet)
                Print(Tool::tr("%1: dropped its entry %2: the file was never touched")
                          .arg(EntryFileText(entry.Path), QtFileName(entry.Name)) +
                      QLatin1Char('\n'));
        }
        return code;
    }
    std::vector<twJournalEntry> entries;
    if (const twFileError listed = twListJournal(entries, folder); listed.Failed()) {
        const QString message = QStringLiteral("%1: %2").arg(QtFileName(folder), ReasonText(listed));
        if (asJson)
            PrintBytes(JournalToJson(QtFileName(folder), listed, message, {}).toStdString());
        return Unreadable(message);
    }
    // Anything listed waits for the user; an entry that cannot be read is a file that could not.
    int code = entries.empty() ? ExitOk : ExitFailed;
    for (const twJournalEntry& entry : entries)
        if (entry.Unreadable.Failed())
            code = ExitUnreadable;
    if (asJson) {
        std::vector<JournalEntryJson> items;
        for (const twJournalEntry& entry : entries)
            items.push_back({entry, QtFileName(entry.Name), QtFileName(entry.Path),
                             QDateTime::fromMSecsSinceEpoch(entry.WrittenNs / 1000000)
                                 .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                             entry.SetAside ? SetAsideReasonText(entry.Reason) : QString(),
                             entry.Unreadable.Failed() ? ReasonText(entry.Unreadable) : QString()});
        PrintBytes(JournalToJson(QtFileName(folder), {}, QString(), items).toStdString());
        return code;
    }
    Print(Tool::tr("Journal: %1\n").arg(QtFileName(folder)));
    if (entries.empty())
        Print(Tool::tr("No interrupted saves.\n"));
    for (const twJournalEntry& entry : entries) {
        const QString written = QDateTime::fromMSecsSinceEpoch(entry.WrittenNs / 1000000)
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString state = entry.SetAside     ? Tool::tr("set aside: %1").arg(SetAsideReasonText(entry.Reason))
                        : entry.NeverBegun ? Tool::tr("the file was never touched; finishing drops it")
                                           : Tool::tr("waits to be finished");
        // An entry whose save never began holds nothing worth getting back.
        if (entry.Unreadable.Failed())
            state += Tool::tr(" (cannot be read: %1)").arg(ReasonText(entry.Unreadable));
        else if (!entry.Whole && entry.NewBytesIntact && !entry.NeverBegun)
            state += Tool::tr(" (its header is damaged, its new content intact: --export writes it)");
        else if (!entry.Whole && !entry.NeverBegun)
            state += Tool::tr(" (damaged or incomplete: --export --force writes what it holds, unchecked)");
        QString file = EntryFileText(entry.Path);
        if (!entry.Path.empty() && !entry.PathChecked)
            file += Tool::tr(" (as a damaged header gives it)");
        Print(QStringLiteral("%1\n  %2 %3\n  %4 %5\n  %6\n")
                  .arg(QtFileName(entry.Name), Tool::tr("file:"), file, Tool::tr("saved:"), written, state));
    }
    return code;
}

// Run looks the command up here by its exact name. The help does not come from this table: a new
// command also needs its words in Description and in the argument help in Run.
const std::map<QString, std::function<int(const QStringList&)>> Commands = {
    {"info", Info},     {"verify", Verify}, {"export", Export},       {"create", Create},
    {"set", Set},       {"thumbnail", Thumbnail}, {"journal", Journal},
};

const char* const Description = QT_TRANSLATE_NOOP(
    "SkinTool",
    "Inspects, checks, makes and edits Peltwright skin files (.tws).\n"
    "\n"
    "Commands:\n"
    "  info [--json] FILE...     every field of skins\n"
    "  verify [-r] [--json] FILE|FOLDER...\n"
    "                            OK or the reason, one line per file; for a folder\n"
    "                            its .tws files, with -r those of subfolders too\n"
    "  export FILE.tws OUT       the picture as OUT.bmp or OUT.png\n"
    "  create OUT.tws [fields]   a new skin, as the editor saves it\n"
    "  set FILE.tws [fields]     change the given fields, keep the others\n"
    "  thumbnail [-s SIZE] FILE.tws OUT.png\n"
    "                            a picture for file managers\n"
    "  journal [--json | --finish | --export NAME OUT.tws [--force] | --discard NAME]\n"
    "                            saves cut short by a crash: list, finish, get back\n"
    "\n"
    "Fields, for create and set (see create --help):\n"
    "  --program N               %1\n"
    "  --name T, --version T, --author T, --email T, --icq T\n"
    "                            the texts\n"
    "  --comments T | --comments-file F\n"
    "                            the comments, or those of a UTF-8 file\n"
    "  --transparent BBGGRR      the transparent color, blue first\n"
    "  --picture IMAGE           the picture, its top-left 308 x 90 pixels\n"
    "  --no-journal              a write in place may go on without its journal\n"
    "                            entry\n"
    "\n"
    "A file named - is standard input (info, verify, export, thumbnail, --comments-file,\n"
    "--picture); an OUT named - is standard output (export --format bmp|png, thumbnail).\n"
    "--json prints one JSON object per line for each file (info, verify) or one JSON\n"
    "document (journal), with the same keys whatever the outcome; \"COMMAND --help\" lists\n"
    "them. Every command takes --quiet: failures only.\n"
    "\n"
    "\"COMMAND --help\" describes one command.");

int Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Tool::tr(Description).arg(ProgramChoices()));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument("command", Tool::tr("info, verify, export, create, set, thumbnail or journal."), "COMMAND");
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments))
        return ParseFailed(parser, arguments, QString());
    if (parser.isSet(version)) {
        Print(QStringLiteral("%1 %2\n").arg(QLatin1String(ToolName), QCoreApplication::applicationVersion()));
        return ExitOk;
    }
    if (parser.isSet(help)) {
        Print(parser.helpText() + QLatin1Char('\n') + ExitStatusText() + QLatin1Char('\n'));
        return ExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return UsageFailed(Tool::tr("no command given"));
    const auto command = Commands.find(positional[0]);
    if (command == Commands.end())
        return UsageFailed(Tool::tr("unknown command \"%1\"").arg(positional[0]));
    return command->second(QStringList{arguments[0]} + positional);
}

// Output that did not reach its file (a full disk, a closed pipe) is a failed command,
// with the reason of the first write that failed.
bool StandardOutputWritten()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed && !outputFailure.Failed())
        return true;
    const twFileError failure = outputFailure.Failed() ? outputFailure
                                : !flushed             ? twErrorFromSystem(flushError != 0 ? flushError : EIO)
                                                       : twErrorFromSystem(errno != 0 ? errno : EIO);
    PrintError(Tool::tr("standard output: %1").arg(ReasonText(failure)));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit then fails the write, which leaves the old file alone, instead of
    // ending the program.
    twIgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    InstallTranslations();
    QCoreApplication::setApplicationName(QString::fromLatin1(ToolName));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELTWRIGHT_VERSION));
#ifdef _WIN32
    const QStringList arguments = QCoreApplication::arguments();
#else
    // Not QCoreApplication::arguments(), which takes bytes that are not UTF-8 for U+FFFD.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QtFileName(argv[i]));
#endif
    const int code = Run(arguments);
    if (!StandardOutputWritten() && code == ExitOk)
        return ExitFailed;
    if (errorLost && code == ExitOk)
        return ExitFailed;
    return code;
}
