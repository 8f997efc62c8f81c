// A file shown in its folder: selected in the desktop's file manager where one answers on
// the session bus (org.freedesktop.FileManager1), else its folder opened as a link opens;
// where neither can be done, the box that says so.
#pragma once

#include "widgets/userdialogs.h"

#include <QString>
#include <QUrl>
#include <functional>

enum class TFolderShown { FileSelected, FolderOpened, Nothing };

using TShowFileItem = std::function<bool(const QUrl& file)>;
using TOpenFolder = std::function<bool(const QUrl& folder)>;

// The file manager selected the file in its folder (false: none answered in time).
bool FileManagerShowsItem(const QUrl& file);

TFolderShown ShowFileInFolder(const QString& file, const TShowFileItem& showItem = FileManagerShowsItem,
                              const TOpenFolder& openFolder = nullptr);

// The box for a file whose folder could not be shown, with the folder to copy.
TMessageRequest UnshownFolderMessage(const QString& file);
