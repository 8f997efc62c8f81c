/*
 * Picks a picture format by file name and turns the picture reader's exceptions into a result
 * value.
 */
#include "skintool.h"

#include "picturefile.h"

#include <QFileInfo>

const char* ImageFormatForName(const QString& path)
{
    // Only the part after the last dot counts, in any case: "a.png.BMP" gives "bmp".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    if (suffix == QLatin1String("png"))
        return "png";
    return nullptr;
}

TFileResult LoadPictureFile(const QString& path, QImage& image)
{
    TFileResult result;
    result.Path = path;
    try {
        image = ReadPictureFile(path);
    } catch (const BitmapFileError& failure) {
        result.Detail = failure.Message();
    }
    return result;
}
