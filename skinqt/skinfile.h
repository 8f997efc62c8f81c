// Skin files and pictures by path, as the editor and the command-line tool read and
// write them. Each gives a TFileResult; ReasonText says why one failed.
#pragma once

#include "fileresult.h"
#include "twskin.h"

#include <QFile>
#include <QImage>
#include <QString>

// Opens `file` for reading if it is a regular file: a pipe or a device would block the
// read, waiting for a writer.
TFileResult OpenForReading(QFile& file);

// Reads the skin file at `path` into `skin`. SkinResult is LoadFromStream's result, or
// SkinException when the file cannot be opened (then !opened()).
TFileResult LoadSkinFile(const QString& path, twJDSkin& skin);

// Both write through twSafeFile: a failure at any step leaves an existing file byte for
// byte as it was and no temporary file behind; targets that are not regular files are
// refused before anything is written. SaveSkinFile's SkinResult is SaveToStream's result
// (SkinBadLength for content no reader would take back), or SkinException when the file
// cannot be written. A save that must write the file in place fails with NoJournal when
// its journal entry cannot be written, unless `withoutJournal` allows it.
TFileResult SaveSkinFile(twJDSkin& skin, const QString& path, bool withoutJournal = false);
TFileResult SaveImageFile(const QImage& image, const QString& path, const char* format);
