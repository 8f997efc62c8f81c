// A skin file read with the reader's full verdict: what peltwright-skin verify prints and
// what the gallery shows for a file, in the same words.
#pragma once

#include "fileresult.h"
#include "twskin.h"

#include <QDataStream>
#include <QString>
#include <cstdint>
#include <memory>

// What a verdict says, apart from its words, so that it can be kept and shown later in the
// language of the moment: the read's outcome and, for a checksum mismatch, both checksums.
struct TSkinVerdict : TFileOutcome {
    bool ChecksumMismatch = false;
    std::uint32_t StoredChecksum = 0;
    std::uint32_t ComputedChecksum = 0;

    // "OK", or why the file is refused.
    QString Text() const;
};

// A verdict as the gallery's facts cache keeps it: the outcome's problem, system error and
// lost old content, result code, load problem and detail, then the mismatch and both
// checksums, in the stream's own version. A record whose problem or load problem no
// version of this program has written sets the stream's status to ReadCorruptData.
QDataStream& operator<<(QDataStream& out, const TSkinVerdict& verdict);
QDataStream& operator>>(QDataStream& in, TSkinVerdict& verdict);

struct SkinFileReport
{
    TFileResult read;  // read.opened() false when the file could not be opened
    std::unique_ptr<twJDSkin> skin = std::make_unique<twJDSkin>();
    // True when every field holds the file's value: a result of 0, or a -3 that came
    // from the checksum alone and not from content that does not fit its length.
    bool takenApart = false;
    std::uint32_t computedChecksum = 0;
    // Where the skin's bytes end in the file (the length prefix and the content it names)
    // when the content was taken apart; -1 otherwise. Readers ignore any bytes after it.
    qint64 contentEnd = -1;

    bool ok() const { return read.ok(); }
    bool checksumMismatch() const { return read.SkinResult == SkinCorrupt && takenApart; }
    // The file goes on past contentEnd.
    bool bytesPastContent() const { return contentEnd >= 0 && read.Facts.Identity.Size > contentEnd; }
    TSkinVerdict Verdict() const;
    // "OK", or why the file is refused: Verdict().Text().
    QString verdict() const { return Verdict().Text(); }
};

// Reads only the skin's bytes: the length prefix, the content it names (at most
// MaxContentSize) and, for a file the reader refuses, the four bytes that tell another
// kind of file; never the rest of a larger file. So read.Facts has the file's identity
// but no checksum.
SkinFileReport ReadSkinFileReport(const QString& path);
// The report of a read another call made into `skin`.
SkinFileReport ReportOf(const TFileResult& read, std::unique_ptr<twJDSkin> skin);

// "0x" and eight upper-case hex digits, as checksums are shown.
QString Hex32(std::uint32_t value);
