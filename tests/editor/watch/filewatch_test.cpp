// Changes to the skin file by other programs: the watch alone (in-place writes, renames
// over the file, deletes, touches), and the window's bar and question on Save.
#include "watch/changedondiskbar.h"
#include "editortest.h"
#include "watch/filewatch.h"
#include "inchild.h"
#include "skinfile.h"
#include "skinimage.h"
#include "fields/unicodefields.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Another program replacing the file as most do: a new file renamed over it.
void ReplaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString beside = path + QStringLiteral(".new");
    WriteFile(beside, bytes);
    QVERIFY(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0);
}

// Another program writing into the same file.
void WriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
    file.resize(bytes.size());
}

void Touch(const QString& path)
{
    const utimbuf times{1000000000, 1000000000};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

// Another program writing bytes of the same length into the file and putting its times
// back: only the status change time, which no program sets, tells. It waits first, past
// the grain of the system's clock for file times.
void WriteInPlaceWithTheTimesPutBack(const QString& path, const QByteArray& bytes)
{
    QThread::msleep(30);
    const QByteArray local = QFile::encodeName(path);
    struct stat before = {};
    QCOMPARE(::stat(local.constData(), &before), 0);
    QCOMPARE(qint64(before.st_size), qint64(bytes.size()));
    WriteInPlace(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, local.constData(), times, 0), 0);
}

TFileFacts FactsOf(const QString& path, const QByteArray& bytes)
{
    TFileFacts facts;
    twIdentityOfPath(QFile::encodeName(path).toStdString(), facts.Identity);
    facts.Checksum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return facts;
}

QByteArray OtherSkinBytes(const QString& name)
{
    auto skin = MakeSkin();
    skin->SkinName = SkinTextFromQString(name);
    return SkinFileBytes(*skin);
}

}  // namespace

class FileWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void watch_data();
    void watch();
    void unreadableFileCountsAsChanged_data();
    void unreadableFileCountsAsChanged();
    void notedFactsAreComparedAtOnce_data();
    void notedFactsAreComparedAtOnce();
    void watchFollowsRenamesOverTheFile();
    void barFollowsTheFileBack_data();
    void barFollowsTheFileBack();
    void factsAreTheFileAsOpenedAndSaved();
    void barOffersReload_data();
    void barOffersReload();
    void ignoreKeepsTheEdits();
    void saveOntoAChangedFileAsks_data();
    void saveOntoAChangedFileAsks();
    void ownSavesRaiseNothing();
    void removedFileIsWrittenAnew();
    void watchThatCannotBeSet_data();
    void watchThatCannotBeSet();
    void barSaysTheFileCannotBeFollowed();
};

void FileWatchTest::watch_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("removed");
    QTest::newRow("written in place") << "in place" << 1 << 0;
    QTest::newRow("written in place, its times put back") << "times back" << 1 << 0;
    QTest::newRow("replaced by a rename") << "rename" << 1 << 0;
    QTest::newRow("deleted") << "delete" << 0 << 1;
    QTest::newRow("touched: the same bytes") << "touch" << 0 << 0;
    QTest::newRow("another mode: the same bytes") << "mode" << 0 << 0;
    QTest::newRow("the same bytes renamed over it") << "same rename" << 0 << 0;
}

