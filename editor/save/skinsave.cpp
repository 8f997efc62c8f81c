#include "save/skinsave.h"

#include "document/skindocument.h"
#include "skinfile.h"
#include "widgets/messageboxes.h"
#include "widgets/userdialogs.h"

#include <QAction>
#include <new>

bool TSkinSave::Write(twJDSkin& skin, const QString& path, TUserDialogs& dialogs, QWidget* parent,
                      const std::function<void()>& beforeWrite, TFileFacts& facts)
{
    // A failure at any step leaves the old file as it was and no partial file behind.
    bool saved = false;
    QString reason;
    TFileResult written;
    try {
        unsigned allows = SaveAllowsNothing;
        if (beforeWrite)
            beforeWrite();
        written = SaveSkinFile(skin, path);
        // Nothing was written: the file stays as it is unless the user knowingly lets the
        // save go on unprotected, or without what it cannot carry over.
        if (written.File.Problem == twFileProblem::NoJournal &&
            dialogs.ShowMessage(parent, TMessageBoxes::WithoutJournalPrompt(path, ReasonText(written))) ==
                QMessageBox::Yes)
            written = SaveSkinFile(skin, path, allows |= SaveWithoutJournal);
        if (written.File.Problem == twFileProblem::AttributesUnreadable &&
            dialogs.ShowMessage(parent, TMessageBoxes::WithoutAttributesPrompt(path, ReasonText(written))) ==
                QMessageBox::Yes)
            written = SaveSkinFile(skin, path, allows |= SaveWithoutUnreadableAttributes);
        saved = written.ok();
        reason = ReasonText(written);
    } catch (const std::bad_alloc&) {
        // The writer keeps its failures, running out of memory too, in its result; what
        // runs before the write or the names and texts around it may still run out.
        saved = false;
        reason = ReasonText(twFileError{twFileProblem::OutOfMemory});
    }
    if (!saved) {
        dialogs.ShowMessage(parent, TMessageBoxes::Error(tr("File write error"), path, reason));
        return false;
    }
    facts = written.Facts;
    return true;
}

QString TSkinSave::SameFile(const TSkinDocument& document)
{
    return document.SkinFileName();
}

void TSkinSave::FollowSameFile(QAction* command, const TSkinDocument& document)
{
    const auto follow = [command, &document] { command->setEnabled(!SameFile(document).isEmpty()); };
    follow();
    QObject::connect(&document, &TSkinDocument::SkinFileNameChanged, command, follow);
}
