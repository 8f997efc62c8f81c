// The skin's picture: 24-bit colour per pixel, addressed as (x, y) from the top left.
#pragma once

#include "colorref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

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

    // Words made without being set, for a load that fills them itself; copies copy them.
    class Words
    {
    public:
        Words() = default;
        explicit Words(std::size_t count) : words_(new COLORREF[count]), count_(count) {}
        Words(const Words& other) : Words(other.count_) { std::copy_n(other.data(), count_, data()); }
        Words(Words&& other) noexcept { Swap(other); }
        Words& operator=(Words other) noexcept
        {
            Swap(other);
            return *this;
        }
        void Swap(Words& other) noexcept
        {
            std::swap(words_, other.words_);
            std::swap(count_, other.count_);
        }

        COLORREF* data() { return words_.get(); }
        const COLORREF* data() const { return words_.get(); }
        std::size_t size() const { return count_; }

    private:
        std::unique_ptr<COLORREF[]> words_;
        std::size_t count_ = 0;
    };

    // Takes over `block`, whose words from `first` on are the width × height pixels (top
    // bytes zero), so that a load can keep the pixels where it read them.
    void Adopt(Words&& block, std::size_t first, std::int32_t width, std::int32_t height);

    // InvalidColor outside the picture.
    COLORREF Pixel(std::int32_t x, std::int32_t y) const;
    // Keeps the low 24 bits; a point outside the picture is ignored.
    void SetPixel(std::int32_t x, std::int32_t y, COLORREF color);

    // Row y, Width() words; y must lie inside. Writers keep the top byte zero.
    const COLORREF* Row(std::int32_t y) const
    {
        return pixels_.data() + first_ + static_cast<std::size_t>(y) * width_;
    }
    COLORREF* Row(std::int32_t y) { return pixels_.data() + first_ + static_cast<std::size_t>(y) * width_; }

    friend bool operator==(const twSkinPicture& a, const twSkinPicture& b)
    {
        return a.width_ == b.width_ && a.height_ == b.height_ &&
               std::equal(a.Row(0), a.Row(0) + a.Count(), b.Row(0));
    }

private:
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    std::size_t Count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    static Words Allocate(std::int32_t width, std::int32_t height);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    Words pixels_;
    std::size_t first_ = 0;  // the word of pixels_ where row 0 starts
};
