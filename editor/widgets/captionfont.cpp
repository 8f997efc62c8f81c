/*
 * Picks one font size for a form by trying sizes downward until all captions fit.
 */
#include "widgets/captionfont.h"

#include <QFontMetricsF>
#include <QLabel>

QFont TCaptionFont::Fitting(const QList<TCaption>& captions, QFont base)
{
    for (int pixels = LargestPixels; pixels >= SmallestPixels; --pixels) {
        base.setPixelSize(pixels);
        const QFontMetricsF metrics(base);
        bool fits = true;
        // A caption at x 10, 50 wide, fits a field at 64 but not 63.
        for (const TCaption& caption : captions)
            fits = fits && caption.Label->x() + metrics.horizontalAdvance(caption.Label->text()) + Gap <=
                               caption.FieldStart;
        if (fits)
            break;
    }
    return base;
}