void FileWatchTest::watch()
{
    QFETCH(QString, change);
    QFETCH(int, changed);
    QFETCH(int, removed);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.tws"));
    const QByteArray bytes = OtherSkinBytes(QStringLiteral("A"));
    WriteFile(path, bytes);
    TSkinFileWatch watch;
    watch.Note(path);
    QSignalSpy changedSpy(&watch, &TSkinFileWatch::ChangedOnDisk);
    QSignalSpy removedSpy(&watch, &TSkinFileWatch::RemovedFromDisk);

    const QByteArray other = OtherSkinBytes(QStringLiteral("B"));
    if (change == QLatin1String("in place"))
        WriteInPlace(path, other);
    else if (change == QLatin1String("times back"))
        WriteInPlaceWithTheTimesPutBack(path, other);
    else if (change == QLatin1String("mode"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    else if (change == QLatin1String("rename"))
        ReplaceByRename(path, other);
    else if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(path));
    else if (change == QLatin1String("touch"))
        Touch(path);
    else
        ReplaceByRename(path, bytes);

    if (changed || removed)
        QTRY_COMPARE(changedSpy.size() + removedSpy.size(), 1);
    else
        QTest::qWait(200);
    QCOMPARE(changedSpy.size(), changed);
    QCOMPARE(removedSpy.size(), removed);
    QCOMPARE(watch.ChangedSinceNoted(), bool(changed));
    // What the watch knows now: the file as it is, when it holds the bytes noted.
    if (!changed && !removed) {
        const TFileFacts noted = watch.Noted();
        const TFileFacts now = ReadFileFacts(path);
        QVERIFY(noted.Identity == now.Identity);
        QCOMPARE(noted.Checksum, now.Checksum);
    }
}

// Bytes that cannot be read are never taken for the bytes noted. The file is made
// unreadable by its owner, user nobody when the tests run as root, who could read it
// anyway; a named pipe put in its place is not waited on.
void FileWatchTest::unreadableFileCountsAsChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("outcome");  // "<ChangedOnDisk signals> <ChangedSinceNoted, 1 or 0>"
    QTest::newRow("other bytes of the same length, then unreadable") << "changed" << "1 1";
    QTest::newRow("only made unreadable") << "unreadable" << "1 1";
    QTest::newRow("unreadable when noted, then touched") << "noted unreadable" << "0 1";
    QTest::newRow("unreadable, noted as it is: not read") << "noted as it is" << "0 0";
    QTest::newRow("a named pipe in its place") << "pipe" << "1 1";
}

void FileWatchTest::unreadableFileCountsAsChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, outcome);
    TNobodysFolder folder;
    QVERIFY(folder.isValid());
    const QString files = folder.NewFolder(QStringLiteral("files"), ::geteuid() == 0 ? NobodyId : ::geteuid(), 0700);
    QVERIFY(!files.isEmpty());
    const QString path = files + QStringLiteral("/a.tws");
    const QByteArray bytes = OtherSkinBytes(QStringLiteral("A"));
    const QByteArray local = QFile::encodeName(path);

    const QString got = InChild(
        [&] {
            // A named pipe holds no bytes: an empty file has the same length.
            const QByteArray first = change == QLatin1String("pipe") ? QByteArray() : bytes;
            WriteFile(path, first);
            const TFileFacts read = ReadFileFacts(path);
            if (!read.Known())
                return QStringLiteral("(not read at first)");
            TSkinFileWatch watch;
            QSignalSpy changed(&watch, &TSkinFileWatch::ChangedOnDisk);
            if (change == QLatin1String("changed")) {
                WriteInPlace(path, OtherSkinBytes(QStringLiteral("B")));
                ::chmod(local.constData(), 0);
                watch.Note(path, read);
            } else if (change == QLatin1String("unreadable")) {
                ::chmod(local.constData(), 0);
                watch.Note(path, read);
            } else if (change == QLatin1String("noted unreadable")) {
                ::chmod(local.constData(), 0);
                watch.Note(path);
                Touch(path);
            } else if (change == QLatin1String("noted as it is")) {
                ::chmod(local.constData(), 0);
                watch.Note(path, FactsOf(path, first));
            } else {
                ::unlink(local.constData());
                ::mkfifo(local.constData(), 0600);
                watch.Note(path, read);
            }
            return QStringLiteral("%1 %2").arg(changed.size()).arg(int(watch.ChangedSinceNoted()));
        },
        {{}, true});
    QCOMPARE(got, outcome);
}

