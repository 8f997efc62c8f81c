#include "userdialogs.h"

#include "skinimage.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QPushButton>

bool TStandardUserDialogs::GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(request.AcceptMode);
    dialog.setFileMode(request.FileMode);
    dialog.setOptions(request.Options);
    dialog.setNameFilter(request.Filter);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.InitialFolder.isEmpty())
        dialog.setDirectory(request.InitialFolder);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    path = files.first();
    return true;
}

bool TStandardUserDialogs::ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen)
{
    const QColor color = QColorDialog::getColor(QColor(RgbFromColorRef(initial)), parent);
    if (!color.isValid())
        return false;
    chosen = ColorRefFromRgb(color.rgb());
    return true;
}

QMessageBox::StandardButton TStandardUserDialogs::ShowMessage(QWidget* parent, const TMessageRequest& request)
{
    QMessageBox box(request.Icon, request.Title, request.Text, request.Buttons, parent);
    box.setDefaultButton(request.DefaultButton);
    box.setEscapeButton(request.EscapeButton);
    box.setInformativeText(request.InformativeText);
    box.exec();
    // A box closed by its title bar reports no button; that counts as the escape button.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : request.EscapeButton;
}

int TStandardUserDialogs::ShowModal(QDialog& dialog)
{
    return dialog.exec();
}

void TStandardUserDialogs::OpenUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

TMessageRequest ExceptionMessage(const std::exception& error)
{
    TMessageRequest request;
    request.Text = QString::fromUtf8(error.what());
    return request;
}

TMessageRequest UnknownExceptionMessage()
{
    return TMessageRequest();
}
