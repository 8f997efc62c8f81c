// Copies of unsaved edits, so that a crash, a kill or a logout loses nothing. While the
// skin holds unsaved changes, the skin as Save would write it is copied into the user's
// state folder at most LatestDelay after the last change (sooner once typing pauses), off
// the GUI thread. Each running editor has one copy and holds a lock beside it, which tells
// a live editor from one that is gone; the next start offers what the gone ones left.
#pragma once

#include "fileresult.h"

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>

class QWidget;
class TSkinDocument;
class TUserDialogs;
class twJDSkin;

class TRecoveryCopies : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleDelay = 2000;     // ms after the last change, while typing pauses
    static constexpr int LatestDelay = 10000;  // ms after a change at the latest, while typing goes on

    // A copy that an editor no longer running left behind.
    struct TCopy
    {
        QString Id;
        QString SkinName;      // empty when the copy says nothing of it
        QString SkinFileName;  // the file it belongs to; empty when it was never saved
        QDateTime Written;
        TFileFacts FileAsEdited;  // that file as the editor knew it when the edits were made
    };

    // Copies of `document` go into `folder`, which is made when missing.
    TRecoveryCopies(TSkinDocument* document, const QString& folder, QObject* parent = nullptr);
    // A clean exit: this editor's copy goes.
    ~TRecoveryCopies() override;

    // "recovery" in the user's state folder (twStateFolder), ~/.local/state/peltwright/recovery;
    // empty when there is none, and then no copies are kept.
    static QString DefaultFolder();

    QString Folder() const { return folder_; }
    // Where a copy learns what the skin's file was as the editor last knew it, for the note
    // beside it (the changed-on-disk watch's knowledge).
    void SetFileFacts(std::function<TFileFacts()> source) { fileFacts_ = std::move(source); }
    QString CopyPath() const;  // this editor's copy, whether it exists or not
    // Delays other than IdleDelay and LatestDelay, for tests.
    void SetDelays(int idleMs, int latestMs);

    // The copies that editors no longer running left, newest first. Each stays locked for
    // this editor until it is recovered, discarded or set aside, or this object goes. One
    // that could not be removed or set aside is left out until the next start.
    QList<TCopy> LeftBehind();
    // Asks the user about the copies left behind: Recover shows the chosen one in the
    // document, changed and named after its file; Discard removes it; Later keeps them all
    // for the next start. A copy that cannot be read is reported and set aside. A copy
    // that stays where it was, as its file cannot be removed or moved, is reported too.
    // A folder of copies that is not this user's alone, and copies that are not, are
    // reported once instead.
    void Offer(QWidget* parent, TUserDialogs& dialogs);
    // Where the user is told what goes wrong with the copies outside Offer(): a copy of
    // this editor's that cannot be written, a folder found not to be the user's alone.
    // Offer() sets it too.
    void SetMessages(QWidget* parent, TUserDialogs& dialogs);

    // Writes this editor's copy now, and waits for writes under way (for tests).
    void WriteNow();
    // Writes this editor's copy now when a write is due or under way, and waits for it.
    void Flush();
    void WaitForWrites();

signals:
    // A copy was written whole, or removed. A skin that no file can hold (over 16 MiB) gets
    // no copy, as Save refuses it too.
    void CopyWritten();
    void CopyRemoved();
    // The skin's unsaved edits have no copy, and why (`title`, then the folder or copy with
    // its reason): said once, until a copy is whole again (CopiesKeptAgain).
    void CopiesNotKept(const QString& title, const QString& detail);
    void CopiesKeptAgain();

private:
    void Schedule();
    void StartWrite();
    // `failure` empty: the copy and its note are whole in place.
    void WriteFinished(const QString& failure);
    // Whether the folders are this user's alone still; once they are not, nothing more is
    // done in them.
    bool Trusted();
    QString CheckFolders() const;
    // Tells the user, once, what the folder or a copy left in it is not, and that a copy
    // of this editor's failed.
    void TellUntrusted();
    void TellWriteFailure(const QString& failure);
    void TellUntrustedWhileWorking();
    void RemoveOwnCopy();
    // Remove a left-behind copy, or move it into "unreadable", where no start offers it
    // again. Each gives nothing when the copy went, or else what failed, "<file>: <what and
    // why>", which is on standard error too. Only for copies of a folder just found to be
    // the user's alone (Trusted()).
    QString Forget(const QString& id);
    QString SetAside(const QString& id);
    QString PathOf(const QString& id, const char* suffix) const;
    QString AsidePath(const QString& id, const char* suffix) const;

    TSkinDocument* document_;
    QString folder_;
    QString id_;
    QLockFile lock_;
    bool usable_ = false;
    // Why no copy can be kept in a folder that is the user's (it cannot be made, or this
    // editor's lock cannot be taken there): told when the skin first needs a copy.
    QString unusable_;
    QTimer idle_, latest_;
    QThreadPool writer_;
    bool writing_ = false;
    bool writeAgain_ = false;
    bool removeAfterWrite_ = false;
    std::map<QString, std::unique_ptr<QLockFile>> claimed_;
    std::set<QString> stuck_;  // left-behind copies that could not be removed or set aside
    QString recovered_;        // the left-behind copy recovered, until its successor is written
    // "<folder>: <why>" once the folder of copies or its "unreadable" folder is found not to
    // be this user's alone (another user's, a symbolic link, writable by others), as ssh
    // trusts only its own files: then nothing in it is offered, recovered, moved or removed,
    // and no copy is written there. Empty while it is.
    QString untrusted_;
    bool untrustedTold_ = false;
    // Left-behind copies that are not this user's alone, by id: "<file>: <why>", each told once.
    std::map<QString, QString> distrusted_;
    std::set<QString> distrustTold_;
    bool writeFailureTold_ = false;  // until a copy is written again
    // Where the user is told (SetMessages), also when the recovered copy cannot be removed
    // after all.
    QPointer<QWidget> messagesIn_;
    TUserDialogs* messagesWith_ = nullptr;
    std::function<TFileFacts()> fileFacts_;
};