// Facts handed to the watch are what the file was: one that differs from them already is
// reported before Note returns, without waiting for the system's notice.
void FileWatchTest::notedFactsAreComparedAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("removed");
    QTest::newRow("as the facts say") << "none" << 0 << 0;
    QTest::newRow("other bytes") << "other" << 1 << 0;
    QTest::newRow("other bytes, the times put back") << "times back" << 1 << 0;
    QTest::newRow("the same bytes written again") << "same" << 0 << 0;
    QTest::newRow("gone") << "delete" << 0 << 1;
}

void FileWatchTest::notedFactsAreComparedAtOnce()
{
    QFETCH(QString, change);
    QFETCH(int, changed);
    QFETCH(int, removed);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.tws"));
    const QByteArray bytes = OtherSkinBytes(QStringLiteral("A"));
    WriteFile(path, bytes);
    twJDSkin skin;
    const TFileResult read = LoadSkinFile(path, skin);
    QVERIFY(read.Facts.Known());
    if (change == QLatin1String("other"))
        ReplaceByRename(path, OtherSkinBytes(QStringLiteral("Other")));
    else if (change == QLatin1String("times back"))
        WriteInPlaceWithTheTimesPutBack(path, OtherSkinBytes(QStringLiteral("B")));
    else if (change == QLatin1String("same"))
        ReplaceByRename(path, bytes);
    else if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(path));

    TSkinFileWatch watch;
    QSignalSpy changedSpy(&watch, &TSkinFileWatch::ChangedOnDisk);
    QSignalSpy removedSpy(&watch, &TSkinFileWatch::RemovedFromDisk);
    watch.Note(path, read.Facts);
    QCOMPARE(changedSpy.size(), changed);
    QCOMPARE(removedSpy.size(), removed);
    QCOMPARE(watch.ChangedSinceNoted(), bool(changed));
}

// The watch on a file ends with the file when another one is renamed into its place: it is
// armed again, so that a later write into the new file is seen.
void FileWatchTest::watchFollowsRenamesOverTheFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.tws"));
    const QByteArray bytes = OtherSkinBytes(QStringLiteral("A"));
    WriteFile(path, bytes);
    TSkinFileWatch watch;
    watch.Note(path);
    QSignalSpy changed(&watch, &TSkinFileWatch::ChangedOnDisk);
    for (int round = 0; round < 3; ++round) {
        ReplaceByRename(path, bytes);
        QTest::qWait(100);
    }
    QCOMPARE(changed.size(), 0);
    WriteInPlace(path, OtherSkinBytes(QStringLiteral("B")));
    QTRY_COMPARE(changed.size(), 1);
}

// The bar follows each notice: a file that comes back after it was removed shows Reload
// when it holds other bytes, and takes the bar away when it holds the bytes noted.
void FileWatchTest::barFollowsTheFileBack_data()
{
    QTest::addColumn<bool>("otherBytes");
    QTest::newRow("back with other bytes") << true;
    QTest::newRow("back as it was") << false;
}

void FileWatchTest::barFollowsTheFileBack()
{
    QFETCH(bool, otherBytes);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    const QString moved = fixture.Path(QStringLiteral("moved.tws"));
    QVERIFY(QFile::rename(path, moved));
    QTRY_VERIFY(!form.ChangedOnDiskBar->isHidden());
    QVERIFY(form.ChangedOnDiskBar->ReloadButton()->isHidden());

    if (otherBytes)
        ReplaceByRename(path, OtherSkinBytes(QStringLiteral("From Elsewhere")));
    else
        QVERIFY(QFile::rename(moved, path));
    if (otherBytes) {
        QTRY_VERIFY(!form.ChangedOnDiskBar->ReloadButton()->isHidden());
        QVERIFY(!form.ChangedOnDiskBar->isHidden());
        QCOMPARE(form.ChangedOnDiskBar->Text()->text(),
                 QDir::toNativeSeparators(path) + QStringLiteral(" was changed by another program."));
        form.ChangedOnDiskBar->ReloadButton()->click();
        QCOMPARE(form.TntEdit1->text(), QStringLiteral("From Elsewhere"));
    } else {
        QTRY_VERIFY(form.ChangedOnDiskBar->isHidden());
    }
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void FileWatchTest::barOffersReload_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("no unsaved changes") << false;
    QTest::newRow("unsaved changes") << true;
}

