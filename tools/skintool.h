// The file work behind peltwright-skin: reading skins with the reader's full verdict,
// writing skins and images so that a failure leaves an existing file untouched,
// loading pictures and drawing thumbnails.
#pragma once

#include "fileresult.h"
#include "twskin.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

// A skin file as the tool reads it: the read's outcome, and the fields it gave.
struct SkinFileReport
{
    TFileResult read;  // read.opened() false when the file could not be opened
    std::unique_ptr<twJDSkin> skin = std::make_unique<twJDSkin>();
    // True when every field holds the file's value: a result of 0, or a -3 that came
    // from the checksum alone and not from content that does not fit its length.
    bool takenApart = false;
    std::uint32_t computedChecksum = 0;

    bool ok() const { return read.ok(); }
    bool checksumMismatch() const { return read.SkinResult == SkinCorrupt && takenApart; }
    // "OK", or why the file is refused.
    QString verdict() const;
};

SkinFileReport ReadSkinFile(const QString& path);
// The report of a read another call made into `skin`.
SkinFileReport ReportOf(const TFileResult& read, std::unique_ptr<twJDSkin> skin);

// "bmp" or "png" from the name's extension, nullptr for anything else.
const char* ImageFormatForName(const QString& path);

// A picture in any format the picture loader reads (BMP recognised by its content); a
// failure's words, with the file's name, in Detail.
TFileResult LoadPictureFile(const QString& path, QImage& image);

// The skin's picture scaled to fit size × size, its transparent colour see-through.
QImage MakeThumbnail(const twJDSkin& skin, int size);

const char* ProgramName(std::int32_t programId);

// "0x" and eight upper-case hex digits, as checksums are shown.
QString Hex32(std::uint32_t value);
