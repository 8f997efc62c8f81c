// Everything the main window asks of the user or hands to the desktop goes through
// TUserDialogs: file names, colours, answers, error boxes, modal boxes and web pages.
// The program uses TStandardUserDialogs; tests put in their own answers.
#pragma once

#include "colorref.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <exception>

class QDialog;
class QWidget;

// The caption of every message box and of the application.
inline const QString ApplicationTitle = QStringLiteral("Peltwright");

// How a file dialog is to be set up.
struct TFileDialogRequest
{
    QFileDialog::AcceptMode AcceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode FileMode = QFileDialog::ExistingFile;  // ExistingFile: the file must exist
    QFileDialog::Options Options;  // no DontConfirmOverwrite: a save asks before replacing a file
    QString Filter;                // as Qt spells it: "Description (*.ext)", several joined by ";;"
    QString SelectedFilter;        // the one of them chosen when the dialog opens; empty: the first
    QString DefaultSuffix;         // appended to a name typed without one; empty for none
    QString InitialFolder;         // empty: where the platform's dialog starts by default
    QString FileName;              // name part only; empty for none
    bool PicturePreview = false;   // shows the picture under the cursor beside the list
    // The name under which the dialog's size and layout are kept from one showing to the
    // next, also across starts; empty: it opens at its default size each time.
    QString RememberAs;
};

// How a message box is to be set up.
struct TMessageRequest
{
    QMessageBox::Icon Icon = QMessageBox::Critical;
    QString Title = ApplicationTitle;
    QString Text;
    QString InformativeText;  // shown below Text: which file, and why
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::Ok;
    QMessageBox::StandardButton EscapeButton = QMessageBox::Ok;
    bool CopyableInformativeText = false;  // the user can select and copy it, by mouse or keys
};

class TUserDialogs
{
public:
    virtual ~TUserDialogs() = default;

    // The chosen path in `path`; false when the user cancelled.
    virtual bool GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path) = 0;
    // The chosen colour in `chosen`; false when the user cancelled.
    virtual bool ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen) = 0;
    // The button that ended the box; the escape button when it was closed otherwise.
    virtual QMessageBox::StandardButton ShowMessage(QWidget* parent, const TMessageRequest& request) = 0;
    // Shows an existing dialog modally and gives its result.
    virtual int ShowModal(QDialog& dialog) = 0;
    // Hands the address to the desktop's browser; where the desktop cannot open it, says
    // so in a box over `parent` that shows the address to copy.
    virtual void OpenUrl(QWidget* parent, const QUrl& url) = 0;
    // Shows the file in its folder on the desktop; where that cannot be done, says so in a
    // box over `parent` that shows the folder to copy.
    virtual void ShowInFolder(QWidget* parent, const QString& file) = 0;
};

class TStandardUserDialogs : public TUserDialogs
{
public:
    bool GetFileName(QWidget* parent, const TFileDialogRequest& request, QString& path) override;
    bool ChooseColor(QWidget* parent, COLORREF initial, COLORREF& chosen) override;
    QMessageBox::StandardButton ShowMessage(QWidget* parent, const TMessageRequest& request) override;
    int ShowModal(QDialog& dialog) override;
    void OpenUrl(QWidget* parent, const QUrl& url) override;
    void ShowInFolder(QWidget* parent, const QString& file) override;
};

// The box that says a web page could not be opened, with its address to copy.
TMessageRequest UnopenedUrlMessage(const QUrl& url);

// The extension of a filter's first pattern: "png" for "PNG pictures (*.png)".
QString FilterSuffix(const QString& filter);

// The application's standard display of an exception: its message, the error icon and OK.
// Anything not derived from std::exception is shown with an empty message.
TMessageRequest ExceptionMessage(const std::exception& error);
TMessageRequest UnknownExceptionMessage();

// Runs `work`, showing whatever exception leaves it through the standard display, so
// that an exception never crosses a signal or the event loop.
template <class Work> void RunGuarded(TUserDialogs& dialogs, QWidget* parent, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        dialogs.ShowMessage(parent, ExceptionMessage(error));
    } catch (...) {
        dialogs.ShowMessage(parent, UnknownExceptionMessage());
    }
}
