#include "pictureplacement.h"

#include "knockout.h"
#include "savedskin.h"
#include "skinimage.h"

#include <QRgba64>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int FrameWidth = SavedPictureWidth;
constexpr int FrameHeight = SavedPictureHeight;
// Scaled to cover the frame, a picture of one pixel's height and millions of pixels' width
// would be longer than an int can say; it stops there, which no one can see.
constexpr qint64 LongestPlacedSide = qint64(1) << 30;

// side × to / from, rounded, at least 1.
int ScaledSide(qint64 side, qint64 to, qint64 from)
{
    return static_cast<int>(std::clamp((2 * side * to + from) / (2 * from), qint64(1), LongestPlacedSide));
}

int ClampedAxis(int offset, int placed, int frame)
{
    return std::clamp(offset, std::min(0, placed - frame), std::max(0, placed - frame));
}

// Where source column or row `at` begins on the placed picture, of `placed` pixels for
// the source's `side`.
qint64 PlacedAt(qint64 at, qint64 placed, qint64 side)
{
    return (2 * at * placed + side) / (2 * side);
}

// The pixels of the transparent colour see-through, the others opaque, with 16 bits a
// channel: a smooth scale then keeps a colour beside see-through pixels exact to the bit
// when its alpha is taken back out, which 8 bits do not. A picture to be made many times
// smaller is first averaged over blocks of `across` × `down` pixels, each row as it is
// knocked out, so that a large one is scaled in a fraction of the time.
QImage KnockedOutBlocks(const QImage& rgb, QRect part, COLORREF transparent, int across, int down)
{
    const int width = (part.width() + across - 1) / across, height = (part.height() + down - 1) / down;
    QImage image(width, height, QImage::Format_RGBA64_Premultiplied);
    std::vector<quint64> sums(static_cast<std::size_t>(width) * 4);
    std::vector<QRgb> shown(static_cast<std::size_t>(part.width()));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int firstRow = y * down, rows = std::min(down, part.height() - firstRow);
        for (int row = firstRow; row < firstRow + rows; ++row) {
            KnockOutRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(part.top() + row)) + part.left(),
                        part.width(), transparent, shown.data());
            quint64* sum = sums.data();
            for (int x = 0, inBlock = 0; x < part.width(); ++x) {
                // Premultiplied already: a see-through pixel adds nothing.
                sum[0] += qRed(shown[x]) * 257u;
                sum[1] += qGreen(shown[x]) * 257u;
                sum[2] += qBlue(shown[x]) * 257u;
                sum[3] += qAlpha(shown[x]) * 257u;
                if (++inBlock == across) {
                    inBlock = 0;
                    sum += 4;
                }
            }
        }
        auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint64 count = quint64(std::min(across, part.width() - x * across)) * rows;
            const quint64* sum = &sums[static_cast<std::size_t>(x) * 4];
            const auto mean = [count](quint64 total) { return quint16((total + count / 2) / count); };
            line[x] = QRgba64::fromRgba64(mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3]));
        }
    }
    return image;
}

// A cut-out at the picture's own size.
void PutPart(QImage& frame, const QImage& source, QPoint offset)
{
    const QRect part = QRect(offset, frame.size()) & source.rect();
    if (part.isEmpty())
        return;
    const QImage rgb = source.copy(part).convertToFormat(QImage::Format_RGB32);
    const QPoint at = part.topLeft() - offset;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(frame.scanLine(at.y() + y)) + at.x(), rgb.constScanLine(y),
                    static_cast<std::size_t>(rgb.width()) * sizeof(QRgb));
}

