// A skin's picture drawn small, its transparent colour see-through: the one drawing behind
// the gallery, the desktop's thumbnail cache and the thumbnailer. Standard C++ only, so that
// the thumbnailer draws without Qt exactly what the gallery caches.
#pragma once

#include "twskin.h"

#include <cstdint>
#include <vector>

// Pixels as 0xAARRGGBB words, alpha not premultiplied (Qt's ARGB32), row after row from the
// top; a pixel of alpha 0 is 0.
struct twThumbnailPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Argb;
};

// The size of a width × height picture scaled to fit size × size with its aspect ratio,
// at least 1 × 1; { 0, 0 } for a picture without pixels.
void twThumbnailSize(std::int32_t width, std::int32_t height, int size, int& thumbnailWidth,
                     int& thumbnailHeight);

// The skin's picture scaled to fit size × size (size at least 1): each pixel the mean of the
// part of the picture it covers, weighted by how much of each picture pixel it covers, a
// see-through pixel adding its share to the transparency and nothing to the colour. Empty
// (0 × 0) for a picture without pixels. Throws std::bad_alloc when out of memory.
twThumbnailPixels twDrawThumbnail(const twJDSkin& skin, int size);
