// What the user is offered of the copies that editors no longer running left, and told of
// them: the Recover/Discard/Later question and the boxes about copies that cannot be read,
// removed or trusted. The copies themselves are TRecoveryCopies' to list and act on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TRecoveryCopies;
class TUserDialogs;

class TRecoveryOffer : public QObject
{
    Q_OBJECT

public:
    explicit TRecoveryOffer(TRecoveryCopies* copies, QObject* parent = nullptr);

    // Asks the user about the copies left behind: Recover shows the chosen one in the
    // document, changed and named after its file; Discard removes it and asks again; Later
    // keeps them all for the next start. A copy that cannot be read is reported and set
    // aside. A copy that stays where it was, as its file cannot be removed or moved, is
    // reported too. A folder of copies that is not this user's alone, and copies that are
    // not, are reported once instead.
    void Offer(QWidget* parent, TUserDialogs& dialogs);
    // Where the user is told what goes wrong with the copies outside Offer(): the copy
    // recovered that cannot be removed once its successor is written. Offer() sets it too.
    void SetMessages(QWidget* parent, TUserDialogs& dialogs);

private:
    // Tells the user, once, what the folder or a copy left in it is not.
    void TellUntrusted();
    // Tells the user that a copy stays where it is, when `failure` says so.
    void TellStuck(const QString& failure);

    TRecoveryCopies* copies_;
    QPointer<QWidget> messagesIn_;
    TUserDialogs* messagesWith_ = nullptr;
};
