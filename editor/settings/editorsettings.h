// Where the editor keeps what it remembers between starts: the recent skins, the folders
// of the last skin and the last picture, and the window's place. The platform's usual
// per-user settings (on Linux ~/.config/Peltwright/Peltwright.conf).
#pragma once

#include <QString>
#include <memory>

class QSettings;
class QWidget;

std::unique_ptr<QSettings> EditorSettings();

// The folder a skin or a picture came from or went to last; empty before the first.
enum class TRememberedFolder { Skin, Picture };
QString RememberedFolder(TRememberedFolder which);
void RememberFolderOf(TRememberedFolder which, const QString& filePath);

// The window's place as it was closed (its size is fixed by its contents).
void SaveWindowPlace(const QWidget& window);
// Moves `window` where it was last closed; false when nothing is remembered or that
// place is on no screen now.
bool RestoreWindowPlace(QWidget& window);