void FileWatchTest::barOffersReload()
{
    QFETCH(bool, edited);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    if (edited)
        QTest::keyClicks(form.TntEdit3, QStringLiteral("x"));
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    ReplaceByRename(path, OtherSkinBytes(QStringLiteral("From Elsewhere")));

    QTRY_VERIFY(!form.ChangedOnDiskBar->isHidden());
    const QString file = QDir::toNativeSeparators(path);
    QCOMPARE(form.ChangedOnDiskBar->Text()->text(),
             edited ? file + QStringLiteral(" was changed by another program. Reload drops your unsaved changes.")
                    : file + QStringLiteral(" was changed by another program."));
    QVERIFY(fixture.dialogs.messages.isEmpty());  // a bar, no box

    form.ChangedOnDiskBar->ReloadButton()->click();
    QVERIFY(form.ChangedOnDiskBar->isHidden());
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("From Elsewhere"));
    QCOMPARE(form.TntEdit3->text(), QStringLiteral("Anna Ström"));
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // What was reloaded is what Save now compares with.
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void FileWatchTest::ignoreKeepsTheEdits()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit1, QStringLiteral(" mine"));
    WriteInPlace(fixture.Path(QStringLiteral("default_jd.tws")), OtherSkinBytes(QStringLiteral("Theirs")));
    QTRY_VERIFY(!form.ChangedOnDiskBar->isHidden());
    form.ChangedOnDiskBar->IgnoreButton()->click();
    QVERIFY(form.ChangedOnDiskBar->isHidden());
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel mine"));
    QVERIFY(form.Document->SkinChanged());
}

void FileWatchTest::saveOntoAChangedFileAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes replaces it") << QMessageBox::Yes << true;
    QTest::newRow("No keeps the other version") << QMessageBox::No << false;
    QTest::newRow("the box closed keeps it") << QMessageBox::NoButton << false;
}

void FileWatchTest::saveOntoAChangedFileAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, replaced);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    QTest::keyClicks(form.TntEdit1, QStringLiteral(" mine"));
    const QByteArray theirs = OtherSkinBytes(QStringLiteral("Theirs"));
    WriteInPlace(path, theirs);

    fixture.dialogs.fileAnswers = {path};
    if (answer != QMessageBox::NoButton)
        fixture.dialogs.messageAnswers = {answer};
    form.Save1Click();
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    const TMessageRequest question = fixture.dialogs.messages.first();
    QCOMPARE(question.Text, QDir::toNativeSeparators(path) +
                                QStringLiteral(" was changed by another program since it was opened. "
                                               "Replace it with this skin?"));
    QCOMPARE(question.DefaultButton, QMessageBox::No);
    QCOMPARE(question.EscapeButton, QMessageBox::No);
    if (replaced) {
        QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Blue Steel mine"));
        QVERIFY(!form.Document->SkinChanged());
    } else {
        QCOMPARE(ReadFile(path), theirs);
        QVERIFY(form.Document->SkinChanged());
    }
}

// The editor's own saves, and a touch that leaves the bytes, raise neither the bar nor the
// question.
void FileWatchTest::ownSavesRaiseNothing()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    for (int round = 0; round < 3; ++round) {
        QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
        fixture.dialogs.fileAnswers = {path};
        form.Save1Click();
        QTest::qWait(100);
    }
    Touch(path);
    QTest::qWait(100);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("y"));
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QTest::qWait(100);
    QVERIFY(form.ChangedOnDiskBar->isHidden());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Blue Steelxxxy"));
}