// The source scaled to `placed`, of which only the part under the frame is scaled: a
// picture that covers the frame may be scaled far larger than the frame.
void PutScaled(QImage& frame, const QImage& source, QSize placed, QPoint offset, COLORREF transparent)
{
    const qint64 width = source.width(), height = source.height();
    // The source's columns and rows under the frame, with two more on each side for the
    // smoothing to draw from.
    const qint64 left = std::max<qint64>(0, qint64(std::max(offset.x(), 0)) * width / placed.width() - 2);
    const qint64 right = std::min<qint64>(
        width, ((qint64(offset.x()) + FrameWidth) * width + placed.width() - 1) / placed.width() + 2);
    const qint64 top = std::max<qint64>(0, qint64(std::max(offset.y(), 0)) * height / placed.height() - 2);
    const qint64 bottom = std::min<qint64>(
        height, ((qint64(offset.y()) + FrameHeight) * height + placed.height() - 1) / placed.height() + 2);
    if (right <= left || bottom <= top)
        return;
    const qint64 placedLeft = PlacedAt(left, placed.width(), width);
    const qint64 placedTop = PlacedAt(top, placed.height(), height);
    const int scaledWidth = static_cast<int>(PlacedAt(right, placed.width(), width) - placedLeft);
    const int scaledHeight = static_cast<int>(PlacedAt(bottom, placed.height(), height) - placedTop);
    if (scaledWidth <= 0 || scaledHeight <= 0)
        return;

    const QRect part(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top));
    // Read in place where the picture is 32-bit already; only the part converted otherwise.
    const bool inPlace = source.format() == QImage::Format_RGB32;
    const QImage rgb = inPlace ? source : source.copy(part).convertToFormat(QImage::Format_RGB32);
    const QImage scaled =
        KnockedOutBlocks(rgb, inPlace ? part : rgb.rect(), transparent, std::max(1, part.width() / scaledWidth),
                         std::max(1, part.height() / scaledHeight))
            .scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA64_Premultiplied);

    // Where the scaled part's top-left lies in the frame.
    const QPoint at(static_cast<int>(placedLeft - offset.x()), static_cast<int>(placedTop - offset.y()));
    const QRect covered = QRect(at, scaled.size()) & frame.rect();
    const QRgb knockedOut = RgbFromColorRef(transparent);
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(scaled.constScanLine(y - at.y()));
        auto* target = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = covered.left(); x <= covered.right(); ++x) {
            // Mostly see-through is see-through; the rest is the colour the picture's own
            // pixels blend to, with no part of the transparent colour in it.
            const QRgba64 pixel = line[x - at.x()];
            target[x] =
                pixel.alpha() < 0x8000 ? knockedOut : pixel.unpremultiplied().toArgb32() | 0xFF000000u;
        }
    }
}

}  // namespace

QSize PlacedPictureSize(TPlacementMode mode, QSize source)
{
    if (source.isEmpty())
        return QSize();
    if (mode == TPlacementMode::TopLeft || mode == TPlacementMode::Centre)
        return source;
    const qint64 width = source.width(), height = source.height();
    // Wider than the frame for its height: width / height >= 308 / 90.
    const bool wider = width * FrameHeight >= height * FrameWidth;
    const bool fullWidth = (mode == TPlacementMode::ScaleToFit) == wider;
    if (fullWidth)
        return QSize(FrameWidth, ScaledSide(height, FrameWidth, width));
    return QSize(ScaledSide(width, FrameHeight, height), FrameHeight);
}

QPoint DefaultOffset(TPlacementMode mode, QSize source)
{
    if (mode == TPlacementMode::TopLeft || source.isEmpty())
        return QPoint();
    const QSize placed = PlacedPictureSize(mode, source);
    return QPoint((placed.width() - FrameWidth) / 2, (placed.height() - FrameHeight) / 2);
}

QPoint ClampedOffset(TPlacementMode mode, QSize source, QPoint offset)
{
    if (source.isEmpty())
        return QPoint();
    if (mode == TPlacementMode::ScaleToFit)
        return DefaultOffset(mode, source);
    const QSize placed = PlacedPictureSize(mode, source);
    return QPoint(ClampedAxis(offset.x(), placed.width(), FrameWidth),
                  ClampedAxis(offset.y(), placed.height(), FrameHeight));
}

QImage PlacePicture(const QImage& source, const TPicturePlacement& placement, COLORREF transparent)
{
    QImage frame(FrameWidth, FrameHeight, QImage::Format_RGB32);
    frame.fill(RgbFromColorRef(transparent));
    if (source.isNull() || source.size().isEmpty())
        return frame;
    const QPoint offset = ClampedOffset(placement.Mode, source.size(), placement.Offset);
    switch (placement.Mode) {
    case TPlacementMode::TopLeft:
    case TPlacementMode::Centre:
        PutPart(frame, source, offset);
        break;
    case TPlacementMode::ScaleToFit:
    case TPlacementMode::ScaleToFill:
        PutScaled(frame, source, PlacedPictureSize(placement.Mode, source.size()), offset, transparent);
        break;
    }
    return frame;
}
