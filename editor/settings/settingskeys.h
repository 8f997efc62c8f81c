// Every value the editor keeps in its settings, each written down once: the key it is
// stored under, its type and what it reads as while nothing is stored. The names are
// those of the settings files already on users' disks: a renamed key forgets what the
// user had. TEditorSettings (editorsettings.h) reads and writes them.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// One value of the settings: `Key` as stored, read as `Default` while none is.
template <typename T> struct TSetting
{
    QString Key;
    T Default{};
};

namespace SettingKeys {

// The folders of the last skin and the last picture opened or saved.
inline const TSetting<QString> SkinFolder{QStringLiteral("Folders/Skin")};
inline const TSetting<QString> PictureFolder{QStringLiteral("Folders/Picture")};
// Where the main window was closed (the corner of its inside; earlier versions kept its
// frame's, a few pixels off, read as it is); nothing before the first close. A value that
// is no place reads as nothing.
inline const TSetting<std::optional<QPoint>> WindowPosition{QStringLiteral("Window/Position")};
// Skin ▸ Open Recent, newest first.
inline const TSetting<QStringList> RecentSkins{QStringLiteral("RecentSkins")};

// The skin gallery: the folder it showed, the folders typed or chosen before, the order
// (the index of its sort box), whether it looks into subfolders, and its window.
inline const TSetting<QString> GalleryFolder{QStringLiteral("Gallery/Folder")};
inline const TSetting<QStringList> GalleryRecentFolders{QStringLiteral("Gallery/RecentFolders")};
inline const TSetting<int> GallerySort{QStringLiteral("Gallery/Sort"), 0};
inline const TSetting<bool> GallerySubfolders{QStringLiteral("Gallery/Subfolders"), false};
inline const TSetting<QByteArray> GalleryGeometry{QStringLiteral("Gallery/Geometry")};

// The toolbar preview's background (-1: none chosen yet) and zoom (0: none chosen yet).
inline const TSetting<int> PreviewBackground{QStringLiteral("Preview/Background"), -1};
inline const TSetting<int> PreviewZoom{QStringLiteral("Preview/Zoom"), 0};

// The names under which the main window's file dialogs keep their size and layout
// (TFileDialogRequest::RememberAs).
namespace Dialog {
inline constexpr char OpenSkin[] = "OpenSkin";
inline constexpr char SaveSkin[] = "SaveSkin";
inline constexpr char LoadPicture[] = "LoadPicture";
inline constexpr char SavePicture[] = "SavePicture";
}  // namespace Dialog

// A file dialog's size (QDialog::saveGeometry) and its layout (QFileDialog::saveState),
// under the name it is remembered as.
inline TSetting<QByteArray> FileDialogGeometry(const QString& rememberAs)
{
    return {QStringLiteral("FileDialogs/%1/Geometry").arg(rememberAs)};
}
inline TSetting<QByteArray> FileDialogState(const QString& rememberAs)
{
    return {QStringLiteral("FileDialogs/%1/State").arg(rememberAs)};
}

}  // namespace SettingKeys
