/*
 * Makes, resizes and takes over the block of words behind a picture. A new block is allocated
 * before any member changes, so a failed allocation leaves the picture as it was.
 */
#include "skinpicture.h"

#include <algorithm>
#include <cstdint>
#include <new>

twSkinPicture::Words twSkinPicture::Allocate(std::int32_t width, std::int32_t height)
{
    // Both sizes must already be clamped to 0 or more. Multiplied in 64 bits the count is exact;
    // in 32 bits 65536 × 65536 would wrap to 0 and pass the check.
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (count > SIZE_MAX / sizeof(COLORREF))
        throw std::bad_alloc();
    return Words(static_cast<std::size_t>(count));
}

void twSkinPicture::SetSize(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;

    Words resized = Allocate(width, height);
    std::fill_n(resized.data(), resized.size(), WhiteColor);
    const std::int32_t keptWidth = std::min(width, width_);
    const std::int32_t keptHeight = std::min(height, height_);
    // Row still uses the old width_ and first_, so the copy must come before the swap.
    for (std::int32_t y = 0; keptWidth > 0 && y < keptHeight; ++y)
        std::copy_n(Row(y), keptWidth, resized.data() + static_cast<std::size_t>(y) * width);

    pixels_.Swap(resized);
    first_ = 0;
    width_ = width;
    height_ = height;
}

void twSkinPicture::ResizeForOverwrite(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An equal count keeps the block and its first_, even when 4 × 6 becomes 8 × 3.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) != Count()) {
        Words resized = Allocate(width, height);
        pixels_.Swap(resized);
        first_ = 0;
    }
    width_ = width;
    height_ = height;
}

void twSkinPicture::Adopt(Words&& block, std::size_t first, std::int32_t width, std::int32_t height)
{
    // No size is checked here: the caller must ensure that `block` holds width × height words from
    // `first` on.
    pixels_ = std::move(block);
    first_ = first;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

COLORREF twSkinPicture::Pixel(std::int32_t x, std::int32_t y) const
{
    return Contains(x, y) ? Row(y)[x] : InvalidColor;
}

void twSkinPicture::SetPixel(std::int32_t x, std::int32_t y, COLORREF color)
{
    if (Contains(x, y))
        Row(y)[x] = color & 0x00FFFFFFu;
}
