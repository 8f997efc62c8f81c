// A skin's picture drawn small, its transparent colour see-through, as a Qt image: the
// drawing of thumbnaildraw.h, which the thumbnailer shares, for the gallery, the cache and
// the tool.
#pragma once

#include "twskin.h"

#include <QImage>

// The skin's picture scaled to fit size × size (at least 1 × 1), in ARGB32; a null image for
// a picture without pixels.
QImage MakeThumbnail(const twJDSkin& skin, int size);
