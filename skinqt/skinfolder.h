// The skin files of a folder: every regular file whose name ends in .tws in any letter
// case, optionally through its subfolders, as lossless names (layername.h).
#pragma once

#include "fileerror.h"

#include <QString>
#include <QStringList>

struct TSkinFolderListing {
    QStringList Files;     // the folder as given joined with each name (and subfolder),
                           // sorted by name within each folder
    twFileError Error;     // the folder itself could not be read
    QStringList Unreadable;  // subfolders that could not be read (with recursive)
};

// Symbolic links to files are listed; links to folders are not followed, so that a loop
// of links cannot make the walk endless.
TSkinFolderListing ListSkinFolder(const QString& folder, bool recursive);
