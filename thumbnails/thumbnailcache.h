// The desktop's shared thumbnail cache, laid out as file managers on freedesktop desktops
// keep it: $XDG_CACHE_HOME/thumbnails (else ~/.cache/thumbnails), normal/ for 128 and large/
// for 256 pixels, each thumbnail a PNG named by the MD5 of its file's URI, holding
// Thumb::URI, Thumb::MTime and Thumb::Size; fail/peltwright-VERSION/ marks the files that
// cannot be drawn. File managers and image viewers read what we write, and we read theirs.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

enum class TThumbnailSize { Normal = 128, Large = 256 };

// The file a thumbnail stands for, as stat() gave it when it was looked at.
struct TThumbnailSource {
    QString Path;                // absolute, a lossless name (layername.h)
    std::int64_t MTime = 0;      // the modification time in whole seconds since the epoch
    std::int64_t Size = -1;
};

// file:// and the path's bytes escaped exactly as GLib's g_filename_to_uri escapes them,
// which names the cache's files (Qt's QUrl leaves [ ] ; and others as they are).
QByteArray ThumbnailUri(const QString& absolutePath);
// The cache's folder; empty when neither XDG_CACHE_HOME nor HOME gives an absolute path.
QString ThumbnailCacheFolder();
// Where the thumbnail of the file with `uri` lies, for a size or in our fail/ folder.
QString ThumbnailPath(const QByteArray& uri, TThumbnailSize size);
QString FailedThumbnailPath(const QByteArray& uri);

// The cached thumbnail of the file when its URI, MTime and (when given) Size match the
// file; a null image when there is none or it is stale.
QImage ReadCachedThumbnail(const TThumbnailSource& file, TThumbnailSize size);
// Whether the fail/ folder says the file, as it is, cannot be drawn.
bool ThumbnailFailed(const TThumbnailSource& file);

// Write the thumbnail, or the fail/ mark, atomically (a new file renamed into place) with
// mode 0600 in folders of mode 0700, without syncing: the cache can be made again. False
// when it could not be written; nothing half-written is ever left under the final name.
bool WriteCachedThumbnail(const TThumbnailSource& file, TThumbnailSize size, const QImage& thumbnail);
bool WriteFailedThumbnail(const TThumbnailSource& file);
