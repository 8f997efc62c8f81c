// Changes to the skin file by other programs: the watch alone (in-place writes, renames
// over the file, deletes, touches), and the window's bar and question on Save.
#include "changedondiskbar.h"
#include "editortest.h"
#include "filewatch.h"
#include "skinimage.h"
#include "tntcontrols.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Another program replacing the file as most do: a new file renamed over it.
void ReplaceByRename(const QString& path, const QByteArray& bytes)
{
    // The new file is written in the same folder because rename cannot cross file systems. The
    // system's own rename is used since it replaces an existing target in one step, where
    // QFile::rename refuses to overwrite.
    const QString beside = path + QStringLiteral(".new");
    WriteFile(beside, bytes);
    QVERIFY(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0);
}

// Another program writing into the same file.
void WriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ReadWrite keeps the old contents on opening. WriteOnly would empty the file first, and the
    // watch could then see an empty file as a change of its own.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
    // Bytes shorter than the old contents would otherwise leave the old tail behind them.
    file.resize(bytes.size());
}

void Touch(const QString& path)
{
    // A fixed time in 2001, so the modification time differs from that of a file the test has just
    // written, without waiting for the clock to move on.
    const utimbuf times{1000000000, 1000000000};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

// The result differs from MakeSkin's skin in the name alone, so two different names give two valid
// files with different bytes.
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
    // Qt Test takes a slot ending in _data as the table for the slot of that name, which then runs
    // once for every row with new local objects.
    void watch_data();
    void watch();
    void watchFollowsRenamesOverTheFile();
    void barOffersReload_data();
    void barOffersReload();
    void ignoreKeepsTheEdits();
    void saveOntoAChangedFileAsks_data();
    void saveOntoAChangedFileAsks();
    void ownSavesRaiseNothing();
    void removedFileIsWrittenAnew();
};

// The two numbers are the signals expected of each kind; 0 and 0 means the change must go
// unnoticed. The "change" words are matched in watch(), where one that matches nothing runs as a
// rename of the same bytes.
void FileWatchTest::watch_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("removed");
    QTest::newRow("written in place") << "in place" << 1 << 0;
    QTest::newRow("replaced by a rename") << "rename" << 1 << 0;
    QTest::newRow("deleted") << "delete" << 0 << 1;
    QTest::newRow("touched: the same bytes") << "touch" << 0 << 0;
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
    // Noted after the first write and before the change, so that the first bytes are what later
    // ones are compared with.
    watch.Note(path);
    QSignalSpy changedSpy(&watch, &TSkinFileWatch::ChangedOnDisk);
    QSignalSpy removedSpy(&watch, &TSkinFileWatch::RemovedFromDisk);

    const QByteArray other = OtherSkinBytes(QStringLiteral("B"));
    if (change == QLatin1String("in place"))
        WriteInPlace(path, other);
    else if (change == QLatin1String("rename"))
        ReplaceByRename(path, other);
    else if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(path));
    else if (change == QLatin1String("touch"))
        Touch(path);
    else
        ReplaceByRename(path, bytes);

    // Waiting for the sum lets a signal of either kind end the wait, and the exact counts below
    // then tell if it was the wrong one. Where no signal is expected there is nothing to wait for,
    // so the watch gets 200 ms to raise one wrongly.
    if (changed || removed)
        QTRY_COMPARE(changedSpy.size() + removedSpy.size(), 1);
    else
        QTest::qWait(200);
    QCOMPARE(changedSpy.size(), changed);
    QCOMPARE(removedSpy.size(), removed);
    // A deleted file does not count as changed: that row expects 0 changes, thus false here, and 1
    // removal.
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
    // Every round puts another file at the path, so a watch armed again only once would be lost by
    // the second. The wait lets the event loop deal with one rename before the next comes.
    for (int round = 0; round < 3; ++round) {
        ReplaceByRename(path, bytes);
        QTest::qWait(100);
    }
    QCOMPARE(changed.size(), 0);
    WriteInPlace(path, OtherSkinBytes(QStringLiteral("B")));
    // The count was 0 after the renames, so this one signal belongs to the write in place.
    QTRY_COMPARE(changed.size(), 1);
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
    // The skin must be in place before Start, which opens it as default_jd.tws.
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    // The edit goes into another field than the name, so that after the reload one field shows the
    // new file's text and the other shows that the typed "x" is gone.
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
    // No answer to a message is scripted, as none may be asked: the file's bytes differ from those
    // first opened, but not from those reloaded.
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
    // The typed text follows the fixture skin's own name, "Blue Steel"; "Theirs" in this field
    // would mean that the file had been loaded after all.
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel mine"));
    QVERIFY(form.Document->SkinChanged());
}

void FileWatchTest::saveOntoAChangedFileAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes replaces it") << QMessageBox::Yes << true;
    QTest::newRow("No keeps the other version") << QMessageBox::No << false;
    // NoButton stands for no scripted answer at all, and has to end like No.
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
    // Save comes straight after the write, with no wait for the bar, so the question cannot depend
    // on the watch having reported the change first.
    form.Save1Click();
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    const TMessageRequest question = fixture.dialogs.messages.first();
    QCOMPARE(question.Text, QDir::toNativeSeparators(path) +
                                QStringLiteral(" was changed by another program since it was opened. "
                                               "Replace it with this skin?"));
    // Enter and Escape both come to No, so neither key pressed in haste overwrites the other
    // program's version.
    QCOMPARE(question.DefaultButton, QMessageBox::No);
    QCOMPARE(question.EscapeButton, QMessageBox::No);
    if (replaced) {
        QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Blue Steel mine"));
        QVERIFY(!form.Document->SkinChanged());
    } else {
        // Compared byte for byte: a refused Save must not touch the file, and the edits stay
        // unsaved in the document.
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
    // Several rounds, because each save has to become the state the next one is compared with;
    // otherwise the second would take the first for another program's change.
    for (int round = 0; round < 3; ++round) {
        QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
        fixture.dialogs.fileAnswers = {path};
        form.Save1Click();
        // Time for a late notice of the editor's own write to arrive and wrongly raise the bar.
        QTest::qWait(100);
    }
    // Only the times change here, so a check by modification time alone would make the next Save
    // ask.
    Touch(path);
    QTest::qWait(100);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("y"));
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QTest::qWait(100);
    QVERIFY(form.ChangedOnDiskBar->isHidden());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // Three rounds of "x" and the last "y" after "Blue Steel": the final save really wrote the
    // file, and the silence is not that of a save that did nothing.
    QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Blue Steelxxxy"));
}

void FileWatchTest::removedFileIsWrittenAnew()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    // Moved within the folder, the skin still exists under another name, but for the watched path
    // that is the same as deleted.
    QVERIFY(QFile::rename(path, fixture.Path(QStringLiteral("moved.tws"))));
    QTRY_VERIFY(!form.ChangedOnDiskBar->isHidden());
    QCOMPARE(form.ChangedOnDiskBar->Text()->text(),
             QDir::toNativeSeparators(path) + QStringLiteral(" was deleted or moved away. Save writes it anew."));
    // With no file at the path there is nothing to reload.
    QVERIFY(form.ChangedOnDiskBar->ReloadButton()->isHidden());

    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    // Nothing would be overwritten, so Save writes the file without asking and takes the bar away.
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QVERIFY(QFile::exists(path));
    QVERIFY(form.ChangedOnDiskBar->isHidden());
}

// The test class is defined in a source file, so the moc output has to be included below for its
// slots and signals to link.
QTEST_MAIN(FileWatchTest)
#include "filewatch_test.moc"
