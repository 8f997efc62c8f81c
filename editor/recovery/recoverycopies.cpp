#include "recovery/recoverycopies.h"

#include "devicestream.h"
#include "fileio.h"
#include "fileresult.h"
#include "layername.h"
#include "safewrite.h"
#include "document/skindocument.h"
#include "skinfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// What the skin's file was when the edits were made, as the note keeps it: numbers as
// decimal texts, which JSON's doubles would round.
QJsonObject FactsToJson(const TFileFacts& facts)
{
    const auto number = [](auto value) { return QString::number(value); };
    return QJsonObject{{QStringLiteral("device"), number(facts.Identity.Device)},
                       {QStringLiteral("inode"), number(facts.Identity.Inode)},
                       {QStringLiteral("size"), number(facts.Identity.Size)},
                       {QStringLiteral("modifiedNs"), number(facts.Identity.ModifiedNs)},
                       {QStringLiteral("changedNs"), number(facts.Identity.ChangedNs)},
                       {QStringLiteral("sha256"), QString::fromLatin1(facts.Checksum.toHex())}};
}

TFileFacts FactsFromJson(const QJsonObject& json)
{
    TFileFacts facts;
    bool ok[5] = {};
    const auto text = [&](const char* key) { return json.value(QLatin1String(key)).toString(); };
    facts.Identity.Device = text("device").toULongLong(&ok[0]);
    facts.Identity.Inode = text("inode").toULongLong(&ok[1]);
    facts.Identity.Size = text("size").toLongLong(&ok[2]);
    facts.Identity.ModifiedNs = text("modifiedNs").toLongLong(&ok[3]);
    facts.Identity.ChangedNs = text("changedNs").toLongLong(&ok[4]);
    facts.Checksum = QByteArray::fromHex(text("sha256").toLatin1());
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || facts.Checksum.size() != 32)
        return TFileFacts();
    return facts;
}

// Steps on the copies' files. Each gives nothing when it was done, or else what failed as
// "<file>: <what and why>", which it writes to standard error too.

QString Reported(const QString& failure)
{
    qWarning().noquote() << failure;
    return failure;
}

// Copies hold the user's unsaved work: they are made for this user alone, never readable to
// others for a moment.
constexpr unsigned PrivateFileMode = 0600;

// "<file>: <why>", for a failure of the file layer.
QString Failure(const QString& path, const QString& reason)
{
    return Reported(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// What a copy says of itself, beside it. `problem` is the file layer's, when it had one.
QString WriteNote(const QString& path, const QString& skinName, const QString& skinFileName, const TFileFacts& facts,
                  const QDateTime& written, twFileProblem& problem)
{
    QJsonObject note{{QStringLiteral("skinName"), skinName},
                     {QStringLiteral("skinFile"), skinFileName},
                     {QStringLiteral("written"), written.toString(Qt::ISODateWithMs)}};
    if (facts.Known())
        note.insert(QStringLiteral("fileAsEdited"), FactsToJson(facts));
    const QByteArray bytes = QJsonDocument(note).toJson();
    twSafeFile file(path);
    file.newFileMode(PrivateFileMode);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    problem = file.fileError().Problem;
    return Failure(path, ReasonText(file.fileError()));
}

// Whether a file of the copies' folder is this user's alone (twCheckOwnFile): nothing when
// it is or there is none, else "<file>: <why>". One that cannot be opened to tell (another
// user's that this one may not read) is not this user's alone either.
QString CheckOwnFile(const QString& path)
{
    twReadFile file;
    twFileError own = file.Open(LayerFileName(path));
    if (own.Problem == twFileProblem::NoSuchFile)
        return {};
    if (!own.Failed())
        own = twCheckOwnFile(file.Handle());
    return own.Failed() ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), ReasonText(own)) : QString();
}

