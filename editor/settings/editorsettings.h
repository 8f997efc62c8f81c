// Where the editor keeps what it remembers between starts: the recent skins, the folders
// of the last skin and the last picture, the window's place, the gallery's, the preview's
// and the file dialogs' choices. The platform's usual per-user settings (on Linux
// ~/.config/Peltwright/Peltwright.conf); the values and their keys are in settingskeys.h.
#pragma once

#include "settings/settingskeys.h"

#include <QString>
#include <memory>

class QSettings;
class QWidget;

// The settings, open for the reads and writes of a moment; what was set is written when
// it goes. The program reads and writes only through this, one value of SettingKeys at a
// time.
class TEditorSettings
{
public:
    TEditorSettings();
    ~TEditorSettings();
    TEditorSettings(const TEditorSettings&) = delete;
    TEditorSettings& operator=(const TEditorSettings&) = delete;

    // What is stored under the setting's key, as its type; its default when nothing is.
    template <typename T>
    T Value(const TSetting<T>& setting) const;
    template <typename T>
    void SetValue(const TSetting<T>& setting, const T& value);
    // Nothing stored: the setting reads as its default again.
    template <typename T>
    void Remove(const TSetting<T>& setting);

    // The settings file (on Windows, the registry key), as the editor opens it; asking
    // makes no file.
    static QString FileName();

private:
    std::unique_ptr<QSettings> settings_;
};

// The settings as Qt holds them, the file made the user's alone first. TEditorSettings
// reads and writes through it; tests clear it and plant values with it.
std::unique_ptr<QSettings> EditorSettings();

// The folder a skin or a picture came from or went to last; empty before the first.
enum class TRememberedFolder { Skin, Picture };
QString RememberedFolder(TRememberedFolder which);
void RememberFolderOf(TRememberedFolder which, const QString& filePath);

// The window's place as it was closed (its size is fixed by its contents): the corner of
// its inside, which a restore asks for again, so that it comes back where it was at every
// start.
void SaveWindowPlace(const QWidget& window);
// Moves `window` where it was last closed; false when nothing is remembered or that
// place is on no screen now. A place kept by earlier versions (the frame's corner) is taken
// as it is.
bool RestoreWindowPlace(QWidget& window);
