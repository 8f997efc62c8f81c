/*
 * Fills in the requests for message boxes and shows none itself: each method returns a
 * TMessageRequest for the caller to show. What a method leaves unset keeps the struct's defaults,
 * which make an error box with only OK.
 */
#include "widgets/messageboxes.h"

#include "fileresult.h"
#include "picturefile.h"

#include <QDir>

TMessageRequest TMessageBoxes::Error(const QString& text, const QString& path, const QString& reason)
{
    TMessageRequest request;
    request.Text = text;
    const QString file = QDir::toNativeSeparators(path);
    // For "/a/b.tws" and "disk full" this gives "/a/b.tws: disk full"; without a reason the path
    // stands alone, with no trailing colon.
    request.InformativeText = reason.isEmpty() ? file : file + QStringLiteral(": ") + reason;
    return request;
}

TMessageRequest TMessageBoxes::PictureFailure(const TFileResult& result)
{
    TMessageRequest request;
    request.Text = PictureFailureText(result);
    return request;
}

TMessageRequest TMessageBoxes::SavePrompt(const QString& text)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Question;
    request.Text = text;
    request.Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    request.DefaultButton = QMessageBox::Yes;
    // Closing the box must not count as No, which would go on without saving.
    request.EscapeButton = QMessageBox::Cancel;
    return request;
}

TMessageRequest TMessageBoxes::WithoutJournalPrompt(const QString& path, const QString& reason)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = tr("Save without protection against a crash?");
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%2" within the file's name would be replaced by the reason.
    request.InformativeText =
        tr("%1\n%2.\n\nIf the editor or the computer stops during this save, the file may be left "
           "broken. No: keep the file as it is.")
            .arg(QDir::toNativeSeparators(path), reason);
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    // Enter and Escape both give No, so the riskier save takes a deliberate Yes.
    request.EscapeButton = QMessageBox::No;
    return request;
}

TMessageRequest TMessageBoxes::WithoutAttributesPrompt(const QString& path, const QString& reason)
{
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = tr("Save without the file's extended attributes?");
    // A single arg call here too, so that percent signs in the path stay as they are.
    request.InformativeText = tr("%1\n%2.\n\nThe saved file will not have them. No: keep the file as it is.")
                                  .arg(QDir::toNativeSeparators(path), reason);
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    request.EscapeButton = QMessageBox::No;
    return request;
}
