// How the main window's file dialogs are set up: an open dialog takes only an existing
// file, a save dialog asks before it replaces one, and each starts where the user last
// was with its kind of file.
#pragma once

#include "settings/editorsettings.h"
#include "widgets/userdialogs.h"

#include <QCoreApplication>
#include <QString>

class TFileDialogRequests
{
    Q_DECLARE_TR_FUNCTIONS(TFileDialogRequests)

public:
    // The settings of the four dialogs, before the current file is filled in.
    static TFileDialogRequest SkinOpen();
    static TFileDialogRequest SkinSave();
    static TFileDialogRequest PictureOpen();
    static TFileDialogRequest PictureSave();

    // The dialog starts in the folder last used for `kind` of file, once there is one.
    static TFileDialogRequest InRememberedFolder(TFileDialogRequest request, TRememberedFolder kind);
    // A skin dialog starts at the skin file being edited, else in the last skin folder.
    static TFileDialogRequest WithSkinFile(TFileDialogRequest request, const QString& skinFile);
};
