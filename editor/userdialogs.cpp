/*
 * Turns plain request structs into modal Qt dialogs and hands the user's answer back through
 * return values and output parameters. Each dialog or message box lives only for the call that
 * runs it. The helpers that build message requests show nothing themselves; the file dialog and
 * the web page opener pass such requests to ShowMessage, which runs a QMessageBox subclass that
 * keeps its informative text selectable when asked to.
 */
#include "userdialogs.h"

#include "picturefiledialog.h"
#include "skinimage.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

bool TStandardUserDialogs::GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path)
{
    // The unique_ptr destroys the dialog on every way out, so repeated calls do not pile up
    // dialogs as children of the parent.
    std::unique_ptr<QFileDialog> owned = request.PicturePreview ? std::make_unique<TPictureFileDialog>(parent)
                                                                : std::make_unique<QFileDialog>(parent);
    QFileDialog& dialog = *owned;
    dialog.setAcceptMode(request.AcceptMode);
    dialog.setFileMode(request.FileMode);
    // The request's options are added to those already set, so an empty set changes nothing.
    dialog.setOptions(dialog.options() | request.Options);
    dialog.setNameFilters(request.Filter.split(QStringLiteral(";;")));
    if (!request.SelectedFilter.isEmpty())
        dialog.selectNameFilter(request.SelectedFilter);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.DefaultSuffix.isEmpty()) {
        // A name typed without an extension takes the one of the filter chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // A filter without a plain extension, such as "All files (*)", gives an empty suffix,
            // and the one set before stays in force.
            const QString suffix = FilterSuffix(filter);
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        });
    }
    if (!request.InitialFolder.isEmpty())
        dialog.setDirectory(request.InitialFolder);
    // FileName is a name part only, so the folder it belongs to is set first.
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    // Each round reopens the same dialog, so the user goes on from there after the warning. Saving
    // /a/b/x.png without a folder /a/b shows the box and loops; cancelling then returns false with
    // that refused path still in `path`, so callers may use `path` only after true.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return false;
        path = files.first();
        // Qt's own dialog lets a save go to a folder that is not there.
        const QString folder = QFileInfo(path).absolutePath();
        if (request.AcceptMode != QFileDialog::AcceptSave || QFileInfo(folder).isDir())
            return true;
        TMessageRequest missing;
        missing.Icon = QMessageBox::Warning;
        missing.Text = QCoreApplication::translate("TUserDialogs", "The folder does not exist.");
        missing.InformativeText = QDir::toNativeSeparators(folder);
        ShowMessage(&dialog, missing);
    }
}

QString FilterSuffix(const QString& filter)
{
    // Captures the letters and digits after the first "(*.": "JPEG (*.jpg *.jpeg)" gives "jpg" and
    // "(*.tar.gz)" gives "tar".
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool TStandardUserDialogs::ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen)
{
    const QColor color = QColorDialog::getColor(QColor(RgbFromColorRef(initial)), parent);
    // Cancelling yields an invalid colour, and `chosen` is then left untouched.
    if (!color.isValid())
        return false;
    chosen = ColorRefFromRgb(color.rgb());
    return true;
}

namespace {

// A message box whose informative text the user can select and copy, by mouse or by keys
// (Tab reaches it). The box gives its labels the style's interaction again whenever the
// style changes, so the text is made copyable again each time it shows.
class TMessageBox : public QMessageBox
{
public:
    TMessageBox(const TMessageRequest& request, QWidget* parent)
        : QMessageBox(request.Icon, request.Title, request.Text, request.Buttons, parent),
          copyable_(request.CopyableInformativeText)
    {
        setDefaultButton(request.DefaultButton);
        setEscapeButton(request.EscapeButton);
        setInformativeText(request.InformativeText);
        MakeCopyable();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        MakeCopyable();
    }

    void changeEvent(QEvent* event) override
    {
        // The base class goes first, since its handling resets the labels' interaction flags and
        // would undo ours.
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            MakeCopyable();
    }

private:
    void MakeCopyable()
    {
        if (!copyable_ || informativeText().isEmpty())
            return;
        for (QLabel* label : findChildren<QLabel*>()) {
            // QMessageBox gives no access to its informative label, so it is found by its text.
            if (label->text() != informativeText())
                continue;
            // Plain text keeps characters such as < and & in a path or address from being read as
            // markup.
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            label->setFocusPolicy(Qt::StrongFocus);
        }
    }

    bool copyable_;
};

}  // namespace

QMessageBox::StandardButton TStandardUserDialogs::ShowMessage(QWidget* parent, const TMessageRequest& request)
{
    TMessageBox box(request, parent);
    box.exec();
    // A box closed by its title bar reports no button; that counts as the escape button.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : request.EscapeButton;
}

int TStandardUserDialogs::ShowModal(QDialog& dialog)
{
    return dialog.exec();
}

void TStandardUserDialogs::OpenUrl(QWidget* parent, const QUrl& url)
{
    // Success means only that the desktop took the request; a page that fails to load later shows
    // no box.
    if (!QDesktopServices::openUrl(url))
        ShowMessage(parent, UnopenedUrlMessage(url));
}

TMessageRequest UnopenedUrlMessage(const QUrl& url)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = QCoreApplication::translate("TStandardUserDialogs", "The web page could not be opened.");
    // toDisplayString leaves out any password in the address, so the text shown can differ from
    // the URL tried.
    request.InformativeText = url.toDisplayString();
    request.CopyableInformativeText = true;
    return request;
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
