/*
 * Tries the possible folders in order and returns the first that is not empty; the overload for a
 * live gallery gathers them from the window and passes them on.
 */
#include "gallery/galleryfolder.h"

#include "gallery/skingallery.h"

#include <QDir>
#include <QFileInfo>

QString TGalleryFolder::Choose(const QString& asked, const QString& showing, const QString& skinFile,
                               const QString& remembered)
{
    if (!asked.isEmpty())
        return asked;
    if (!showing.isEmpty())
        return showing;
    if (!skinFile.isEmpty())
        return QFileInfo(skinFile).absolutePath();
    if (!remembered.isEmpty())
        return remembered;
    return QDir::homePath();
}

QString TGalleryFolder::Choose(const QString& asked, const TSkinGallery& gallery, const QString& skinFile)
{
    // Tested here already, so that the remembered folder is looked up only when needed.
    if (!asked.isEmpty())
        return asked;
    return Choose(asked, gallery.isVisible() ? gallery.Folder() : QString(), skinFile, TSkinGallery::RememberedFolder());
}
