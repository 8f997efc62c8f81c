// The skin's picture: 24-bit colour per pixel, addressed as (x, y) from the top left.
#pragma once

#include "colorref.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Pixels are kept as COLORREF words whose top byte is always zero, one row after
// another from the top, so that the file's pixel block maps onto them directly.
class twSkinPicture
{
public:
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // Resizing keeps the pixels that still lie inside at their places and makes every
    // new pixel white. Negative sizes count as 0. Throws std::bad_alloc when the
    // picture cannot be made.
    void SetWidth(std::int32_t width) { SetSize(width, height_); }
    void SetHeight(std::int32_t height) { SetSize(width_, height); }
    void SetSize(std::int32_t width, std::int32_t height);
    // Resizing for a reader that is about to write every pixel: the pixels are left
    // unset. Negative sizes count as 0; throws std::bad_alloc like SetSize, and then
    // leaves the picture as it was.
    void ResizeForOverwrite(std::int32_t width, std::int32_t height);

    // InvalidColor outside the picture.
    COLORREF Pixel(std::int32_t x, std::int32_t y) const;
    // Keeps the low 24 bits; a point outside the picture is ignored.
    void SetPixel(std::int32_t x, std::int32_t y, COLORREF color);

    // Row y, Width() words; y must lie inside. Writers keep the top byte zero.
    const COLORREF* Row(std::int32_t y) const
    {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    COLORREF* Row(std::int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

    friend bool operator==(const twSkinPicture& a, const twSkinPicture& b)
    {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    // Makes a new element without setting it, so that a load does not write each
    // pixel twice.
    template <typename T> struct UnsetAllocator : std::allocator<T>
    {
        template <typename U> struct rebind
        {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <typename U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <typename U, typename... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using Pixels = std::vector<COLORREF, UnsetAllocator<COLORREF>>;

    static Pixels Allocate(std::int32_t width, std::int32_t height);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    Pixels pixels_;
};