// The document and the watch keep what the file was as it was read and as it was saved,
// the same as reading it again gives; a document whose facts no longer hold the file
// shows the bar as it is loaded, saying whether Reload drops unsaved edits.
void FileWatchTest::factsAreTheFileAsOpenedAndSaved()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    const auto isTheFile = [&](const TFileFacts& facts) {
        const TFileFacts now = ReadFileFacts(path);
        return now.Known() && facts.Identity == now.Identity && facts.Checksum == now.Checksum;
    };
    QVERIFY(isTheFile(form.Document->FileFacts()));
    QVERIFY(isTheFile(form.ChangedOnDiskBar->Noted()));

    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QVERIFY(isTheFile(form.Document->FileFacts()));
    QVERIFY(isTheFile(form.ChangedOnDiskBar->Noted()));

    // Facts of the file before another program changed it, as a recovered copy has them.
    const TFileFacts before = form.Document->FileFacts();
    QByteArray theirs = ReadFile(path);
    theirs[theirs.size() / 2] = char(theirs[theirs.size() / 2] ^ 1);
    WriteInPlaceWithTheTimesPutBack(path, theirs);
    auto recovered = MakeSkin();
    for (const bool unsaved : {false, true}) {
        if (unsaved)
            form.Document->LoadUnsaved(*recovered, path, before);
        else
            form.Document->Load(*recovered, path, before);
        QVERIFY(!form.ChangedOnDiskBar->isHidden());
        QVERIFY(!form.ChangedOnDiskBar->ReloadButton()->isHidden());
        QCOMPARE(form.ChangedOnDiskBar->Text()->text(),
                 QDir::toNativeSeparators(path) +
                     (unsaved ? QStringLiteral(" was changed by another program. Reload drops your unsaved changes.")
                              : QStringLiteral(" was changed by another program.")));
    }
}

void FileWatchTest::removedFileIsWrittenAnew()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    QVERIFY(QFile::rename(path, fixture.Path(QStringLiteral("moved.tws"))));
    QTRY_VERIFY(!form.ChangedOnDiskBar->isHidden());
    QCOMPARE(form.ChangedOnDiskBar->Text()->text(),
             QDir::toNativeSeparators(path) + QStringLiteral(" was deleted or moved away. Save writes it anew."));
    QVERIFY(form.ChangedOnDiskBar->ReloadButton()->isHidden());

    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QVERIFY(QFile::exists(path));
    QVERIFY(form.ChangedOnDiskBar->isHidden());
}

// A watch the system cannot give is said once, tried again until it is set, and then what
// changed meanwhile is looked at; a later spell without it is said again. A path that is
// gone is no watch missing.
void FileWatchTest::watchThatCannotBeSet_data()
{
    QTest::addColumn<QString>("refused");  // "folder", "file", "both" or "gone"
    QTest::newRow("the folder's") << "folder";
    QTest::newRow("the file's") << "file";
    QTest::newRow("both") << "both";
    QTest::newRow("a file that is gone") << "gone";
}

