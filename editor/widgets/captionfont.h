// The font of a form laid out in pixels: the platform's font at a pixel size that lets
// every caption end a little before the control beside it.
#pragma once

#include <QFont>
#include <QList>

class QLabel;

class TCaptionFont
{
public:
    // The least room, in pixels, between the end of a caption's text and its field.
    static constexpr int Gap = 4;
    static constexpr int LargestPixels = 11;
    static constexpr int SmallestPixels = 9;

    // A caption and where the control beside it begins.
    struct TCaption
    {
        const QLabel* Label;
        int FieldStart;
    };

    // `base` at LargestPixels, or the largest size down to SmallestPixels at which every
    // caption ends Gap pixels before its field (a caption that ends right at its field
    // reads as run into it); SmallestPixels when none fits.
    static QFont Fitting(const QList<TCaption>& captions, QFont base);
};
