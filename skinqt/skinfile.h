// Skin files and pictures by path, as the editor and the command-line tool read and
// write them. Every `error` is a short lowercase reason without the path ("permission
// denied", "disk full", "is not a regular file", "checksum does not match"), for messages
// of the form "<file>: <reason>".
#pragma once

#include "twskin.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>

// Opens `file` for reading if it is a regular file: a pipe or a device would block the
// read, waiting for a writer. False with `error` set ("is a directory", "is not a regular
// file", "no such file", "permission denied"...) otherwise.
bool OpenForReading(QFile& file, QString* error = nullptr);

// Reads the skin file at `path` into `skin`. Returns LoadFromStream's result, or
// SkinException when the file cannot be opened; `opened` tells the two SkinException
// apart. On any failure `error` says why: why it cannot be opened, or the reader's
// LoadProblemText ("file too short", "checksum does not match"...).
std::int32_t LoadSkinFile(const QString& path, twJDSkin& skin, QString* error = nullptr,
                          bool* opened = nullptr);

// Both write through twSafeFile: a failure at any step leaves an existing file byte for
// byte as it was and no temporary file behind; targets that are not regular files are
// refused before anything is written. SaveSkinFile returns SaveToStream's result
// (SkinBadLength, "too large", for content no reader would take back), or SkinException
// when the file cannot be written; SaveImageFile returns false. `error` says why.
std::int32_t SaveSkinFile(twJDSkin& skin, const QString& path, QString* error = nullptr);
bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error = nullptr);
