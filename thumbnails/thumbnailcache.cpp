#include "thumbnailcache.h"

#include "fileio.h"
#include "fileresult.h"
#include "layername.h"
#ifndef _WIN32
#include "pngencoder.h"
#endif

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QImageReader>
#include <QImageWriter>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <zlib.h>
#endif

namespace {

// The largest cache file read: a 256 × 256 thumbnail takes a fraction of it even stored
// uncompressed, so that a hostile file under a cache name costs little to look at.
constexpr qint64 MaxEntryBytes = 4 * 1024 * 1024;
// And the most memory its picture may take to decode, in megabytes (QImageReader's unit).
constexpr int MaxEntryMegabytes = 1;

// The bytes a path keeps as they are in a file: URI; GLib escapes all others.
bool LeftAsIs(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return true;
    return byte != 0 && std::strchr("!$&'()*+,-./:=@_~", byte) != nullptr;
}

QString EntryName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

// Whether the entry's keys say it was made from the file as it is now.
bool MadeFrom(const QImage& entry, const TThumbnailSource& file)
{
    if (entry.text(QStringLiteral("Thumb::URI")).toUtf8() != ThumbnailUri(file.Path))
        return false;
    bool ok = false;
    const qint64 mtime = entry.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    if (!ok || mtime != file.MTime)
        return false;
    // Other programs may leave the size out.
    const QString sizeKey = QStringLiteral("Thumb::Size");
    if (entry.textKeys().contains(sizeKey)) {
        const qint64 size = entry.text(sizeKey).toLongLong(&ok);
        if (!ok || size != file.Size)
            return false;
    }
    return true;
}

// The file's keys, as the cache's readers look for them.
std::vector<std::pair<QByteArray, QByteArray>> EntryKeys(const TThumbnailSource& file)
{
    std::vector<std::pair<QByteArray, QByteArray>> keys = {
        {"Thumb::URI", ThumbnailUri(file.Path)},
        {"Thumb::MTime", QByteArray::number(static_cast<qlonglong>(file.MTime))}};
    if (file.Size >= 0)
        keys.emplace_back("Thumb::Size", QByteArray::number(static_cast<qlonglong>(file.Size)));
    keys.emplace_back("Software", "Peltwright");
    return keys;
}

#ifndef _WIN32

// The entry's PNG: the picture's pixels and the file's keys right after the header, where
// readers look first, encoded for speed (pngencoder.h). Empty when it cannot be made.
QByteArray EncodedEntry(const QImage& image, const TThumbnailSource& file)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    twThumbnailPixels pixels;
    pixels.Width = argb.width();
    pixels.Height = argb.height();
    pixels.Argb.resize(static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height));
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(pixels.Argb.data() + static_cast<std::size_t>(y) * pixels.Width, argb.constScanLine(y),
                    static_cast<std::size_t>(pixels.Width) * 4);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, value] : EntryKeys(file))
        keys.emplace_back(key.toStdString(), value.toStdString());
    const std::string png = twEncodeThumbnailPng(pixels, keys);
    return QByteArray(png.data(), static_cast<qsizetype>(png.size()));
}

#else

// The PNG checksum (ISO 3309 CRC-32) of the bytes.
quint32 Crc32(const QByteArray& bytes)
{
    return static_cast<quint32>(::crc32(::crc32(0L, Z_NULL, 0),
                                        reinterpret_cast<const Bytef*>(bytes.constData()),
                                        static_cast<uInt>(bytes.size())));
}

void AppendBigEndian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// An uncompressed tEXt chunk: GLib finds the keys only in those, and Qt's writer would make
// zTXt ones of values as long as most URIs.
QByteArray TextChunk(const QByteArray& key, const QByteArray& value)
{
    const QByteArray typeAndData = "tEXt" + key + '\0' + value;
    QByteArray chunk;
    AppendBigEndian(chunk, static_cast<quint32>(typeAndData.size() - 4));
    chunk += typeAndData;
    AppendBigEndian(chunk, Crc32(typeAndData));
    return chunk;
}

// The entry's PNG by Qt's writer, where there is no libdeflate: the picture's pixels,
// without any text of its own, and the file's keys right after the header, where readers
// look first. Empty when it cannot be made.
QByteArray EncodedEntry(const QImage& image, const TThumbnailSource& file)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QImage pixels(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(),
                        QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The fastest of zlib's levels: a folder's thumbnails are written in one go, and the
    // default level spends most of that time for a few kilobytes less.
    writer.setQuality(80);
    // The signature, then IHDR: 4 bytes of length, 4 of type, 13 of data and 4 of CRC.
    constexpr qsizetype HeaderEnd = 8 + 4 + 4 + 13 + 4;
    if (!writer.write(pixels) || bytes.size() < HeaderEnd || bytes.mid(12, 4) != "IHDR")
        return {};
    QByteArray keys;
    for (const auto& [key, value] : EntryKeys(file))
        keys += TextChunk(key, value);
    bytes.insert(HeaderEnd, keys);
    return bytes;
}

#endif

// The whole of the regular file at `path` when it holds at most `limit` bytes, without
// blocking on a FIFO put under the name.
bool ReadSmallFile(const std::string& path, qint64 limit, QByteArray& bytes)
{
    std::string read;
    if (twReadWholeFile(path, limit, read).Failed())
        return false;
    bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
    return true;
}

