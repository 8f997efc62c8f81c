// Thumbnails as PNG files, made for speed: one filter for every row and the fastest level of
// libdeflate. Built for Linux only (there is no libdeflate for the Windows build, which keeps
// Qt's writer), where the desktop's thumbnail cache lives. Standard C++ only.
#pragma once

#include "thumbnaildraw.h"

#include <string>
#include <utility>
#include <vector>

// The pixels as an 8-bit RGBA PNG with the keys as tEXt chunks right after the header, before
// the picture (GLib reads a thumbnail's keys only there). Keys are 1 to 79 Latin-1
// characters without NUL, values without NUL. Empty when the pixels or a key cannot be
// written so, or memory runs out.
std::string twEncodeThumbnailPng(const twThumbnailPixels& pixels,
                                 const std::vector<std::pair<std::string, std::string>>& keys);
