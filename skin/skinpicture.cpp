#include "skinpicture.h"

#include <algorithm>
#include <new>

twSkinPicture::Pixels twSkinPicture::Allocate(std::int32_t width, std::int32_t height)
{
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (count > Pixels().max_size())
        throw std::bad_alloc();
    return Pixels(static_cast<std::size_t>(count));
}

void twSkinPicture::SetSize(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;

    Pixels resized = Allocate(width, height);
    std::fill(resized.begin(), resized.end(), WhiteColor);
    const std::int32_t keptWidth = std::min(width, width_);
    const std::int32_t keptHeight = std::min(height, height_);
    for (std::int32_t y = 0; keptWidth > 0 && y < keptHeight; ++y)
        std::copy_n(Row(y), keptWidth, resized.data() + static_cast<std::size_t>(y) * width);

    pixels_.swap(resized);
    width_ = width;
    height_ = height;
}

void twSkinPicture::ResizeForOverwrite(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) != pixels_.size()) {
        Pixels resized = Allocate(width, height);
        pixels_.swap(resized);
    }
    width_ = width;
    height_ = height;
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