void FileWatchTest::watchThatCannotBeSet()
{
    QFETCH(QString, refused);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.tws"));
    WriteFile(path, OtherSkinBytes(QStringLiteral("A")));
    TRefusedWatches system;
    if (refused != QLatin1String("file"))
        system.refused << QFileInfo(path).absolutePath();
    if (refused != QLatin1String("folder"))
        system.refused << path;
    if (refused == QLatin1String("gone"))
        system.refused = QStringList{folder.filePath(QStringLiteral("gone"))};
    TSkinFileWatch watch;
    watch.RetryEvery(20);
    QSignalSpy cannot(&watch, &TSkinFileWatch::CannotFollow);
    QSignalSpy again(&watch, &TSkinFileWatch::FollowingAgain);
    QSignalSpy changed(&watch, &TSkinFileWatch::ChangedOnDisk);
    watch.Note(path);
    if (refused == QLatin1String("gone")) {
        // What the hook refuses is not there: nothing is missing.
        QVERIFY(AddWatches(*watch.findChild<QFileSystemWatcher*>(), system.refused).isEmpty());
        QVERIFY(watch.Following());
        QCOMPARE(cannot.size(), 0);
        return;
    }
    QVERIFY(!watch.Following());
    QCOMPARE(cannot.size(), 1);
    // Tried again and again, said once.
    const int tries = system.tries;
    QTRY_VERIFY(system.tries >= tries + 3);
    QCOMPARE(cannot.size(), 1);
    QCOMPARE(again.size(), 0);

    // Written meanwhile, where no watch that was set tells of it.
    WriteInPlaceWithTheTimesPutBack(path, OtherSkinBytes(QStringLiteral("B")));
    if (refused != QLatin1String("folder"))
        QTest::qWait(100);
    system.refused.clear();
    QTRY_COMPARE(again.size(), 1);
    QVERIFY(watch.Following());
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(cannot.size(), 1);
    // Set, it is no longer tried.
    const int triesWhenSet = system.tries;
    QTest::qWait(100);
    QCOMPARE(system.tries, triesWhenSet);

    // Another spell: the file replaced, whose new watch cannot be set.
    system.refused << path;
    ReplaceByRename(path, OtherSkinBytes(QStringLiteral("C")));
    QTRY_COMPARE(cannot.size(), 2);
    QVERIFY(!watch.Following());
}

// The bar says it where it says a change: once, with no Reload, and goes once the watch is
// set; a change seen then shows as any other. A notice of a change is not covered by it.
void FileWatchTest::barSaysTheFileCannotBeFollowed()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    TRefusedWatches system;
    system.refuseAll = true;
    TForm1& form = fixture.Start();
    TChangedOnDiskBar& bar = *form.ChangedOnDiskBar;
    const QString cannotFollow =
        QStringLiteral("Changes to ") + QDir::toNativeSeparators(path) +
        QStringLiteral(" by other programs cannot be followed: the system has no file watches left.");
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.Text()->text(), cannotFollow);
    QVERIFY(bar.ReloadButton()->isHidden());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    TSkinFileWatch& watch = *bar.findChild<TSkinFileWatch*>();
    watch.RetryEvery(20);
    // Gone once the watch is set.
    system.refuseAll = false;
    QTRY_VERIFY(bar.isHidden());

    // Shown again for the next file noted that cannot be watched; Ignore hides it, and it
    // is said once.
    system.refuseAll = true;
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QCOMPARE(bar.Text()->text(), cannotFollow);
    QVERIFY(!bar.isHidden());
    bar.IgnoreButton()->click();
    QVERIFY(bar.isHidden());
    const int tries = system.tries;
    QTRY_VERIFY(system.tries >= tries + 3);
    QVERIFY(bar.isHidden());

    // What changed meanwhile shows once the watch is set.
    WriteInPlace(path, OtherSkinBytes(QStringLiteral("From Elsewhere")));
    QTest::qWait(50);
    QCOMPARE(bar.Text()->text(), cannotFollow);
    system.refuseAll = false;
    QTRY_COMPARE(bar.Text()->text(),
                 QDir::toNativeSeparators(path) + QStringLiteral(" was changed by another program."));
    QVERIFY(!bar.isHidden());
    QVERIFY(!bar.ReloadButton()->isHidden());

    // A spell that starts while a change is shown leaves the change shown.
    system.refuseAll = true;
    ReplaceByRename(path, OtherSkinBytes(QStringLiteral("Again")));
    QTRY_VERIFY(!watch.Following());
    QCOMPARE(bar.Text()->text(),
             QDir::toNativeSeparators(path) + QStringLiteral(" was changed by another program."));
    QVERIFY(!bar.ReloadButton()->isHidden());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

QTEST_MAIN(FileWatchTest)
#include "filewatch_test.moc"
