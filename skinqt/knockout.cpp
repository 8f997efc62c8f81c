/*
 * Makes one colour of a picture see-through, a row at a time or over a whole converted copy.
 */
#include "knockout.h"

#include "skinimage.h"

void KnockOutRow(const QRgb* source, int count, COLORREF transparent, QRgb* target)
{
    const QRgb seeThrough = RgbFromColorRef(transparent);
    for (int x = 0; x < count; ++x)
        target[x] = source[x] == seeThrough ? 0 : source[x] | 0xFF000000u;
}

QImage KnockedOut(const QImage& picture, COLORREF transparent)
{
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // KnockOutRow compares whole pixels, alpha included: left at 0x80112233, a pixel would not
        // match 0xFF112233.
        for (int x = 0; x < shown.width(); ++x)
            line[x] |= 0xFF000000u;
        KnockOutRow(line, shown.width(), transparent, line);
    }
    return shown;
}
