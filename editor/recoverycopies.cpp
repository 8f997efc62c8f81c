/*
 * Keeps a copy of the unsaved skin on disk while it is edited, and finds copies left by editors
 * that are gone. Edits start two timers; either one calls StartWrite(), which snapshots the
 * document and saves it on a worker thread, and WriteFinished() takes the result on the object's
 * own thread. The copy is removed when the skin is no longer changed or the object is destroyed,
 * so one left behind normally means an abrupt end. Lock files tell such copies from those of live
 * editors: LeftBehind() claims the locks, Forget() and SetAside() release them.
 */
#include "recoverycopies.h"

#include "fileio.h"
#include "fileresult.h"
#include "layername.h"
#include "recoverydialog.h"
#include "safewrite.h"
#include "skindocument.h"
#include "skinfile.h"
#include "userdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// What a copy says of itself, beside it.
bool WriteNote(const QString& path, const QString& skinName, const QString& skinFileName, const QDateTime& written)
{
    // LeftBehind() reads these same keys and this time format, so a change here has to be made
    // there too.
    const QJsonObject note{{QStringLiteral("skinName"), skinName},
                           {QStringLiteral("skinFile"), skinFileName},
                           {QStringLiteral("written"), written.toString(Qt::ISODateWithMs)}};
    const QByteArray bytes = QJsonDocument(note).toJson();
    twSafeFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// The id is the process id and eight hex digits: process 4711 with the random number 0xc0ffee
// gives 4711-00c0ffee. The random part keeps ids apart when the system uses a process id again.
// The lock's path is built from folder_ and id_, so both must be declared before lock_.
TRecoveryCopies::TRecoveryCopies(TSkinDocument* document, const QString& folder, QObject* parent)
    : QObject(parent), document_(document), folder_(folder),
      id_(QStringLiteral("%1-%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))),
      lock_(PathOf(id_, ".lock"))
{
    // With 0 a lock does not go stale by age, so an editor open for days keeps its own; only the
    // end of its process frees it.
    lock_.setStaleLockTime(0);
    // If there is no folder, it cannot be made, or the lock is not had at once, usable_ stays
    // false and copies are neither written nor listed.
    usable_ = !folder_.isEmpty() && QDir().mkpath(folder_) && lock_.tryLock(0);
    writer_.setMaxThreadCount(1);
    idle_.setSingleShot(true);
    latest_.setSingleShot(true);
    SetDelays(IdleDelay, LatestDelay);
    connect(&idle_, &QTimer::timeout, this, &TRecoveryCopies::StartWrite);
    connect(&latest_, &QTimer::timeout, this, &TRecoveryCopies::StartWrite);
    connect(document_, &TSkinDocument::Edited, this, &TRecoveryCopies::Schedule);
    // The history says when the skin becomes unsaved, after the edit that makes it so.
    connect(document_, &TSkinDocument::SkinChangedChanged, this, [this](bool changed) {
        if (changed)
            Schedule();
        else
            RemoveOwnCopy();
    });
}

// The worker's task uses `this`, so it must end first. Its queued WriteFinished() is not waited
// for, so writing_ is cleared by hand; otherwise RemoveOwnCopy() would only put the removal off.
TRecoveryCopies::~TRecoveryCopies()
{
    writer_.waitForDone();
    removeAfterWrite_ = false;
    writing_ = false;
    RemoveOwnCopy();
}

QString TRecoveryCopies::DefaultFolder()
{
    const std::string state = twStateFolder();
    return state.empty() ? QString() : QtFileName(state) + QStringLiteral("/recovery");
}

QString TRecoveryCopies::PathOf(const QString& id, const char* suffix) const
{
    return folder_ + u'/' + id + QLatin1String(suffix);
}

QString TRecoveryCopies::CopyPath() const
{
    return PathOf(id_, ".tws");
}

void TRecoveryCopies::SetDelays(int idleMs, int latestMs)
{
    idle_.setInterval(idleMs);
    latest_.setInterval(latestMs);
}

// Each edit restarts idle_, but latest_ runs on from the first. With delays of 2 s and 10 s, say,
// a pause of 2 s brings a write, and typing without a pause still brings one after 10 s.
void TRecoveryCopies::Schedule()
{
    if (!usable_ || !document_->SkinChanged())
        return;
    idle_.start();
    if (!latest_.isActive())
        latest_.start();
}

void TRecoveryCopies::WriteNow()
{
    StartWrite();
    WaitForWrites();
}

// Once the worker is done, its WriteFinished() call is still queued; sending the posted events
// runs it here, without a return to the event loop. It may start another write, hence the loop.
// Call it on the object's own thread.
void TRecoveryCopies::WaitForWrites()
{
    while (writing_) {
        writer_.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void TRecoveryCopies::StartWrite()
{
    idle_.stop();
    latest_.stop();
    if (!usable_ || !document_->SkinChanged())
        return;
    // Requests during a write, however many, become one further write, which takes its snapshot
    // when it starts.
    if (writing_) {
        writeAgain_ = true;
        return;
    }
    writing_ = true;
    // The record is made and written on the writer's thread: a skin's texts can be
    // megabytes, and typing must not wait for them.
    const TSkinContent content = document_->SnapshotContent();
    const QString skinFileName = document_->SkinFileName();
    const QString copy = CopyPath();
    const QString note = PathOf(id_, ".json");
    writer_.start([this, content, skinFileName, copy, note] {
        const QDateTime written = QDateTime::currentDateTime();
        const std::unique_ptr<twJDSkin> skin = MakeSavedSkin(content);
        // The note is written only after the skin was saved, and both must succeed for CopyWritten
        // to be sent.
        const bool done = SaveSkinFile(*skin, copy).ok() && WriteNote(note, content.SkinName, skinFileName, written);
        QMetaObject::invokeMethod(this, [this, done] { WriteFinished(done); }, Qt::QueuedConnection);
    });
}

void TRecoveryCopies::WriteFinished(bool written)
{
    writing_ = false;
    if (removeAfterWrite_) {
        removeAfterWrite_ = false;
        RemoveOwnCopy();
    } else if (written) {
        emit CopyWritten();
    }
    if (std::exchange(writeAgain_, false))
        StartWrite();
}

void TRecoveryCopies::RemoveOwnCopy()
{
    idle_.stop();
    latest_.stop();
    writeAgain_ = false;
    // The worker could put the file back after a removal now, so WriteFinished() does it instead.
    if (writing_) {
        removeAfterWrite_ = true;
        return;
    }
    const bool removed = QFile::remove(CopyPath());
    QFile::remove(PathOf(id_, ".json"));
    if (removed)
        emit CopyRemoved();
}

QList<TRecoveryCopies::TCopy> TRecoveryCopies::LeftBehind()
{
    QList<TCopy> copies;
    if (!usable_)
        return copies;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.tws")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : files) {
        const QString id = file.completeBaseName();
        if (id == id_)
            continue;
        // Locks once taken stay in claimed_. A second QLockFile on the same path would fail, as
        // this process is alive, and the copy would drop out of the next listing.
        if (!claimed_.count(id)) {
            // A lock whose editor is gone is taken over; a live editor's is left alone.
            auto lock = std::make_unique<QLockFile>(PathOf(id, ".lock"));
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                continue;
            claimed_[id] = std::move(lock);
        }
        TCopy copy;
        copy.Id = id;
        copy.Written = file.lastModified();
        QFile noteFile(PathOf(id, ".json"));
        if (noteFile.open(QIODevice::ReadOnly)) {
            // Reads 1 MiB at most; a longer note is cut and no longer parses. A missing or broken
            // note leaves the names empty and the file's own time in Written, and the copy is
            // still offered.
            const QJsonObject note = QJsonDocument::fromJson(noteFile.read(1 << 20)).object();
            copy.SkinName = note.value(QStringLiteral("skinName")).toString();
            copy.SkinFileName = note.value(QStringLiteral("skinFile")).toString();
            const QDateTime written =
                QDateTime::fromString(note.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
            if (written.isValid())
                copy.Written = written;
        }
        copies.append(copy);
    }
    // Newest first, so that the dialog's row 0, current at the start, is the latest copy.
    std::sort(copies.begin(), copies.end(),
              [](const TCopy& a, const TCopy& b) { return a.Written > b.Written; });
    return copies;
}

// The lock goes last: freed earlier, it would let another editor claim the copy while its files
// are being removed.
void TRecoveryCopies::Forget(const QString& id)
{
    QFile::remove(PathOf(id, ".tws"));
    QFile::remove(PathOf(id, ".json"));
    claimed_.erase(id);  // unlocking removes the lock file
}

QString TRecoveryCopies::SetAside(const QString& id)
{
    const QString aside = folder_ + QStringLiteral("/unreadable");
    QDir().mkpath(aside);
    const QString target = aside + u'/' + id + QStringLiteral(".tws");
    // QFile::rename() does not overwrite, so a file of that name from before has to go first.
    // LeftBehind() does not look into subfolders, so what is moved here is not offered again.
    QFile::remove(target);
    QFile::rename(PathOf(id, ".tws"), target);
    QFile::remove(aside + u'/' + id + QStringLiteral(".json"));
    QFile::rename(PathOf(id, ".json"), aside + u'/' + id + QStringLiteral(".json"));
    claimed_.erase(id);
    return target;
}

// The list is read afresh after a discard or an unreadable copy. The loop ends when nothing is
// left, when the user puts it off, or once a copy is recovered.
void TRecoveryCopies::Offer(QWidget* parent, TUserDialogs& dialogs)
{
    for (QList<TCopy> copies = LeftBehind(); !copies.isEmpty(); copies = LeftBehind()) {
        TRecoveryDialog dialog(copies, parent);
        const int choice = dialogs.ShowModal(dialog);
        const int row = dialog.Chosen();
        if ((choice != TRecoveryDialog::Recover && choice != TRecoveryDialog::Discard) || row < 0 ||
            row >= copies.size())
            return;
        const TCopy& copy = copies.at(row);
        if (choice == TRecoveryDialog::Discard) {
            Forget(copy.Id);
            continue;
        }
        const std::unique_ptr<twJDSkin> skin = std::make_unique<twJDSkin>();
        const TFileResult read = LoadSkinFile(PathOf(copy.Id, ".tws"), *skin);
        if (!read.ok()) {
            const QString aside = SetAside(copy.Id);
            TMessageRequest request;
            request.Text = tr("A copy of unsaved edits cannot be read");
            request.InformativeText = tr("%1: %2\nIt was set aside as %3.")
                                          .arg(QDir::toNativeSeparators(read.Path), ReasonText(read),
                                               QDir::toNativeSeparators(aside));
            dialogs.ShowMessage(parent, request);
            continue;
        }
        // No file holds it: unsaved until it is saved, whatever is undone.
        document_->LoadUnsaved(*skin, copy.SkinFileName);
        // The recovered skin is this editor's unsaved work now.
        StartWrite();
        Forget(copy.Id);
        return;
    }
}
