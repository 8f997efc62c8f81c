// Reading the editor's picture from any picture file Qt reads here, BMP checked byte by
// byte first, and writing it as BMP or PNG.
#pragma once

#include "fileresult.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QIODevice;

// The most pixels a picture may have: 8192 × 4096, or 128 MiB at 32 bits a pixel, so
// that the picture, a converted copy and the skin made from it stay far below 1 GiB.
constexpr qint64 MaxPicturePixels = qint64(32) * 1024 * 1024;

// The limit as the editor's help and its error say it: "at most 32 M pixels" (a number of
// pixels without the "M" where it is no whole number of 1,048,576).
QString PixelLimitText(qint64 maxPixels = MaxPicturePixels);

// The most scans a JPEG may have. Each scan of a progressive JPEG is a pass over the whole
// picture; encoders write about 10, and a file of thousands would take minutes to load.
constexpr qint64 MaxJpegScans = 64;

// A picture file that cannot be opened, read or created gives a TFileResult whose Heading
// is a fixed start: "Cannot open file <path>", "Stream read error", "Bitmap image is not
// valid", "Picture is too large" or "Cannot create file <path>"; ReasonText says which file
// and why (after a failure to open or create, the file layer's reason; otherwise Detail,
// which names the file). PictureFailureText is both, "<heading>: <reason>", meant to be
// shown to the user as it is.
QString PictureFailureText(const TFileResult& result);

// The picture of the file at `path`, at the file's size, whatever format it has among
// PictureFileSuffixes(); a file that starts with "BM" is a BMP whatever its name. The
// width and height are checked against MaxPicturePixels from the file's header before
// pixel memory is taken. At most 32 bits a pixel: a picture decoded wider (a 16-bit PNG)
// comes as Format_RGB32, narrowed where it was decoded, so that a load never holds more
// than the decoded picture. A failure leaves `image` alone; its PictureFailureText is:
//   "Cannot open file <path>: <reason>"
//   "Stream read error: <path> is cut short" (or the system's reason)
//   "Bitmap image is not valid: <path> is not a picture Peltwright can read" (or what
//   is wrong with it)
//   "Picture is too large: <path> is <width> × <height> pixels (at most 32 M pixels)"
TFileResult ReadPictureFile(const QString& path, QImage& image);

// The same from an open device that can seek (a regular file or a buffer); `name` stands
// for the path in messages. `maxPixels` is MaxPicturePixels but for the fuzz target,
// which keeps its pictures small to run fast.
TFileResult ReadPicture(QIODevice& device, const QString& name, QImage& image,
                        qint64 maxPixels = MaxPicturePixels);

// Only BMP files: anything else is "Bitmap image is not valid: <name> is not a BMP picture".
TFileResult ReadBitmap(QIODevice& device, const QString& name, QImage& image,
                       qint64 maxPixels = MaxPicturePixels);

// The suffixes of the picture files ReadPictureFile reads, lower case and sorted, "bmp"
// first; and an open dialog's filter of them all, "All pictures (*.bmp *.gif …)".
QStringList PictureFileSuffixes();
QString PictureFileFilter();

// Writes the whole image at `path` as PNG when the path ends in ".png" (any case), as BMP
// otherwise, replacing an old file only once the new one is complete. A failure's
// PictureFailureText is "Cannot create file <path>: <reason>".
TFileResult SavePictureFile(const QImage& image, const QString& path);
