#include "settings/editorsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <type_traits>

namespace {

#ifndef Q_OS_WIN
constexpr QFile::Permissions PrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OthersMay =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
#endif

// The one place that names the settings to Qt.
std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Peltwright"), QStringLiteral("Peltwright"));
}

const TSetting<QString>& FolderSetting(TRememberedFolder which)
{
    return which == TRememberedFolder::Skin ? SettingKeys::SkinFolder : SettingKeys::PictureFolder;
}

}  // namespace

std::unique_ptr<QSettings> EditorSettings()
{
    std::unique_ptr<QSettings> settings = OpenSettings();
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
            settings = OpenSettings();
    } else if (file.permissions() & OthersMay) {
        QFile::setPermissions(path, PrivateFile);
    }
#endif
    return settings;
}

TEditorSettings::TEditorSettings() : settings_(EditorSettings()) {}

TEditorSettings::~TEditorSettings() = default;

QString TEditorSettings::FileName()
{
    return OpenSettings()->fileName();
}

template <typename T>
T TEditorSettings::Value(const TSetting<T>& setting) const
{
    // As QSettings::value() with a default: the default only for a key not there at all.
    if (!settings_->contains(setting.Key))
        return setting.Default;
    const QVariant stored = settings_->value(setting.Key);
    if constexpr (std::is_same_v<T, std::optional<QPoint>>) {
        if (!stored.canConvert<QPoint>())
            return setting.Default;
        return stored.toPoint();
    } else if constexpr (std::is_same_v<T, QString>) {
        return stored.toString();
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return stored.toStringList();
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return stored.toByteArray();
    } else if constexpr (std::is_same_v<T, int>) {
        return stored.toInt();
    } else {
        static_assert(std::is_same_v<T, bool>, "a setting of a type the settings do not hold");
        return stored.toBool();
    }
}

template <typename T>
void TEditorSettings::SetValue(const TSetting<T>& setting, const T& value)
{
    if constexpr (std::is_same_v<T, std::optional<QPoint>>) {
        if (!value)
            settings_->remove(setting.Key);
        else
            settings_->setValue(setting.Key, *value);
    } else {
        settings_->setValue(setting.Key, QVariant::fromValue(value));
    }
}

template <typename T>
void TEditorSettings::Remove(const TSetting<T>& setting)
{
    settings_->remove(setting.Key);
}

// The types the settings hold.
#define PELTWRIGHT_SETTING_TYPE(T)                                      \
    template T TEditorSettings::Value(const TSetting<T>&) const;        \
    template void TEditorSettings::SetValue(const TSetting<T>&, const T&); \
    template void TEditorSettings::Remove(const TSetting<T>&);
PELTWRIGHT_SETTING_TYPE(QString)
PELTWRIGHT_SETTING_TYPE(QStringList)
PELTWRIGHT_SETTING_TYPE(QByteArray)
PELTWRIGHT_SETTING_TYPE(int)
PELTWRIGHT_SETTING_TYPE(bool)
PELTWRIGHT_SETTING_TYPE(std::optional<QPoint>)
#undef PELTWRIGHT_SETTING_TYPE

QString RememberedFolder(TRememberedFolder which)
{
    const QString folder = TEditorSettings().Value(FolderSetting(which));
    return QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolderOf(TRememberedFolder which, const QString& filePath)
{
    TEditorSettings().SetValue(FolderSetting(which), QFileInfo(filePath).absolutePath());
}

void SaveWindowPlace(const QWidget& window)
{
    // The inside's corner, which is what a restore asks for: a place asked for the frame of a
    // window not yet framed lands on its inner corner under some window managers, so that
    // the window would creep by its frame at every start.
    TEditorSettings().SetValue(SettingKeys::WindowPosition, std::optional<QPoint>(window.geometry().topLeft()));
}

bool RestoreWindowPlace(QWidget& window)
{
    const std::optional<QPoint> saved = TEditorSettings().Value(SettingKeys::WindowPosition);
    if (!saved)
        return false;
    // The window's size is fixed by its contents; only the place is taken, and only where
    // the whole window, frame included, lands on the free area of a screen there now.
    const QRect frame = window.frameGeometry();
    const QRect wanted(*saved + frame.topLeft() - window.geometry().topLeft(), frame.size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(wanted)) {
            window.setGeometry(QRect(*saved, window.size()));
            return true;
        }
    return false;
}
