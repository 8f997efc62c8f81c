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
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class TSkinDocument;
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
    // Takes this editor's lock beside its copy, once; whether copies can be kept. The lock
    // file is synced to the disk, so it is not taken while the window comes up: the first
    // copy takes it before it is written, as does a look at what gone editors left, and the
    // window takes it once it has shown. Until then no copy of this editor exists, and a
    // crash loses nothing.
    bool TakeLock();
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

    // What became of a copy left behind that Recover() or Discard() was given.
    struct TOutcome
    {
        enum TKind {
            Done,        // recovered into the document, or removed
            NotLeft,     // not one that LeftBehind() gives now (a live editor's, or gone): untouched
            Untrusted,   // the folder was found not to be the user's alone: nothing in it is touched
            Stuck,       // it stays where it was: Failure says why; the next start offers it again
            Unreadable,  // it cannot be read (Unread, for Reason): set aside as Aside, or, when
                         // Failure says why not, left where it was for the next start
        };
        TKind Kind = Done;
        QString Failure;  // "<file>: <what and why>"
        QString Unread;   // the copy's file that cannot be read,
        QString Reason;   // and why
        QString Aside;    // where it is set aside
    };
    // Shows the copy in the document, changed and named after its file. A copy that cannot
    // be read is set aside, where no start offers it again. The copy recovered stays, locked,
    // until this editor's own copy of the skin is whole (RecoveredCopyStuck when it cannot
    // be removed then).
    TOutcome Recover(const TCopy& copy);
    // Removes the copy.
    TOutcome Discard(const QString& id);

    // What the user has not been told yet of copies this editor may not use, each given
    // once: the folder's "<folder>: <why>" when it is not the user's alone (and then nothing
    // of its copies), else each copy left there that is not, "<file>: <why>".
    struct TDistrust
    {
        QString Folder;
        QStringList Copies;
    };
    TDistrust TakeUntoldDistrust();
    // What the user is told when the folder of copies is not the user's alone (`untrusted`,
    // "<folder>: <why>"): a title, and the folder with what that means.
    static std::pair<QString, QString> UntrustedNotice(const QString& untrusted);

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
    // The copy recovered last cannot be removed now that its successor is written: it stays,
    // and the next start offers it again (`failure`, "<file>: <what and why>").
    void RecoveredCopyStuck(const QString& failure);

private:
    void Schedule();
    void StartWrite();
    // `failure` empty: the copy and its note are whole in place.
    void WriteFinished(const QString& failure);
    // Whether the folders are this user's alone still; once they are not, nothing more is
    // done in them.
    bool Trusted();
    QString CheckFolders() const;
    // Tells the user, once, that a copy of this editor's failed.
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
    bool lockDue_ = false;  // the folder can hold copies; the lock is not taken yet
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
    std::function<TFileFacts()> fileFacts_;
};