// Puts the bytes under `path` whole or not at all: a new file of mode 0600 beside it, in
// folders of mode 0700, renamed over it, so that a reader or a second writer never sees
// part of one. Without a journal: an entry is never written in place, where a reader may
// be at it.
twFileError ReplaceFile(const std::string& path, const QByteArray& bytes)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return {twFileProblem::NoSuchFolder};
    if (const twFileError made = twMakeFolders(path.substr(0, slash), 0700); made.Failed())
        return made;
    // Another writer of the same entry (a thread, another program) may put its own in
    // place meanwhile, which the writer refuses to replace unseen: that entry is as good as
    // this one, and the write is made again over it. So it is when another program wrote
    // the old entry just before this one replaced it: this one is in place, whole.
    constexpr int Tries = 5;
    twFileError error;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        error = twWriteWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0600);
        if (error.Problem == twFileProblem::WrittenBeforeReplaced)
            return {};
        if (error.Problem != twFileProblem::ChangedSinceRead)
            break;
    }
    return error;
}

// A write of the cache that failed, on standard error: once for its folder and reason,
// which most likely fail every entry after it the same way, and again once a write to
// that folder went through since.
class TFailuresSaid
{
public:
    void Failed(const QString& path, const QString& reason)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!said_.insert(FolderOf(path) + QLatin1Char('\n') + reason).second)
                return;
        }
        qWarning().noquote() << QCoreApplication::translate("TThumbnailCache", "%1: cannot be written: %2")
                                    .arg(ShownFileName(path), reason);
    }
    void Written(const QString& path)
    {
        const QString folder = FolderOf(path) + QLatin1Char('\n');
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = said_.begin(); it != said_.end();)
            it = it->startsWith(folder) ? said_.erase(it) : std::next(it);
    }

private:
    static QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/'))); }

    std::mutex mutex_;
    std::set<QString> said_;
};

TFailuresSaid& FailuresSaid()
{
    static TFailuresSaid said;
    return said;
}

// The entry at `path` when it is a picture of at most box × box made from the file as it
// is now; a null image otherwise.
QImage ReadEntry(const QString& path, const TThumbnailSource& file, int box)
{
    QByteArray bytes;
    if (path.isEmpty() || !ReadSmallFile(LayerFileName(path), MaxEntryBytes, bytes))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(MaxEntryMegabytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > box || size.height() > box)
        return {};
    QImage entry = reader.read();
    // The keys come from the whole file: some writers put them after the picture.
    if (entry.isNull() || !MadeFrom(entry, file))
        return {};
    return entry;
}

bool WriteEntry(const QString& path, const QImage& image, const TThumbnailSource& file)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = EncodedEntry(image, file);
    if (bytes.isEmpty()) {
        FailuresSaid().Failed(
            path, QCoreApplication::translate("TThumbnailCache", "the picture cannot be made a PNG"));
        return false;
    }
    const twFileError error = ReplaceFile(LayerFileName(path), bytes);
    if (error.Failed()) {
        FailuresSaid().Failed(path, ReasonText(error));
        return false;
    }
    FailuresSaid().Written(path);
    return true;
}

}  // namespace

QByteArray ThumbnailUri(const QString& absolutePath)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const std::string bytes = LayerFileName(absolutePath);
    QByteArray uri("file://");
    uri.reserve(uri.size() + static_cast<qsizetype>(bytes.size()) * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (LeftAsIs(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xF];
        }
    }
    return uri;
}

QString ThumbnailCacheFolder()
{
#ifdef _WIN32
    return {};
#else
    // The variables' bytes, as lossless names: the cache may lie under any name.
    const auto absolute = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && value[0] == '/' ? QtFileName(value) : QString();
    };
    QString folder = absolute("XDG_CACHE_HOME");
    if (folder.isEmpty()) {
        folder = absolute("HOME");
        if (folder.isEmpty())
            return {};
        folder += QStringLiteral("/.cache");
    }
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder == QLatin1String("/"))
        folder.clear();
    return folder + QStringLiteral("/thumbnails");
#endif
}

QString ThumbnailPath(const QByteArray& uri, TThumbnailSize size)
{
    const QString folder = ThumbnailCacheFolder();
    if (folder.isEmpty())
        return {};
    const QString subfolder =
        size == TThumbnailSize::Large ? QStringLiteral("/large/") : QStringLiteral("/normal/");
    return folder + subfolder + EntryName(uri);
}

QString FailedThumbnailPath(const QByteArray& uri)
{
    const QString folder = ThumbnailCacheFolder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/fail/peltwright-" PELTWRIGHT_VERSION "/") + EntryName(uri);
}

QImage ReadCachedThumbnail(const TThumbnailSource& file, TThumbnailSize size)
{
    return ReadEntry(ThumbnailPath(ThumbnailUri(file.Path), size), file, static_cast<int>(size));
}

bool ThumbnailFailed(const TThumbnailSource& file)
{
    return !ReadEntry(FailedThumbnailPath(ThumbnailUri(file.Path)), file, 1).isNull();
}

bool WriteCachedThumbnail(const TThumbnailSource& file, TThumbnailSize size, const QImage& thumbnail)
{
    const int box = static_cast<int>(size);
    if (thumbnail.isNull() || thumbnail.width() > box || thumbnail.height() > box)
        return false;
    return WriteEntry(ThumbnailPath(ThumbnailUri(file.Path), size), thumbnail, file);
}

bool WriteFailedThumbnail(const TThumbnailSource& file)
{
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return WriteEntry(FailedThumbnailPath(ThumbnailUri(file.Path)), mark, file);
}
