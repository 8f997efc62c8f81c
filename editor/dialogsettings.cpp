// The settings the window's file dialogs are shown with, before the current file is filled in.
#include "mainunit.h"

#include "picturefile.h"
#include "settings/settingskeys.h"

// Dialog settings: an open dialog takes only an existing file; a save dialog asks before
// it replaces one.

namespace {

TFileDialogRequest FileDialog(const char* rememberAs, QFileDialog::AcceptMode acceptMode,
                              const QString& filter, const QString& defaultSuffix = QString())
{
    TFileDialogRequest request;
    request.RememberAs = QLatin1String(rememberAs);
    request.AcceptMode = acceptMode;
    request.FileMode =
        acceptMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
    request.Filter = filter;
    request.DefaultSuffix = defaultSuffix;
    return request;
}

}  // namespace

TFileDialogRequest TForm1::SkinOpenDialog()
{
    return FileDialog(SettingKeys::Dialog::OpenSkin, QFileDialog::AcceptOpen, tr("Tamber Works Skin (*.tws)"), QStringLiteral("tws"));
}

TFileDialogRequest TForm1::SkinSaveDialog()
{
    return FileDialog(SettingKeys::Dialog::SaveSkin, QFileDialog::AcceptSave, tr("Tamber Works Skin (*.tws)"), QStringLiteral("tws"));
}

TFileDialogRequest TForm1::PictureOpenDialog()
{
    TFileDialogRequest request =
        FileDialog(SettingKeys::Dialog::LoadPicture, QFileDialog::AcceptOpen, tr("Bitmaps *.bmp (*.bmp)") + QStringLiteral(";;") + PictureFileFilter());
    // Every picture Load Picture reads shows at first, BMP files among them.
    request.SelectedFilter = PictureFileFilter();
    request.PicturePreview = true;
    return request;
}

TFileDialogRequest TForm1::PictureSaveDialog()
{
    TFileDialogRequest request =
        FileDialog(SettingKeys::Dialog::SavePicture, QFileDialog::AcceptSave, tr("Bitmaps *.bmp (*.bmp)") + QStringLiteral(";;") + tr("PNG pictures (*.png)"),
                   QStringLiteral("bmp"));
    request.PicturePreview = true;
    return request;
}
