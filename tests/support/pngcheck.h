// PNG files checked as a second reader sees them: chunk by chunk, each CRC checked with
// zlib, and decoded by libpng.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// A PNG file's chunks, each one's type and data; `failure` names the first fault found:
// a bad signature, a chunk cut short, or a CRC that does not match its type and data.
struct TPngChunks {
    QList<QPair<QByteArray, QByteArray>> chunks;
    QString failure;
};
TPngChunks ChunksOf(const QByteArray& png);

// The PNG decoded by libpng, as ARGB32; a null image when libpng refuses it.
QImage DecodedByLibpng(const QByteArray& png);
