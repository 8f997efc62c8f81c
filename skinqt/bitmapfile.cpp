#include "bitmapfile.h"

QImage LoadBitmapFile(const QString& path)
{
    QImage image;
    if (!image.load(path, "BMP"))
        throw BitmapFileError(QStringLiteral("Bitmap image is not valid"));
    return image;
}

void SaveBitmapFile(const QImage& image, const QString& path)
{
    if (!image.save(path, "BMP"))
        throw BitmapFileError(QStringLiteral("Cannot create file %1").arg(path));
}
