// The transparent colour made see-through, as the toolbar shows a skin's picture: the
// editor's views of the toolbar, the placing of a picture and the thumbnails all show it so.
#pragma once

#include "colorref.h"

#include <QImage>

// `count` pixels from `source` into `target` (the same pixels or others): a pixel of the
// transparent colour becomes see-through (0), every other pixel opaque with its own
// colour. The colour's top byte counts for nothing, the pixel's does: only an opaque
// pixel is of the colour. A 32-bit picture narrowed from a wider one with alpha can hold
// its alpha there (Qt leaves it in the top byte of Format_RGB32), and such a pixel stays.
void KnockOutRow(const QRgb* source, int count, COLORREF transparent, QRgb* target);

// The whole picture so, its alpha counting for nothing (each pixel taken as opaque), in
// Format_ARGB32; every pixel see-through or opaque, so that it reads the same taken as
// premultiplied.
QImage KnockedOut(const QImage& picture, COLORREF transparent);
