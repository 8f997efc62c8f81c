#include "editorsettings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const char* FolderKey(TRememberedFolder which)
{
    return which == TRememberedFolder::Skin ? "Folders/Skin" : "Folders/Picture";
}

}  // namespace

std::unique_ptr<QSettings> EditorSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Peltwright"), QStringLiteral("Peltwright"));
}

QString RememberedFolder(TRememberedFolder which)
{
    const QString folder = EditorSettings()->value(QLatin1String(FolderKey(which))).toString();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolderOf(TRememberedFolder which, const QString& filePath)
{
    EditorSettings()->setValue(QLatin1String(FolderKey(which)), QFileInfo(filePath).absolutePath());
}

void SaveWindowPlace(const QWidget& window)
{
    EditorSettings()->setValue(QStringLiteral("Window/Position"), window.pos());
}

bool RestoreWindowPlace(QWidget& window)
{
    const QVariant saved = EditorSettings()->value(QStringLiteral("Window/Position"));
    if (!saved.canConvert<QPoint>())
        return false;
    // The window's size is fixed by its contents; only the place is taken, and only where
    // the whole window, frame included, lands on the free area of a screen there now.
    const QRect wanted(saved.toPoint(), window.frameGeometry().size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(wanted)) {
            window.move(wanted.topLeft());
            return true;
        }
    return false;
}
