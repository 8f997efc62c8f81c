/*
 * Keeps the short messages of the BMP functions on top of the general picture reader and writer.
 */
#include "bitmapfile.h"

#include "skinfile.h"

#include <QDir>

QImage LoadBitmapFile(const QString& path)
{
    try {
        return ReadPictureFile(path);
    } catch (const BitmapFileError& error) {
        // The message's opening words decide; any other error is thrown anew from Text() alone.
        if (error.Text().startsWith(QStringLiteral("Picture is too large")))
            throw;
        throw BitmapFileError(error.Text());
    }
}

void SaveBitmapFile(const QImage& image, const QString& path)
{
    if (!SaveImageFile(image, path, "bmp").ok())
        throw BitmapFileError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}
