// Which part of a picture of any size the toolbar's 308 × 90 picture shows: a part cut out
// of it at its own size (from the top-left or from the middle, moved where the user puts
// it), or the whole picture scaled into the frame, or scaled to cover it.
#pragma once

#include "colorref.h"

#include <QImage>
#include <QPoint>
#include <QSize>

enum class TPlacementMode { TopLeft, Centre, ScaleToFit, ScaleToFill };

// Offset is where the 308 × 90 frame's top-left lies on the placed picture, in its pixels:
// - TopLeft and Centre: on the picture at its own size, so a cut-out's origin. Where the
//   picture is narrower or shorter than the frame it is negative along that side: (-20, 0)
//   puts the picture's left edge 20 pixels into the frame.
// - ScaleToFit and ScaleToFill: on the picture scaled to PlacedPictureSize(), so one step
//   of the offset is one pixel of the toolbar in every mode.
// The two modes of one size differ only in the offset they start from (DefaultOffset);
// a picture of another size placed with the same placement keeps the same offset, clamped.
struct TPicturePlacement
{
    TPlacementMode Mode = TPlacementMode::TopLeft;
    QPoint Offset;

    friend bool operator==(const TPicturePlacement& a, const TPicturePlacement& b)
    {
        return a.Mode == b.Mode && a.Offset == b.Offset;
    }
    friend bool operator!=(const TPicturePlacement& a, const TPicturePlacement& b) { return !(a == b); }
};

// The size of the picture the offset is measured on: `source` itself for TopLeft and
// Centre; scaled, keeping its aspect ratio, to fit inside 308 × 90 (ScaleToFit) or to cover
// it (ScaleToFill), never thinner than one pixel. Empty for an empty source.
QSize PlacedPictureSize(TPlacementMode mode, QSize source);

// (0, 0) for TopLeft; the frame in the middle of the placed picture for the other modes,
// an odd pixel left over going to the right and bottom.
QPoint DefaultOffset(TPlacementMode mode, QSize source);

// `offset` moved into the range the mode allows: along each side, a frame inside the
// placed picture, or a placed picture smaller than the frame inside the frame. Scaled to
// fit, the picture stays in the middle: there is only DefaultOffset.
QPoint ClampedOffset(TPlacementMode mode, QSize source, QPoint offset);

// The toolbar's picture: opaque, 308 × 90, Format_RGB32, the placement's offset clamped
// first. What the picture does not cover is `transparent`. The source's alpha counts for
// nothing, as in a saved skin. Scaling is smooth, but never mixes the transparent colour
// into the others: a pixel comes out exactly `transparent` or as the picture's other pixels
// around it blend, so that the picture's see-through edges grow no fringe on the toolbar.
QImage PlacePicture(const QImage& source, const TPicturePlacement& placement, COLORREF transparent);
