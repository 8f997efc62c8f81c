// Which folder the gallery shows when the user asks for it.
#pragma once

#include <QString>

class TSkinGallery;

class TGalleryFolder
{
public:
    // `asked` when a folder is asked for; else the one the gallery shows while it is open
    // (`showing`, empty while it is closed), else the folder of the open skin file
    // (`skinFile`), else the folder it showed last (`remembered`), else the home folder.
    static QString Choose(const QString& asked, const QString& showing, const QString& skinFile,
                          const QString& remembered);
    // The same for `gallery` as it is now.
    static QString Choose(const QString& asked, const TSkinGallery& gallery, const QString& skinFile);
};
