#include "pngencoder.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// libdeflate's level 1, its fastest that compresses (0 only stores): thumbnails are written
// a folder at a time, and higher levels cost far more time than the bytes they save.
constexpr int CompressionLevel = 1;

struct TCompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor for each thread that writes: making one costs more than compressing a
// thumbnail.
libdeflate_compressor* Compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
        libdeflate_alloc_compressor(CompressionLevel));
    return compressor.get();
}

void AppendBigEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk: its length, type and data, and the CRC of type and data.
void AppendChunk(std::string& png, const char (&type)[5], const std::string& data)
{
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.append(type, 4);
    png += data;
    AppendBigEndian(png, libdeflate_crc32(0, png.data() + typeAt, 4 + data.size()));
}

bool KeyFits(const std::string& key)
{
    return !key.empty() && key.size() <= 79 && key.find('\0') == std::string::npos;
}

}  // namespace

std::string twEncodeThumbnailPng(const twThumbnailPixels& pixels,
                                 const std::vector<std::pair<std::string, std::string>>& keys)
try {
    const auto width = static_cast<std::size_t>(pixels.Width);
    const auto height = static_cast<std::size_t>(pixels.Height);
    // A PNG's sides are 1 to 2³¹ - 1; a thumbnail's far smaller.
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Width > 65535 || pixels.Height > 65535 ||
        pixels.Argb.size() != width * height)
        return {};
    for (const auto& [key, value] : keys)
        if (!KeyFits(key) || value.find('\0') != std::string::npos)
            return {};
    libdeflate_compressor* compressor = Compressor();
    if (!compressor)
        return {};

    // Each row: the filter byte, then each byte less the one of the pixel on its left (the
    // SUB filter), which suits drawings and photographs alike at no cost to choose.
    const std::size_t rowBytes = 1 + width * 4;
    std::string filtered(rowBytes * height, '\0');
    for (std::size_t y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<unsigned char*>(&filtered[y * rowBytes]);
        *out++ = 1;
        const std::uint32_t* row = pixels.Argb.data() + y * width;
        std::uint32_t left = 0;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            *out++ = static_cast<unsigned char>((pixel >> 16) - (left >> 16));
            *out++ = static_cast<unsigned char>((pixel >> 8) - (left >> 8));
            *out++ = static_cast<unsigned char>(pixel - left);
            *out++ = static_cast<unsigned char>((pixel >> 24) - (left >> 24));
            left = pixel;
        }
    }
    std::string compressed(libdeflate_zlib_compress_bound(compressor, filtered.size()), '\0');
    const std::size_t compressedSize = libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                                                compressed.data(), compressed.size());
    if (compressedSize == 0)
        return {};
    compressed.resize(compressedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a sample, RGBA, deflate, adaptive filtering (the only method), no interlace.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    for (const auto& [key, value] : keys)
        AppendChunk(png, "tEXt", key + '\0' + value);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", std::string());
    return png;
} catch (const std::bad_alloc&) {
    return {};
}
