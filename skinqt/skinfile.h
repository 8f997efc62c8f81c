// Skin files and pictures by path, as the editor and the command-line tool read and
// write them. Each gives a TFileResult; ReasonText says why one failed.
#pragma once

#include "fileresult.h"
#include "twskin.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <functional>

// Opens `file` for reading if it is a regular file: a pipe or a device would block the
// read, waiting for a writer.
TFileResult OpenForReading(QFile& file);

// Reads the skin file at `path` into `skin`. SkinResult is LoadFromStream's result, or
// SkinException when the file cannot be opened (then !opened()). Facts: the file as it
// was opened (Read) and the SHA-256 of all of its bytes, those after the skin too, read
// once; the checksum is empty when they could not all be read.
TFileResult LoadSkinFile(const QString& path, twJDSkin& skin);
// The facts of the file at `path` as LoadSkinFile gives them, read whole without taking it
// as a skin; not Known() when it cannot be opened as a regular file or read to its end.
TFileFacts ReadFileFacts(const QString& path);

// Both write through twSafeFile: a failure at any step leaves an existing file byte for
// byte as it was and no temporary file behind; targets that are not regular files are
// refused before anything is written. SaveSkinFile's SkinResult is SaveToStream's result
// (SkinBadLength for content no reader would take back), or SkinException when the file
// cannot be written. A save that must write the file in place fails with NoJournal when
// its journal entry cannot be written, and one that replaces a file with extended
// attributes this user cannot read fails with AttributesUnreadable, each unless `allows`
// lets it go on: only where the user chose so, knowing the reason. A skin written gives
// Facts: the SHA-256 of the bytes written and the file as it is once in place.
enum TSaveAllows : unsigned {
    SaveAllowsNothing = 0,
    SaveWithoutJournal = 1,
    SaveWithoutUnreadableAttributes = 2,
};
TFileResult SaveSkinFile(twJDSkin& skin, const QString& path, unsigned allows = SaveAllowsNothing);

// Reads the skin file at `path` into `skin`, lets `change` change it and writes it back,
// all under the file's lock, so that two programs changing one file both have their way.
// A read that fails gives LoadSkinFile's result and writes nothing; so does a file that a
// program which takes no lock wrote or replaced meanwhile (ChangedSinceRead): its change
// is never written over.
TFileResult ChangeSkinFile(const QString& path, twJDSkin& skin, const std::function<void(twJDSkin&)>& change,
                           unsigned allows = SaveAllowsNothing);
TFileResult SaveImageFile(const QImage& image, const QString& path, const char* format);
