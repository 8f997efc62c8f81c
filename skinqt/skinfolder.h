// The skin files of a folder: every regular file whose name ends in .tws in any letter
// case, optionally through its subfolders, as lossless names (layername.h). Each folder's
// files come first, in the byte order of their names as the system gives them (UTF-8 on
// Windows, so the order of code points there), then each subfolder's, recursively, the
// subfolders in the same order.
#pragma once

#include "fileerror.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TSkinFolderListing {
    QStringList Files;     // the folder as given joined with each name (and subfolder),
                           // sorted by name within each folder
    twFileError Error;     // the folder itself could not be read
    QStringList Unreadable;  // subfolders that could not be read (with recursive)
    QList<twFileError> UnreadableErrors;  // why, one for each of Unreadable
    QStringList Folders;   // every folder read: the folder, then its subfolders (recursive)
    // Names that end in .tws of links that lead nowhere: not among Files, and no file to
    // read, yet a checker says so of each.
    QStringList NotFiles;
    QList<qsizetype> NotFilesBefore;  // for each, the index in Files of what follows it
    bool Stopped = false;  // `stop` said so before the walk was done
};

// Symbolic links to files are listed; links to folders are not followed, so that a loop
// of links cannot make the walk endless. The folder itself may be a link. Names are joined
// with '/' (on Windows with '\\' when the folder is written with backslashes alone), and
// with nothing more after a folder that ends in a separator.
// `stop`, when given, is asked before each folder: true ends the walk with what it has.
TSkinFolderListing ListSkinFolder(const QString& folder, bool recursive,
                                  const std::function<bool()>& stop = {});
