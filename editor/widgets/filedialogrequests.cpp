/*
 * Builds the settings of the dialogs that open and save skins and pictures, without showing a
 * dialog. The four makers start from one helper that fills in what they share; InRememberedFolder
 * and WithSkinFile then take such a request by value and return it with a starting place set.
 */
#include "widgets/filedialogrequests.h"

#include "picturefile.h"
#include "settings/settingskeys.h"

#include <QFileInfo>

namespace {

TFileDialogRequest FileDialog(const char* rememberAs, QFileDialog::AcceptMode acceptMode,
                              const QString& filter, const QString& defaultSuffix = QString())
{
    TFileDialogRequest request;
    request.RememberAs = QLatin1String(rememberAs);
    request.AcceptMode = acceptMode;
    // Opening needs a file that exists; saving must also accept a name that is not there yet.
    request.FileMode =
        acceptMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
    request.Filter = filter;
    request.DefaultSuffix = defaultSuffix;
    return request;
}

}  // namespace

TFileDialogRequest TFileDialogRequests::SkinOpen()
{
    return FileDialog(SettingKeys::Dialog::OpenSkin, QFileDialog::AcceptOpen, tr("Tamber Works Skin (*.tws)"), QStringLiteral("tws"));
}

TFileDialogRequest TFileDialogRequests::SkinSave()
{
    return FileDialog(SettingKeys::Dialog::SaveSkin, QFileDialog::AcceptSave, tr("Tamber Works Skin (*.tws)"), QStringLiteral("tws"));
}

TFileDialogRequest TFileDialogRequests::PictureOpen()
{
    TFileDialogRequest request =
        FileDialog(SettingKeys::Dialog::LoadPicture, QFileDialog::AcceptOpen, tr("Bitmaps *.bmp (*.bmp)") + QStringLiteral(";;") + PictureFileFilter());
    // Every picture Load Picture reads shows at first, BMP files among them.
    request.SelectedFilter = PictureFileFilter();
    request.PicturePreview = true;
    return request;
}

TFileDialogRequest TFileDialogRequests::PictureSave()
{
    TFileDialogRequest request =
        FileDialog(SettingKeys::Dialog::SavePicture, QFileDialog::AcceptSave, tr("Bitmaps *.bmp (*.bmp)") + QStringLiteral(";;") + tr("PNG pictures (*.png)"),
                   QStringLiteral("bmp"));
    request.PicturePreview = true;
    return request;
}

TFileDialogRequest TFileDialogRequests::InRememberedFolder(TFileDialogRequest request, TRememberedFolder kind)
{
    const QString folder = RememberedFolder(kind);
    // With no folder remembered, the request keeps the InitialFolder it came with.
    if (!folder.isEmpty())
        request.InitialFolder = folder;
    return request;
}

TFileDialogRequest TFileDialogRequests::WithSkinFile(TFileDialogRequest request, const QString& skinFile)
{
    // A known skin file sets both folder and name: skins/a.tws gives the folder skins and the name
    // a.tws. Without one, only the remembered skin folder is filled in, and FileName stays as it
    // came.
    if (!skinFile.isEmpty()) {
        const QFileInfo file(skinFile);
        request.InitialFolder = file.path();
        request.FileName = file.fileName();
        return request;
    }
    return InRememberedFolder(request, TRememberedFolder::Skin);
}
