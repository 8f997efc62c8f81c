/*
 * Leads the user through the copies left behind, one decision at a time. Offer() lists them, shows
 * the dialog, hands the choice to TRecoveryCopies and turns the outcome into a message, another
 * round or the end. The parent and dialogs it is given are kept, so that a copy found stuck later,
 * reported by signal, can still be told.
 */
#include "recovery/recoveryoffer.h"

#include "recovery/recoverycopies.h"
#include "recovery/recoverydialog.h"
#include "widgets/userdialogs.h"

#include <QMessageBox>

// `copies` is not owned and must stay alive while Offer() can be called. Until SetMessages() has
// run, a RecoveredCopyStuck signal is dropped without a message.
TRecoveryOffer::TRecoveryOffer(TRecoveryCopies* copies, QObject* parent) : QObject(parent), copies_(copies)
{
    connect(copies_, &TRecoveryCopies::RecoveredCopyStuck, this, &TRecoveryOffer::TellStuck);
}

// The parent is held in a QPointer and turns null if the widget goes; `dialogs` is held by plain
// address, so it must outlive the last message.
void TRecoveryOffer::SetMessages(QWidget* parent, TUserDialogs& dialogs)
{
    messagesIn_ = parent;
    messagesWith_ = &dialogs;
}

void TRecoveryOffer::TellStuck(const QString& failure)
{
    if (failure.isEmpty() || !messagesWith_)
        return;
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    request.Text = tr("A copy of unsaved edits cannot be removed");
    request.InformativeText = tr("%1\nThe next start offers it again.").arg(failure);
    messagesWith_->ShowMessage(messagesIn_, request);
}

// Uses messagesWith_ unchecked, so SetMessages() must have run; Offer() calls it first. Distrust
// of the folder comes before that of single copies, which are then not listed.
void TRecoveryOffer::TellUntrusted()
{
    const TRecoveryCopies::TDistrust untold = copies_->TakeUntoldDistrust();
    TMessageRequest request;
    request.Icon = QMessageBox::Warning;
    if (!untold.Folder.isEmpty()) {
        std::tie(request.Text, request.InformativeText) = TRecoveryCopies::UntrustedNotice(untold.Folder);
    } else if (!untold.Copies.isEmpty()) {
        const bool one = untold.Copies.size() == 1;
        request.Text = one ? tr("A copy of unsaved edits is not offered") : tr("Copies of unsaved edits are not offered");
        request.InformativeText = untold.Copies.join(u'\n') + u'\n' +
                                  (one ? tr("It stays where it is, untouched.")
                                       : tr("They stay where they are, untouched."));
    } else {
        return;
    }
    messagesWith_->ShowMessage(messagesIn_, request);
}

void TRecoveryOffer::Offer(QWidget* parent, TUserDialogs& dialogs)
{
    SetMessages(parent, dialogs);
    for (;;) {
        const QList<TRecoveryCopies::TCopy> copies = copies_->LeftBehind();
        // Comes before the check for an empty list, so that the user hears of copies held back
        // even when none can be offered.
        TellUntrusted();
        if (copies.isEmpty())
            return;
        TRecoveryDialog dialog(copies, parent);
        const int choice = dialogs.ShowModal(dialog);
        const int row = dialog.Chosen();
        if ((choice != TRecoveryDialog::Recover && choice != TRecoveryDialog::Discard) || row < 0 ||
            row >= copies.size())
            return;
        const TRecoveryCopies::TCopy& copy = copies.at(row);
        const TRecoveryCopies::TOutcome outcome =
            choice == TRecoveryDialog::Discard ? copies_->Discard(copy.Id) : copies_->Recover(copy);
        switch (outcome.Kind) {
        case TRecoveryCopies::TOutcome::Done:
            // A recovered skin is now in the document, so the questions end; after a discard the
            // rest are offered again.
            if (choice == TRecoveryDialog::Recover)
                return;
            continue;
        case TRecoveryCopies::TOutcome::Stuck:
            TellStuck(outcome.Failure);
            continue;
        case TRecoveryCopies::TOutcome::Unreadable: {
            TMessageRequest request;
            request.Text = tr("A copy of unsaved edits cannot be read");
            // An empty Failure means the copy was moved. The texts go into one arg() call, which
            // fills all places at once, so a path that contains %2 is not filled in again.
            request.InformativeText =
                outcome.Failure.isEmpty()
                    ? tr("%1: %2\nIt was set aside as %3.").arg(outcome.Unread, outcome.Reason, outcome.Aside)
                    : tr("%1: %2\nIt could not be set aside: %3\nThe next start offers it again.")
                          .arg(outcome.Unread, outcome.Reason, outcome.Failure);
            dialogs.ShowMessage(parent, request);
            continue;
        }
        case TRecoveryCopies::TOutcome::Untrusted:
            // Found not to be the user's alone while the user chose: nothing in it is touched.
            TellUntrusted();
            return;
        case TRecoveryCopies::TOutcome::NotLeft:
            return;
        }
    }
}
