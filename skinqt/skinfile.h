// Skin files and pictures by path, as the editor and the command-line tool read and
// write them.
#pragma once

#include "twskin.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>

// Opens `file` for reading if it is a regular file: a pipe or a device would block the
// read, waiting for a writer. False with `error` set ("is a directory", "is not a regular
// file", or the system's reason) otherwise.
bool OpenForReading(QFile& file, QString* error = nullptr);

// Reads the skin file at `path` into `skin`. Returns LoadFromStream's result, or
// SkinException with `error` set when the file cannot be opened.
std::int32_t LoadSkinFile(const QString& path, twJDSkin& skin, QString* error = nullptr);

// Both write through QSaveFile without a direct-write fallback: the target is replaced
// only once the whole file is written, so a failure at any step leaves an existing file as
// it was and no temporary file behind. SaveSkinFile returns SaveToStream's result, or
// SkinException when the file cannot be created or committed; SaveImageFile returns
// false. `error` says why.
std::int32_t SaveSkinFile(twJDSkin& skin, const QString& path, QString* error = nullptr);
bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error = nullptr);