// The system's words for `error`, to follow a colon.
QString Words(const std::error_code& error)
{
    QString text = QString::fromLocal8Bit(error.message());
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

std::filesystem::path SystemPath(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

// Removes the file at `path` where there is one; `removed` tells whether one went.
QString RemoveFile(const QString& path, bool* removed = nullptr)
{
    std::error_code error;
    const bool gone = std::filesystem::remove(SystemPath(path), error);
    if (removed)
        *removed = gone;
    if (!error)
        return {};
    return Reported(
        TRecoveryCopies::tr("%1: cannot be removed: %2").arg(QDir::toNativeSeparators(path), Words(error)));
}

// Moves the file at `from` to `to`, replacing a file there.
QString MoveFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(SystemPath(from), SystemPath(to), error);
    if (!error)
        return {};
    return Reported(TRecoveryCopies::tr("%1: cannot be moved to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), Words(error)));
}

// Copies hold the user's unsaved work: their folders are this user's alone, and so are
// the files in them.
constexpr auto PrivateFolder = std::filesystem::perms::owner_all;
constexpr auto PrivateFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

QString MakePrivate(const QString& path, std::filesystem::perms perms)
{
    std::error_code error;
    std::filesystem::permissions(SystemPath(path), perms, std::filesystem::perm_options::replace, error);
    if (!error)
        return {};
    return Reported(TRecoveryCopies::tr("%1: cannot be made private: %2").arg(QDir::toNativeSeparators(path),
                                                                              Words(error)));
}

// Makes the folder where it is missing, and makes it and the files in it private where an
// earlier version left them readable to others. Only what is this user's alone: a folder or
// a file that another user owns or may write is not this editor's to change (nor to use).
QString MakeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(SystemPath(path), error);
    if (error)
        return Reported(
            TRecoveryCopies::tr("%1: cannot be created: %2").arg(QDir::toNativeSeparators(path), Words(error)));
    if (twCheckOwnFolder(LayerFileName(path)).Failed())
        return {};
    const auto readable = [](const QFileInfo& file) {
        return bool(file.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    };
    QString failure;
    if (readable(QFileInfo(path)))
        failure = MakePrivate(path, PrivateFolder);
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (failure.isEmpty() && readable(file)) {
            twReadFile opened;
            if (!opened.Open(LayerFileName(file.filePath())).Failed() && !twCheckOwnFile(opened.Handle()).Failed())
                failure = MakePrivate(file.filePath(), PrivateFile);
        }
    }
    return failure;
}

// Why this editor's lock in its folder of copies cannot be taken.
QString LockFailure(const QLockFile& lock)
{
    twFileError error;
    error.Problem = lock.error() == QLockFile::PermissionError ? twFileProblem::PermissionDenied
                    : lock.error() == QLockFile::LockFailedError ? twFileProblem::InUse
                                                                 : twFileProblem::Unknown;
    return TRecoveryCopies::tr("%1: this editor's lock cannot be taken: %2")
        .arg(QDir::toNativeSeparators(lock.fileName()), ReasonText(error));
}

// How often a copy is written again when something else removed or replaced it, or its
// note, while it was written: it is this editor's own, and nothing of another's is lost.
constexpr int CopyAttempts = 3;

// Writes the copy and its note once. Nothing when both are whole in place, else
// "<file>: <why>"; `again` when the copy or its note was removed or replaced meanwhile.
QString WriteCopyOnce(twJDSkin& skin, const QString& copy, const QString& note, const QString& skinName,
                      const QString& skinFileName, const TFileFacts& facts, bool& again)
{
    again = false;
    const QDateTime written = QDateTime::currentDateTime();
    // A new copy takes the place of the one before only once it is whole (SaveSkinFile):
    // a write that fails leaves the last good copy. One that finds the copy it locked gone
    // or replaced when it would put the new one in place fails with ChangedSinceRead.
    TFileResult saved;
    saved.Path = copy;
    twSafeFile file(copy);
    file.newFileMode(PrivateFileMode);
    if (file.open(QIODevice::WriteOnly)) {
        twDeviceStream stream(file);
        saved.SkinResult = skin.SaveToStream(stream);
        if (saved.SkinResult == SkinOk && file.commit())
            saved.Facts.Identity = file.writtenIdentity();
        else if (saved.SkinResult == SkinOk)
            saved.SkinResult = SkinException;
    }
    saved.File = file.fileError();
    if (!saved.ok()) {
        again = saved.File.Problem == twFileProblem::ChangedSinceRead;
        return Failure(copy, ReasonText(saved));
    }
    twFileProblem noteProblem = twFileProblem::None;
    QString failure = WriteNote(note, skinName, skinFileName, facts, written, noteProblem);
    // Still the file just written, with its note beside it: one removed or replaced after
    // its write, or while its note was written, is written again.
    twFileIdentity now;
    const bool copyStays = !twIdentityOfPath(LayerFileName(copy), now).Failed() &&
                           (saved.Facts.Identity.Size < 0 || (now.Device == saved.Facts.Identity.Device &&
                                                               now.Inode == saved.Facts.Identity.Inode));
    const bool noteStays = QFileInfo(note).isFile();
    again = !copyStays || !noteStays || noteProblem == twFileProblem::ChangedSinceRead;
    if (failure.isEmpty() && !copyStays)
        failure = Reported(TRecoveryCopies::tr("%1: another program removed or replaced it while it was written")
                               .arg(QDir::toNativeSeparators(copy)));
    if (failure.isEmpty() && !noteStays)
        failure = Reported(TRecoveryCopies::tr("%1: another program removed or replaced it while it was written")
                               .arg(QDir::toNativeSeparators(note)));
    return failure;
}

// The copy of `content` and its note, written again while something else removes them. A
// copy of a skin that no file can hold fails as Save does.
QString WriteCopy(const TSkinContent& content, const QString& copy, const QString& note,
                  const QString& skinFileName, const TFileFacts& facts)
{
    const std::unique_ptr<twJDSkin> skin = MakeSavedSkin(content);
    QString failure;
    bool again = true;
    for (int attempt = 0; attempt < CopyAttempts && again; ++attempt)
        failure = WriteCopyOnce(*skin, copy, note, content.SkinName, skinFileName, facts, again);
    return failure;
}

}  // namespace

TRecoveryCopies::TRecoveryCopies(TSkinDocument* document, const QString& folder, QObject* parent)
    : QObject(parent), document_(document), folder_(folder),
      id_(QStringLiteral("%1-%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))),
      lock_(PathOf(id_, ".lock"))
{
    lock_.setStaleLockTime(0);
    if (!folder_.isEmpty()) {
        // Made where it is missing (nothing is changed in one that is not the user's alone),
        // then looked at.
        const QString making = MakeFolder(folder_);
        untrusted_ = CheckFolders();
        if (!untrusted_.isEmpty())
            Reported(untrusted_);
        lockDue_ = making.isEmpty() && untrusted_.isEmpty();
        if (!making.isEmpty() && untrusted_.isEmpty())
            unusable_ = making;
    }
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

TRecoveryCopies::~TRecoveryCopies()
{
    writer_.waitForDone();
    removeAfterWrite_ = false;
    writing_ = false;
    // A recovered copy without a successor stays for the next start (its lock goes with
    // this object).
    recovered_.clear();
    RemoveOwnCopy();
}

bool TRecoveryCopies::TakeLock()
{
    if (!std::exchange(lockDue_, false))
        return usable_;
    usable_ = lock_.tryLock(0);
    if (!usable_) {
        unusable_ = Reported(LockFailure(lock_));
        return false;
    }
    // The folder of copies set aside, when an earlier start made it.
    if (QFileInfo(folder_ + QStringLiteral("/unreadable")).isDir())
        MakeFolder(folder_ + QStringLiteral("/unreadable"));
    return true;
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

QString TRecoveryCopies::AsidePath(const QString& id, const char* suffix) const
{
    return folder_ + QStringLiteral("/unreadable/") + id + QLatin1String(suffix);
}

QString TRecoveryCopies::CopyPath() const
{
    return PathOf(id_, ".tws");
}

QString TRecoveryCopies::CheckFolders() const
{
    for (const QString& folder : {folder_, folder_ + QStringLiteral("/unreadable")}) {
        if (const twFileError own = twCheckOwnFolder(LayerFileName(folder)); own.Failed())
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), ReasonText(own));
    }
    return {};
}

bool TRecoveryCopies::Trusted()
{
    if (folder_.isEmpty())
        return false;
    if (untrusted_.isEmpty())
        untrusted_ = CheckFolders();
    if (untrusted_.isEmpty())
        return true;
    lockDue_ = false;
    if (usable_) {
        // Found so while the editor runs: no copy goes there any more.
        usable_ = false;
        idle_.stop();
        latest_.stop();
        Reported(untrusted_);
    }
    return false;
}

TRecoveryCopies::TDistrust TRecoveryCopies::TakeUntoldDistrust()
{
    TDistrust untold;
    if (!untrusted_.isEmpty()) {
        if (!std::exchange(untrustedTold_, true))
            untold.Folder = untrusted_;
        return untold;
    }
    for (const auto& [id, failure] : distrusted_)
        if (distrustTold_.insert(id).second)
            untold.Copies << failure;
    return untold;
}

std::pair<QString, QString> TRecoveryCopies::UntrustedNotice(const QString& untrusted)
{
    return {tr("Unsaved edits are not copied"),
            tr("%1\nNo copy of unsaved edits is written there, and none left there is offered: a crash loses "
               "unsaved edits.")
                .arg(untrusted)};
}

// Said while the user works, so in the window rather than in a box that would take the
// keys being typed.
void TRecoveryCopies::TellWriteFailure(const QString& failure)
{
    if (std::exchange(writeFailureTold_, true))
        return;
    emit CopiesNotKept(
        tr("Unsaved edits cannot be copied"),
        tr("%1\nUntil a copy is written, a crash loses the unsaved edits. Saving the skin keeps them.").arg(failure));
}

void TRecoveryCopies::TellUntrustedWhileWorking()
{
    if (std::exchange(untrustedTold_, true))
        return;
    const auto [title, detail] = UntrustedNotice(untrusted_);
    emit CopiesNotKept(title, detail);
}

void TRecoveryCopies::SetDelays(int idleMs, int latestMs)
{
    idle_.setInterval(idleMs);
    latest_.setInterval(latestMs);
}

void TRecoveryCopies::Schedule()
{
    if (!document_->SkinChanged())
        return;
    if (!TakeLock()) {
        if (!unusable_.isEmpty())
            TellWriteFailure(unusable_);
        return;
    }
    idle_.start();
    if (!latest_.isActive())
        latest_.start();
}

void TRecoveryCopies::WriteNow()
{
    StartWrite();
    WaitForWrites();
}

void TRecoveryCopies::Flush()
{
    if (idle_.isActive() || latest_.isActive() || writing_)
        WriteNow();
}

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
    if (!document_->SkinChanged() || !TakeLock())
        return;
    if (!Trusted()) {
        TellUntrustedWhileWorking();
        return;
    }
    if (writing_) {
        writeAgain_ = true;
        return;
    }
    writing_ = true;
    // The record is made and written on the writer's thread: a skin's texts can be
    // megabytes, and typing must not wait for them.
    const TSkinContent content = document_->SnapshotContent();
    const QString skinFileName = document_->SkinFileName();
    const TFileFacts facts = skinFileName.isEmpty() || !fileFacts_ ? TFileFacts() : fileFacts_();
    const QString copy = CopyPath();
    const QString note = PathOf(id_, ".json");
    writer_.start([this, content, skinFileName, facts, copy, note] {
        const QString failure = WriteCopy(content, copy, note, skinFileName, facts);
        QMetaObject::invokeMethod(this, [this, failure] { WriteFinished(failure); }, Qt::QueuedConnection);
    });
}

void TRecoveryCopies::WriteFinished(const QString& failure)
{
    writing_ = false;
    if (removeAfterWrite_) {
        removeAfterWrite_ = false;
        RemoveOwnCopy();
    } else if (failure.isEmpty()) {
        if (std::exchange(writeFailureTold_, false))
            emit CopiesKeptAgain();
        // The recovered copy has its successor now.
        if (!recovered_.isEmpty()) {
            const QString stuck = Forget(std::exchange(recovered_, QString()));
            if (!stuck.isEmpty())
                emit RecoveredCopyStuck(stuck);
        }
        emit CopyWritten();
    } else {
        // The skin is unprotected until a write succeeds: the user is told, once, and the
        // next change tries again.
        TellWriteFailure(failure);
    }
    if (std::exchange(writeAgain_, false))
        StartWrite();
}

void TRecoveryCopies::RemoveOwnCopy()
{
    idle_.stop();
    latest_.stop();
    writeAgain_ = false;
    if (writing_) {
        removeAfterWrite_ = true;
        return;
    }
    // Nothing is removed from a folder that is not this user's alone, nor from one where
    // this editor keeps no copy.
    if (!usable_ || !Trusted())
        return;
    // Saved, or dropped by the user: the recovered copy is done with.
    if (!recovered_.isEmpty())
        Forget(std::exchange(recovered_, QString()));
    bool removed = false;
    // The note stays with a copy that stays, for the next start that offers it.
    if (RemoveFile(CopyPath(), &removed).isEmpty())
        RemoveFile(PathOf(id_, ".json"));
    if (removed)
        emit CopyRemoved();
}

QList<TRecoveryCopies::TCopy> TRecoveryCopies::LeftBehind()
{
    QList<TCopy> copies;
    // A folder without copies of this editor's (none may be kept there) is not looked into.
    if (!usable_ && !lockDue_)
        return copies;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.tws")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // Nothing left: the start need not wait for this editor's lock.
    if (files.isEmpty() || !TakeLock() || !Trusted())
        return copies;
    for (const QFileInfo& file : files) {
        const QString id = file.completeBaseName();
        // The copy recovered last stays until this editor's own copy of it is whole; it is
        // this editor's work now, not one left behind.
        if (id == id_ || id == recovered_ || stuck_.count(id))
            continue;
        if (!claimed_.count(id)) {
            // A lock whose editor is gone is taken over; a live editor's is left alone.
            auto lock = std::make_unique<QLockFile>(PathOf(id, ".lock"));
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                continue;
            // A copy that another user owns or may write, or its note, may be anyone's: it is
            // neither offered nor removed (a live editor's own copy is not looked at).
            QString distrust = CheckOwnFile(file.filePath());
            if (distrust.isEmpty())
                distrust = CheckOwnFile(PathOf(id, ".json"));
            if (!distrust.isEmpty()) {
                if (distrusted_.insert({id, distrust}).second)
                    Reported(distrust);
                continue;
            }
            claimed_[id] = std::move(lock);
        }
        TCopy copy;
        copy.Id = id;
        copy.Written = file.lastModified();
        QFile noteFile(PathOf(id, ".json"));
        if (noteFile.open(QIODevice::ReadOnly)) {
            const QJsonObject note = QJsonDocument::fromJson(noteFile.read(1 << 20)).object();
            copy.SkinName = note.value(QStringLiteral("skinName")).toString();
            copy.SkinFileName = note.value(QStringLiteral("skinFile")).toString();
            copy.FileAsEdited = FactsFromJson(note.value(QStringLiteral("fileAsEdited")).toObject());
            const QDateTime written =
                QDateTime::fromString(note.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
            if (written.isValid())
                copy.Written = written;
        }
        copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const TCopy& a, const TCopy& b) { return a.Written > b.Written; });
    return copies;
}

QString TRecoveryCopies::Forget(const QString& id)
{
    const QString failure = RemoveFile(PathOf(id, ".tws"));
    // A note without its copy is never offered; one with it keeps the copy's name.
    if (failure.isEmpty())
        RemoveFile(PathOf(id, ".json"));
    else
        stuck_.insert(id);
    claimed_.erase(id);  // unlocking removes the lock file
    return failure;
}

QString TRecoveryCopies::SetAside(const QString& id)
{
    QString failure = MakeFolder(folder_ + QStringLiteral("/unreadable"));
    if (failure.isEmpty())
        failure = MoveFile(PathOf(id, ".tws"), AsidePath(id, ".tws"));
    if (!failure.isEmpty()) {
        stuck_.insert(id);
    } else if (QFileInfo::exists(PathOf(id, ".json"))) {
        MoveFile(PathOf(id, ".json"), AsidePath(id, ".json"));
    } else {
        // Not the note of an earlier copy of the same name.
        RemoveFile(AsidePath(id, ".json"));
    }
    claimed_.erase(id);
    return failure;
}

TRecoveryCopies::TOutcome TRecoveryCopies::Discard(const QString& id)
{
    TOutcome outcome;
    if (!claimed_.count(id) || id == recovered_) {
        outcome.Kind = TOutcome::NotLeft;
    } else if (!Trusted()) {
        outcome.Kind = TOutcome::Untrusted;
    } else {
        outcome.Failure = Forget(id);
        outcome.Kind = outcome.Failure.isEmpty() ? TOutcome::Done : TOutcome::Stuck;
    }
    return outcome;
}

TRecoveryCopies::TOutcome TRecoveryCopies::Recover(const TCopy& copy)
{
    TOutcome outcome;
    if (!claimed_.count(copy.Id) || copy.Id == recovered_) {
        outcome.Kind = TOutcome::NotLeft;
        return outcome;
    }
    if (!Trusted()) {
        outcome.Kind = TOutcome::Untrusted;
        return outcome;
    }
    const std::unique_ptr<twJDSkin> skin = std::make_unique<twJDSkin>();
    const TFileResult read = LoadSkinFile(PathOf(copy.Id, ".tws"), *skin);
    if (!read.ok()) {
        outcome.Kind = TOutcome::Unreadable;
        outcome.Failure = SetAside(copy.Id);
        outcome.Unread = QDir::toNativeSeparators(read.Path);
        outcome.Reason = ReasonText(read);
        outcome.Aside = QDir::toNativeSeparators(AsidePath(copy.Id, ".tws"));
        return outcome;
    }
    // No file holds it: unsaved until it is saved, whatever is undone. Its file is taken
    // as it was when the edits were made, so that a change another program made since
    // shows at once and Save asks before replacing it; a file that holds just these
    // bytes (a save of them that a start finished, or that ended as the editor was
    // killed) is this editor's own.
    TFileFacts asEdited = copy.FileAsEdited;
    if (asEdited.Known() && !read.Facts.Checksum.isEmpty()) {
        const TFileFacts file = ReadFileFacts(copy.SkinFileName);
        if (file.Known() && file.Checksum == read.Facts.Checksum)
            asEdited = file;
    }
    document_->LoadUnsaved(*skin, copy.SkinFileName, asEdited);
    // The recovered skin is this editor's unsaved work now. The copy it came from stays,
    // locked, until this editor's own copy of it is whole (or the skin is saved): should
    // that write fail, or the editor stop before it, the next start offers it again.
    recovered_ = copy.Id;
    StartWrite();
    return outcome;
}
