#include "settings/editorsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

#ifndef Q_OS_WIN
constexpr QFile::Permissions PrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OthersMay =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
#endif

const char* FolderKey(TRememberedFolder which)
{
    return which == TRememberedFolder::Skin ? "Folders/Skin" : "Folders/Picture";
}

}  // namespace

std::unique_ptr<QSettings> EditorSettings()
{
    const auto open = [] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Peltwright"), QStringLiteral("Peltwright"));
    };
    std::unique_ptr<QSettings> settings = open();
#ifndef Q_OS_WIN
    // The settings name the user's skins and their folders: the file is the user's alone.
    // QSettings (Qt 6.4) writes it through a QSaveFile, whose new file takes the mode of the
    // file it replaces, and makes a missing one 0666 less the umask. So the file is made
    // 0600, empty, before QSettings first looks at it, and one that an earlier version left
    // readable to others is made so once; every write after keeps that mode. (On Windows
    // the settings are in the user's part of the registry.)
    const QString path = settings->fileName();
    const QFileInfo file(path);
    if (!file.exists()) {
        QDir().mkpath(file.path());
        if (QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly, PrivateFile))
            settings = open();
    } else if (file.permissions() & OthersMay) {
        QFile::setPermissions(path, PrivateFile);
    }
#endif
    return settings;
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
