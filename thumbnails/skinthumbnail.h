// A skin's picture drawn small, its transparent colour see-through: the one drawing behind
// the desktop's thumbnails, the thumbnail cache and the gallery.
#pragma once

#include "twskin.h"

#include <QImage>

// The skin's picture scaled to fit size × size (at least 1 × 1), in ARGB32.
QImage MakeThumbnail(const twJDSkin& skin, int size);
