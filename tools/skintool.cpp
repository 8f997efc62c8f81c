/*
 * Picks a picture format from the file name alone.
 */
#include "skintool.h"

#include <QFileInfo>

const char* ImageFormatForName(const QString& path)
{
    // Only the last extension counts, in either case: "a.png.BMP" gives "bmp".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    if (suffix == QLatin1String("png"))
        return "png";
    return nullptr;
}
