// The Skin menu: Open, Save, Exit and the save prompt on close.
#include "editortest.h"
#include "recovery/recoverycopies.h"
#include "fileio.h"
#include "inchild.h"
#include "skinimage.h"
#include "fields/programlist.h"
#include "fields/unicodefields.h"
#include "whatthefileis.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// These are the main texts of the error boxes. The file and the reason stand in InformativeText,
// so the tests check them separately.
const QString ReadError = QStringLiteral("Skin corrupted or file read error");
const QString WriteError = QStringLiteral("File write error");

QStringList FolderEntries(const QString& folder)
{
    // Hidden entries are listed so that a temporary file left behind by a failed save is noticed,
    // and System adds entries such as named pipes, which Qt leaves out otherwise.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Starts a window on the sample start-up skin and edits a text, so that the flag is set.
TForm1& StartEdited(TFormFixture& fixture)
{
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    // Puts the cursor at the end with nothing selected, so the typed letter is added to the text:
    // "2.0" becomes "2.0b". Tests below look for "2.0b" in a file to know that the edited skin was
    // the one written.
    form.TntEdit2->end(false);
    QTest::keyClicks(form.TntEdit2, QStringLiteral("b"));
    // The edit's recovery copy is written now, as it would be soon after: the saves below, some
    // in a child with another user's rights or a file-size limit, have none due of their own
    // (which would fail there, and say so).
    form.Recovery->WriteNow();
    return form;
}

}  // namespace

// Each test drives the real commands on a window of its own with scripted answers for the dialogs,
// then compares the window, the boxes shown and the files on disk. Saves that need other rights,
// limits or environment run in a child process, so this process keeps its own.
class SkinCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void openAsksBeforeDroppingChanges_data();
    void openAsksBeforeDroppingChanges();
    void openCancelledChangesNothing();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void dialogsStartAtTheCurrentSkinFile();
    void saveWritesTheWindow();
    void programKeptThroughOpenAndSave_data();
    void programKeptThroughOpenAndSave();
    void saveCancelledGathersNothing();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveKeepsTheFileItself_data();
    void saveKeepsTheFileItself();
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void saveThatCannotKeepTheFileWholeAsks_data();
    void saveThatCannotKeepTheFileWholeAsks();
    void fileSizeLimitReachedMidWrite();
    void pathsOutsideAnyCodePage();
    void close_data();
    void close();
};

// `opens` is whether the other skin ends up in the window, and `prompts` the number of boxes shown
// on the way. Yes opens the other skin only if the save went through; a cancelled save dialog
// stops the whole command, as Cancel does.
void SkinCommandsTest::openAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("saveAs");  // the save dialog's answer; empty cancels it
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("prompts");
    QTest::newRow("unchanged: no question")
        << false << QList<QMessageBox::StandardButton>{} << QString() << true << 0;
    QTest::newRow("No opens") << true << QList{QMessageBox::No} << QString() << true << 1;
    QTest::newRow("Yes saves, then opens")
        << true << QList{QMessageBox::Yes} << QStringLiteral("saved.tws") << true << 1;
    QTest::newRow("Yes, save dialog cancelled") << true << QList{QMessageBox::Yes} << QString() << false << 1;
    QTest::newRow("Cancel") << true << QList{QMessageBox::Cancel} << QString() << false << 1;
}

// Open, like closing, asks about unsaved changes first.
void SkinCommandsTest::openAsksBeforeDroppingChanges()
{
    QFETCH(bool, edited);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, saveAs);
    QFETCH(bool, opens);
    QFETCH(int, prompts);
    TFormFixture fixture;
    TForm1* started = nullptr;
    if (edited) {
        started = &StartEdited(fixture);
    } else {
        auto skin = MakeSkin();
        fixture.PutStartupSkin(*skin);
        started = &fixture.Start();
    }
    TForm1& form = *started;
    const QStringList before = WindowState(form);
    auto other = MakeSkin();
    other->SkinName = u"Other";
    // Program id 1 is the first entry of the list, so index 0 is expected below.
    other->ProgramId = 1;
    other->TransparentColor = 0x00ABCDEF;
    const QString path = fixture.Path(QStringLiteral("other.tws"));
    WriteSkinFile(path, *other);
    // Answers are used up in the order the dialogs come. The file to open is picked first, then
    // the question about changes appears, and Yes brings up the save dialog, so the save name goes
    // second.
    fixture.dialogs.fileAnswers = {path};
    if (!saveAs.isEmpty())
        fixture.dialogs.fileAnswers.append(fixture.Path(saveAs));
    fixture.dialogs.messageAnswers = answers;

    form.Load1Click();

    QCOMPARE(fixture.dialogs.messages.size(), prompts);
    if (prompts)
        QCOMPARE(fixture.dialogs.MessageTexts().first(),
                 QStringLiteral("Skin has been changed. Save it before opening another skin?"));
    if (!saveAs.isEmpty()) {
        // The saved file must hold the edited skin, "2.0b", and not the one being opened, whose
        // version is "2.0".
        auto saved = ReadSkinFile(fixture.Path(saveAs));
        QVERIFY(saved);
        QCOMPARE(QStringFromSkinText(saved->SkinVersion), QStringLiteral("2.0b"));
    }
    // WindowState was taken after the edit, so an equal state means that the unsaved text is still
    // there as well.
    if (!opens) {
        QCOMPARE(WindowState(form), before);
        return;
    }
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Other"));
    QCOMPARE(form.TntEdit2->text(), QStringLiteral("2.0"));
    QCOMPARE(form.TntComboBox1->currentIndex(), 0);
    QCOMPARE(form.Edit1->text(), QStringLiteral("ABCDEF"));
    QCOMPARE(form.Document->TransparentColor(), COLORREF(0x00ABCDEF));
    QCOMPARE(form.Document->SkinFileName(), path);
    QVERIFY(!form.Document->SkinChanged());
}

void SkinCommandsTest::openCancelledChangesNothing()
{
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    const QStringList before = WindowState(form);
    // With no answer set the open dialog is cancelled. The question about changes comes after a
    // file is picked, so no box may appear here although the skin is edited.
    form.Load1Click();
    QCOMPARE(fixture.dialogs.fileRequests.size(), 1);
    QCOMPARE(WindowState(form), before);
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

// The kind tells the test what to put at the path, and the reason is the text the box must give
// for it. A file that is too short must be told apart from one whose read fails.
void SkinCommandsTest::failedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // after the file's name in the box
    QTest::newRow("truncated file") << QStringLiteral("truncated") << QStringLiteral("file too short");
    QTest::newRow("bad checksum") << QStringLiteral("checksum") << QStringLiteral("checksum does not match");
    QTest::newRow("not a skin") << QStringLiteral("bitmap") << QStringLiteral("not a skin file");
    QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("file too short");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is a directory");
    QTest::newRow("a named pipe, which would block the read")
        << QStringLiteral("pipe") << QStringLiteral("is not a regular file");
    QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("no such file");
    // A regular file whose read fails at its start (this process's memory at address 0): a
    // failed read, not a short file.
    QTest::newRow("a read that fails") << QStringLiteral("unreadable") << QStringLiteral("out of memory or read failed");
}

// The window, the skin being edited (its colour and carried header words included), the
// current file and the flag all stay as they were.
void SkinCommandsTest::failedOpenChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    const QStringList before = WindowState(form);

    // Differs from the start-up skin in size, color, a header word, program and name, so whichever
    // part leaked into the window before the failure was noticed would show up in WindowState.
    auto other = MakeSkin(120, 60);
    other->TransparentColor = 0x00ABCDEF;
    other->Param3 = 7;
    other->ProgramId = 1;
    other->SkinName = u"Other";
    QByteArray bytes = SkinFileBytes(*other);
    const QString path =
        kind == QLatin1String("unreadable") ? QStringLiteral("/proc/self/mem") : fixture.Path(QStringLiteral("bad.tws"));
    // "truncated" leaves out the last 10 bytes, while "checksum" keeps the length and sets the
    // last 4 to zero, so the two reach different checks. "missing" and "unreadable" match no
    // branch, and nothing is written for them.
    if (kind == QLatin1String("truncated"))
        WriteFile(path, bytes.left(bytes.size() - 10));
    else if (kind == QLatin1String("checksum"))
        WriteFile(path, bytes.replace(bytes.size() - 4, 4, QByteArray(4, '\0')));
    else if (kind == QLatin1String("bitmap"))
        WriteFile(path, QByteArray("BM\x3E\0\0\0\0\0\0\0\x3E\0\0\0", 14) + QByteArray(48, '\0'));
    else if (kind == QLatin1String("empty"))
        WriteFile(path, QByteArray());
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("bad.tws")));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    fixture.dialogs.fileAnswers = {path};
    // No lets the command go on to the reading, which then fails. Cancel would stop it before the
    // file is looked at.
    fixture.dialogs.messageAnswers = {QMessageBox::No};

    form.Load1Click();

    // The question comes first and the error second: the file is read only after the user has
    // dealt with the changes. A file that cannot be opened still asks.
    QCOMPARE(fixture.dialogs.MessageTexts(),
             (QStringList{QStringLiteral("Skin has been changed. Save it before opening another skin?"), ReadError}));
    const TMessageRequest& box = fixture.dialogs.messages.last();
    QCOMPARE(box.InformativeText, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Title, QStringLiteral("Peltwright"));
    QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(WindowState(form), before);
}

void SkinCommandsTest::dialogsStartAtTheCurrentSkinFile()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    // No skin file is open and neither dialog has an answer, so both are cancelled and both must
    // start without a folder or a name.
    form.Load1Click();
    form.Save1Click();
    for (const TFileDialogRequest& request : fixture.dialogs.fileRequests) {
        QVERIFY(request.InitialFolder.isEmpty());
        QVERIFY(request.FileName.isEmpty());
    }

    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("skins")));
    const QString blue = fixture.Path(QStringLiteral("skins/blue.tws"));
    auto skin = MakeSkin();
    WriteSkinFile(blue, *skin);
    // One answer for each of the three calls below. The first opens blue.tws; the other two name a
    // file and a folder that do not exist, and must not become the current file.
    fixture.dialogs.fileAnswers = {blue, fixture.Path(QStringLiteral("missing.tws")),
                                   fixture.Path(QStringLiteral("nofolder/x.tws"))};
    form.Load1Click();  // succeeds
    form.Load1Click();  // fails
    form.Save1Click();  // fails
    // Drops the records of the three calls above, so that the list holds just the two dialogs
    // under test, which are cancelled.
    fixture.dialogs.fileRequests.clear();
    form.Load1Click();
    form.Save1Click();
    QCOMPARE(fixture.dialogs.fileRequests.size(), 2);
    for (const TFileDialogRequest& request : fixture.dialogs.fileRequests) {
        // Still the folder and name of the last file opened with success, in both dialogs,
        // whatever was tried after it.
        QCOMPARE(request.InitialFolder, fixture.Path(QStringLiteral("skins")));
        QCOMPARE(request.FileName, QStringLiteral("blue.tws"));
    }
}

void SkinCommandsTest::saveWritesTheWindow()
{
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    // Up moves the list to its first entry, which stands for program id 1, the value expected in
    // the saved file.
    QTest::keyClick(form.TntComboBox1, Qt::Key_Up);
    const QString path = fixture.Path(QStringLiteral("saved.tws"));
    fixture.dialogs.fileAnswers = {path};

    form.Save1Click();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QVERIFY(!form.Document->SkinChanged());
    QCOMPARE(form.Document->SkinFileName(), path);
    auto saved = ReadSkinFile(path);
    QVERIFY(saved);
    QCOMPARE(QByteArray(saved->Signature), QByteArray("twPK"));
    QCOMPARE(saved->ProgramId, 1);
    // The test touches none of the four Param words. The first two are written as 1, and the last
    // two must come through from the skin that was opened.
    QCOMPARE(saved->Param1, 1);
    QCOMPARE(saved->Param2, 1);
    QCOMPARE(saved->Param3, 33);
    QCOMPARE(saved->Param4, 44);
    QCOMPARE(saved->Width, 308);
    QCOMPARE(saved->Height, 90);
    QCOMPARE(saved->TransparentColor, COLORREF(0x00123456));
    QCOMPARE(QStringFromSkinText(saved->SkinName), QStringLiteral("Blue Steel"));
    QCOMPARE(QStringFromSkinText(saved->SkinVersion), QStringLiteral("2.0b"));
    // The file keeps line breaks as \r\n, whatever the text field uses inside.
    QCOMPARE(QStringFromSkinText(saved->Comments), QStringLiteral("First line\r\nSecond line"));
    QCOMPARE(SkinPictureToImage(*saved->Picture), TestImage(308, 90));

    // A save with nothing changed still writes.
    QVERIFY(QFile::remove(path));
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QVERIFY(QFile::exists(path));
    QVERIFY(!form.Document->SkinChanged());
}

// A skin's program is saved as its file has it until the user picks one in the list, also
// one the list has no entry for, which the list names in its placeholder.
void SkinCommandsTest::programKeptThroughOpenAndSave_data()
{
    QTest::addColumn<int>("programId");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QString>("placeholder");
    // The key has to lead to a different program in each row. With nothing selected, Down goes to
    // the first entry, id 1; from the first entry it goes to the second, id 2; from the second, Up
    // goes back to id 1.
    QTest::addColumn<int>("pickKey");
    QTest::addColumn<int>("pickedId");
    QTest::newRow("0") << 0 << -1 << QStringLiteral("Program 0") << int(Qt::Key_Down) << 1;
    QTest::newRow("1 Jotter Desk") << 1 << 0 << QString() << int(Qt::Key_Down) << 2;
    QTest::newRow("2 Rally Desk") << 2 << 1 << QString() << int(Qt::Key_Up) << 1;
    QTest::newRow("3 Moss Desk, not in the list") << 3 << -1 << QStringLiteral("Moss Desk") << int(Qt::Key_Down) << 1;
    QTest::newRow("7, no program's") << 7 << -1 << QStringLiteral("Program 7") << int(Qt::Key_Down) << 1;
}

void SkinCommandsTest::programKeptThroughOpenAndSave()
{
    QFETCH(int, programId);
    QFETCH(int, shownIndex);
    QFETCH(QString, placeholder);
    QFETCH(int, pickKey);
    QFETCH(int, pickedId);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QCOMPARE(form.TntComboBox1->count(), 2);
    auto skin = MakeSkin();
    skin->ProgramId = programId;
    const QString opened = fixture.Path(QStringLiteral("opened.tws"));
    WriteSkinFile(opened, *skin);
    // Saves under the given name by way of the real dialog and returns the full path, so the call
    // can stand inside ReadFile or ReadSkinFile. The window's current file becomes that path each
    // time.
    const auto saveAs = [&](const QString& name) {
        const QString path = fixture.Path(name);
        fixture.dialogs.fileAnswers = {path};
        form.Save1Click();
        return path;
    };
    // Index -1 goes with a placeholder that names the program, and an entry from the list goes
    // with an empty one. The count stays 2, since an entry added for an unknown program could be
    // picked by mistake.
    const auto shows = [&](int index, const QString& named) {
        QCOMPARE(form.TntComboBox1->currentIndex(), index);
        QCOMPARE(form.TntComboBox1->placeholderText(), named);
        QCOMPARE(form.TntComboBox1->count(), 2);  // nothing added for it
    };

    form.OpenSkinFile(opened);
    QCOMPARE(form.Document->ProgramId(), programId);
    shows(shownIndex, placeholder);
    QVERIFY(!form.Document->SkinChanged());
    // Saved with the id it had, byte for byte as it was opened.
    QCOMPARE(ReadFile(saveAs(QStringLiteral("kept.tws"))), ReadFile(opened));
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // And so again after another field's edit, and opened again from the saved file.
    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    // Saving after a text edit gathers the fields of the window again. With index -1 in the list,
    // the id must still come from the document and not from the list.
    QCOMPARE(ReadSkinFile(saveAs(QStringLiteral("edited.tws")))->ProgramId, programId);
    form.OpenSkinFile(fixture.Path(QStringLiteral("edited.tws")));
    QCOMPARE(form.Document->ProgramId(), programId);
    shows(shownIndex, placeholder);

    // A program picked in the list is saved.
    form.TntComboBox1->setFocus();
    QTest::keyClick(form.TntComboBox1, Qt::Key(pickKey));
    QCOMPARE(form.Document->ProgramId(), pickedId);
    QCOMPARE(ChosenProgramId(form.TntComboBox1), pickedId);
    QVERIFY(form.Document->SkinChanged());
    QCOMPARE(ReadSkinFile(saveAs(QStringLiteral("picked.tws")))->ProgramId, pickedId);

    // Undo takes the pick back to the skin's own program, shown as before; redo picks again.
    form.Undo1->trigger();
    // The id is the skin's own again although the list may have no entry for it, so undo has to
    // restore more than a list index.
    QCOMPARE(form.Document->ProgramId(), programId);
    shows(shownIndex, placeholder);
    QVERIFY(form.Document->SkinChanged());  // the pick was saved
    QCOMPARE(ReadSkinFile(saveAs(QStringLiteral("undone.tws")))->ProgramId, programId);
    // The pick has already been undone, so this Undo must find nothing more to take back. Had it
    // undone an earlier edit, the Redo would bring back that edit and not the pick.
    form.Undo1->trigger();
    form.Redo1->trigger();
    QCOMPARE(form.Document->ProgramId(), pickedId);
    QCOMPARE(form.TntComboBox1->currentIndex(), ProgramListIndex(form.TntComboBox1, pickedId));
    QCOMPARE(ReadSkinFile(saveAs(QStringLiteral("redone.tws")))->ProgramId, pickedId);
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void SkinCommandsTest::saveCancelledGathersNothing()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    form.Save1Click();
    // The texts of the window go into SkinRecord only once a file name has been given. After a
    // completed save Param1 is 1, so 0 and an empty name show that the record was not filled. The
    // flag must stay set, as the edit is still unsaved.
    QCOMPARE(form.SkinRecord->Param1, 0);
    QVERIFY(form.SkinRecord->SkinName.empty());
    QVERIFY(form.Document->SkinChanged());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(FolderEntries(fixture.folder.path()), QStringList());
}

void SkinCommandsTest::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << QStringLiteral("missing") << QStringLiteral("no such folder");
    QTest::newRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("is a directory");
    QTest::newRow("target is a named pipe")
        << QStringLiteral("pipe") << QStringLiteral("is not a regular file");
    QTest::newRow("read-only file in a read-only folder")
        << QStringLiteral("locked") << QStringLiteral("permission denied");
}

// The error box names the file and the reason; the old file, the folder, the window's
// file name and the flag stay as they were. The permission case saves as the user nobody.
void SkinCommandsTest::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    const QString folder = fixture.Path(QStringLiteral("target"));
    QVERIFY(QDir().mkdir(folder));
    auto old = MakeSkin(10, 10);
    const QString oldFile = folder + QStringLiteral("/old.tws");
    WriteSkinFile(oldFile, *old);
    const QByteArray oldBytes = ReadFile(oldFile);
    // "locked" saves over old.tws itself. The branches below give the other kinds a path of their
    // own, two of them inside the call that makes the folder or the pipe.
    QString path = oldFile;
    if (kind == QLatin1String("missing"))
        path = folder + QStringLiteral("/nowhere/new.tws");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path = folder + QStringLiteral("/sub.tws")));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path = folder + QStringLiteral("/pipe.tws")).constData(), 0600), 0);
    const bool locked = kind == QLatin1String("locked");
    if (locked) {
        // The user nobody has to be able to reach the file for the save to fail on the file and
        // its folder, and not on a folder further up.
        OpenToNobody(fixture.folder.path());
        OpenToNobody(folder);
        QVERIFY(QFile::setPermissions(oldFile, QFile::ReadOwner | QFile::ReadOther));
    }
    // Taken after the target has been made, so the folder or pipe belongs to the expected entries
    // and just something new or missing counts as a difference.
    const QStringList entries = FolderEntries(folder);
    const QString fileName = form.Document->SkinFileName();
    fixture.dialogs.fileAnswers = {path};

    // What the save changes in the window's objects stays in the child process. All that is to be
    // checked is therefore joined into one string there and compared here; the files on disk are
    // checked directly afterwards.
    const QString outcome = InChild(
        [&] {
            form.Save1Click();
            QStringList seen = fixture.dialogs.MessageTexts();
            for (const TMessageRequest& box : fixture.dialogs.messages)
                seen << box.InformativeText << QString::number(box.Icon);
            seen << (form.Document->SkinChanged() ? QStringLiteral("changed") : QStringLiteral("saved"))
                 << form.Document->SkinFileName();
            return seen.join(u'|');
        },
        {{}, locked});

    const QStringList expected{WriteError, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason,
                               QString::number(QMessageBox::Critical), QStringLiteral("changed"), fileName};
    QCOMPARE(outcome, expected.join(u'|'));
    QCOMPARE(ReadFile(oldFile), oldBytes);
    QCOMPARE(FolderEntries(folder), entries);
}

namespace {

// Save1Click in a child, as nobody or not: "saved", or the texts of the boxes it showed.
QString SaveInChild(TFormFixture& fixture, bool asNobody)
{
    // The answer is "saved" only if no box came up and the flag was cleared. A save that showed
    // nothing but left the flag set gives an empty string, which does not pass for "saved".
    return InChild(
        [&] {
            fixture.form->Save1Click();
            return fixture.dialogs.messages.isEmpty() && !fixture.form->Document->SkinChanged()
                       ? QStringLiteral("saved")
                       : fixture.dialogs.MessageTexts().join(u'|');
        },
        {{}, asNobody});
}

}  // namespace

// Where a new file cannot replace the old one (the folder takes no new file, the file has
// other links), the old file is written over in place and stays the same file.
void SkinCommandsTest::saveKeepsTheFileItself_data()
{
    // Saving normally puts a new file in place of the old one. In a locked folder that new file
    // cannot be made, and with a second link it would split the two names, leaving the other one
    // with the old content.
    QTest::addColumn<QString>("kind");
    QTest::newRow("own file in a folder that takes no new file") << QStringLiteral("locked folder");
    QTest::newRow("file with a second link") << QStringLiteral("hard link");
}

void SkinCommandsTest::saveKeepsTheFileItself()
{
    QFETCH(QString, kind);
    TFormFixture fixture;
    StartEdited(fixture);
    const QString folder = fixture.Path(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/skin.tws");
    auto old = MakeSkin(10, 10);
    WriteSkinFile(path, *old);
    const bool locked = kind == QLatin1String("locked folder");
    const QString link = fixture.Path(QStringLiteral("link.tws"));
    // Root gives the file to nobody, who saves it in a child from a folder nobody may not
    // write; a user who is not root stays that user in the child, and closes the folder to
    // itself.
    const auto reopened = qScopeGuard([&] {
        // Gives the folder its write permission back however the test ends, since entries of a
        // folder without it cannot be deleted. The guard is declared after the fixture, so it runs
        // before the fixture is destroyed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (locked && ::geteuid() == 0) {
        OpenToNobody(fixture.folder.path());
        OpenToNobody(folder);
        // Nobody now owns the file but not the folder: the content may be written, while making or
        // renaming files beside it is refused.
        QCOMPARE(chown(QFile::encodeName(path).constData(), NobodyId, NobodyId), 0);
    } else if (locked) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        // Both names now stand for one file on disk.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    }
    // The inode number identifies the file itself, apart from its name and content. It is noted
    // before the save to be compared afterwards.
    struct stat before = {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &before), 0);
    fixture.dialogs.fileAnswers = {path};

    const QString outcome = SaveInChild(fixture, locked);

    QCOMPARE(outcome, QStringLiteral("saved"));
    auto saved = ReadSkinFile(path);
    QVERIFY(saved);
    QCOMPARE(QStringFromSkinText(saved->SkinVersion), QStringLiteral("2.0b"));
    struct stat after = {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &after), 0);
    // A replaced file would have another inode. The same number together with the new version text
    // shows that the old file was written over.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    if (!locked)
        QCOMPARE(ReadFile(link), ReadFile(path));
}

// `mode` is octal, with 02000 in 02660 as the setgid bit. `inPlace` tells which way of saving is
// expected. In the last row nobody is not in the file's group and so cannot give that group to a
// new file, which leaves writing in place.
void SkinCommandsTest::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("groupUsers");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("read-only, saved by the superuser") << false << 0444 << false << false;
    QTest::newRow("setgid, group users, ACL, attributes") << false << 02660 << true << false;
    QTest::newRow("nobody's, ACL, attributes") << true << 0640 << false << false;
    QTest::newRow("nobody's, group users that nobody is not in: in place") << true << 0664 << true << true;
}

// Save replaces the file with one that has its mode, group, ACL and attributes, or writes
// it in place where one of them cannot be carried over.
void SkinCommandsTest::saveKeepsWhatTheFileIs()
{
    QFETCH(bool, asNobody);
    QFETCH(int, mode);
    QFETCH(bool, groupUsers);
    QFETCH(bool, inPlace);
    // Giving files to other users takes the superuser, so the test is skipped, not failed, for
    // anyone else.
    if (::geteuid() != 0)
        QSKIP("only the superuser gives files to nobody and to group users: run the tests as CI does");
    TFormFixture fixture;
    StartEdited(fixture);
    const QString folder = fixture.Path(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/skin.tws");
    const QByteArray local = QFile::encodeName(path);
    auto old = MakeSkin(10, 10);
    WriteSkinFile(path, *old);
    const uid_t owner = asNobody ? NobodyId : 0;
    if (asNobody) {
        OpenToNobody(fixture.folder.path());
        QCOMPARE(chown(QFile::encodeName(folder).constData(), NobodyId, NobodyId), 0);
    }
    // The order matters: owner, then mode, then ACL. chown may clear the setgid bit, and a chmod
    // after the ACL was set would change the ACL's mask.
    QCOMPARE(chown(local.constData(), owner, groupUsers ? 100 : owner), 0);
    QCOMPARE(chmod(local.constData(), mode_t(mode)), 0);
    // Runs the setfacl program, so it has to be installed. execute() gives the program's exit
    // code, or a negative number if it could not be started or crashed, and both kinds of failure
    // show here.
    QCOMPARE(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:r--"), path}),
             0);
    QCOMPARE(::setxattr(local.constData(), "user.xdg.tags", "red", 3, 0), 0);
    // Taken last, when owner, mode, ACL and attribute are all in place, so the comparison after
    // the save covers each of them.
    const QByteArray before = WhatTheFileIs(path);
    struct stat status = {};
    QCOMPARE(stat(local.constData(), &status), 0);
    const ino_t inode = status.st_ino;
    fixture.dialogs.fileAnswers = {path};

    const QString outcome = SaveInChild(fixture, asNobody);

    QCOMPARE(outcome, QStringLiteral("saved"));
    QCOMPARE(WhatTheFileIs(path), before);
    QCOMPARE(stat(local.constData(), &status), 0);
    // Checks both directions: a different inode is demanded where the file should be replaced, and
    // the same one where it should be written in place.
    QCOMPARE(status.st_ino == inode, inPlace);
    QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinVersion), QStringLiteral("2.0b"));
    // The folder holds the skin and nothing else, so the new copy was renamed into place and no
    // working file stayed behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("skin.tws")});
}

// The question depends on what stands in the way, and the answer decides the file's fate: No keeps
// the old bytes, Yes writes the new skin without what could not be kept.
void SkinCommandsTest::saveThatCannotKeepTheFileWholeAsks_data()
{
    QTest::addColumn<bool>("attributes");  // else the journal
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");
    const QString journal = QStringLiteral("Save without protection against a crash?");
    const QString attributes = QStringLiteral("Save without the file's extended attributes?");
    QTest::newRow("no journal, no: the file stays as it is") << false << QMessageBox::No << journal;
    QTest::newRow("no journal, yes: written without protection") << false << QMessageBox::Yes << journal;
    QTest::newRow("unreadable attributes, no: the file stays as it is") << true << QMessageBox::No << attributes;
    QTest::newRow("unreadable attributes, yes: written without them") << true << QMessageBox::Yes << attributes;
}

// A save that cannot keep the file whole asks first, keeping the file as it is unless told
// otherwise: one in place whose journal entry cannot be written (a file where the state
// folder would be), and one whose new copy would lack the attributes this user cannot read
// (a file its owner may write but not read; reading the attribute fails as it does there).
void SkinCommandsTest::saveThatCannotKeepTheFileWholeAsks()
{
    QFETCH(bool, attributes);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    TFormFixture fixture;
    StartEdited(fixture);
    const QString path = fixture.Path(QStringLiteral("skin.tws"));
    const QByteArray local = QFile::encodeName(path);
    auto old = MakeSkin(10, 10);
    WriteSkinFile(path, *old);
    // The attribute is what the new copy would lack. The second link is what forces a save in
    // place, the kind that needs the journal.
    if (attributes)
        QCOMPARE(::setxattr(local.constData(), "user.xdg.tags", "red", 3, 0), 0);
    else
        QCOMPARE(::link(local.constData(), QFile::encodeName(fixture.Path("link.tws")).constData()), 0);
    const QByteArray oldBytes = ReadFile(path);
    // A plain file where the state folder belongs: no folder or file can be made beneath it, so
    // the journal entry cannot be written. This works for the superuser too, whom permissions
    // would not stop.
    QVERIFY(QFile(fixture.Path(QStringLiteral("state"))).open(QIODevice::WriteOnly));
    fixture.dialogs.fileAnswers = {path};
    fixture.dialogs.messageAnswers = {answer};

    const QString outcome = InChild([&] {
        if (attributes) {
            using GetAttribute = ssize_t (*)(const char*, const char*, void*, std::size_t);
            // Puts a function in place of getxattr that fails with EACCES. The lambda captures
            // nothing, so it converts to a plain function pointer, which is then cast to the
            // general type the hook takes. This happens in the child, so the getxattr call at the
            // end of the test is not affected.
            twSetSystemCall("getxattr", reinterpret_cast<twSystemCall>(static_cast<GetAttribute>(
                                            [](const char*, const char*, void*, std::size_t) -> ssize_t {
                                                errno = EACCES;
                                                return -1;
                                            })));
        } else {
            qputenv("XDG_STATE_HOME", QFile::encodeName(fixture.Path(QStringLiteral("state"))));
        }
        fixture.form->Save1Click();
        QStringList seen;
        for (const TMessageRequest& box : fixture.dialogs.messages)
            seen << box.Text << QString::number(box.DefaultButton) << QString::number(box.EscapeButton);
        seen << (fixture.form->Document->SkinChanged() ? QStringLiteral("changed") : QStringLiteral("saved"));
        return seen.join(u'|');
    });

    const bool yes = answer == QMessageBox::Yes;
    // No is both the default and the escape button, so neither Enter nor Esc can lead to a save
    // that loses something.
    QStringList expected{question, QString::number(QMessageBox::No), QString::number(QMessageBox::No)};
    // After No the save counts as failed: the usual write error follows, with OK as its one
    // answer, and the skin stays marked as changed.
    if (!yes)
        expected << WriteError << QString::number(QMessageBox::Ok) << QString::number(QMessageBox::Ok);
    expected << (yes ? QStringLiteral("saved") : QStringLiteral("changed"));
    QCOMPARE(outcome, expected.join(u'|'));
    if (yes)
        QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinVersion), QStringLiteral("2.0b"));
    else
        QCOMPARE(ReadFile(path), oldBytes);
    if (attributes) {
        char value[16];
        // getxattr gives the length of the value, 3 for "red", or -1 when the file has no such
        // attribute. After Yes the file is a new copy without it.
        QCOMPARE(::getxattr(local.constData(), "user.xdg.tags", value, sizeof value), yes ? ssize_t(-1) : ssize_t(3));
    }
}

// The disk fills up in the middle of the write: the child process that saves may write
// only 4 KiB, far less than the skin. The old file must survive untouched.
void SkinCommandsTest::fileSizeLimitReachedMidWrite()
{
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    const QString path = fixture.Path(QStringLiteral("old.tws"));
    auto old = MakeSkin(10, 10);
    WriteSkinFile(path, *old);
    const QByteArray oldBytes = ReadFile(path);
    const QStringList entries = FolderEntries(fixture.folder.path());
    fixture.dialogs.fileAnswers = {path};

    // Text still waiting in the output buffers would be copied into the child by the fork and
    // could then be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // A write beyond the limit normally ends the process with this signal. With the signal
        // ignored the write fails with an error instead, as on a full disk, and the save can deal
        // with it.
        std::signal(SIGXFSZ, SIG_IGN);
        form.Save1Click();
        // The child reports by its exit code, one bit for each fault, so 3 means both no error box
        // and a cleared flag. QCOMPARE would be no use here: its result would stay in the child,
        // which would then go on with the test run.
        int faults = 0;
        if (fixture.dialogs.MessageTexts() != QStringList{WriteError})
            faults |= 1;
        if (!form.Document->SkinChanged())
            faults |= 2;
        if (form.Document->SkinFileName() == path)
            faults |= 4;
        // Leaves at once without running destructors, so the child does not clean up the fixture's
        // files, which the parent still has to check.
        _exit(faults);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);  // 1: no error box, 2: flag cleared, 4: file name taken
    QCOMPARE(ReadFile(path), oldBytes);
    QCOMPARE(FolderEntries(fixture.folder.path()), entries);
}

void SkinCommandsTest::pathsOutsideAnyCodePage()
{
    TFormFixture fixture;
    TForm1& form = StartEdited(fixture);
    // Cyrillic letters and a character beyond the 16-bit range, which QString holds as two units.
    // Together with the file name below, no single 8-bit code page has them all.
    const QString folder = fixture.Path(QStringLiteral("папка 𝄞"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/скин ĳ 中.tws");
    fixture.dialogs.fileAnswers = {path};
    form.Save1Click();
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(form.Document->SkinFileName(), path);

    // An edit after the save, so that opening the same file again has something to bring back and
    // asks its question first.
    form.TntEdit1->SetSkinText(QStringLiteral("changed"));
    fixture.dialogs.fileAnswers = {path};
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.Load1Click();
    // Just the question: a second box would be the read error, meaning that the path did not
    // survive the way to the file system.
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel"));
    QCOMPARE(fixture.dialogs.fileRequests.last().InitialFolder, folder);
    QCOMPARE(fixture.dialogs.fileRequests.last().FileName, QStringLiteral("скин ĳ 中.tws"));
}

void SkinCommandsTest::close_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<int>("answer");      // to the prompt
    QTest::addColumn<QString>("saveTo");  // the save dialog's answer: "" cancels
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("changedAfter");
    QTest::addColumn<QStringList>("messages");

    const QString prompt = QStringLiteral("Skin has been changed. Save it before exit?");
    // No answer is set for the box. In the last row that stands for a box closed without a button,
    // which must keep the window open as Cancel does.
    const int none = QMessageBox::NoButton;
    QTest::newRow("unchanged closes without asking")
        << false << false << none << QString() << true << false << QStringList();
    QTest::newRow("unchanged, Exit") << false << true << none << QString() << true << false << QStringList();
    QTest::newRow("No drops the changes")
        << true << false << int(QMessageBox::No) << QString() << true << false << QStringList{prompt};
    QTest::newRow("No, Exit") << true << true << int(QMessageBox::No) << QString() << true << false
                              << QStringList{prompt};
    QTest::newRow("Yes saves, then closes")
        << true << false << int(QMessageBox::Yes) << QStringLiteral("saved.tws") << true << false
        << QStringList{prompt};
    QTest::newRow("Yes, save dialog cancelled")
        << true << false << int(QMessageBox::Yes) << QString() << false << true << QStringList{prompt};
    // The folder "nowhere" is not made, so the save fails after Yes. The window then has to stay
    // open with its changes, or they would be lost.
    QTest::newRow("Yes, save fails") << true << true << int(QMessageBox::Yes)
                                     << QStringLiteral("nowhere/saved.tws") << false << true
                                     << QStringList{prompt, WriteError};
    QTest::newRow("Cancel") << true << false << int(QMessageBox::Cancel) << QString() << false << true
                            << QStringList{prompt};
    QTest::newRow("box closed otherwise, Exit")
        << true << true << none << QString() << false << true << QStringList{prompt};
}

void SkinCommandsTest::close()
{
    QFETCH(bool, edited);
    QFETCH(bool, byExit);
    QFETCH(int, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, closes);
    QFETCH(bool, changedAfter);
    QFETCH(QStringList, messages);
    TFormFixture fixture;
    TForm1& form = edited ? StartEdited(fixture) : fixture.Start();
    form.show();
    if (answer != QMessageBox::NoButton)
        fixture.dialogs.messageAnswers = {QMessageBox::StandardButton(answer)};
    if (!saveTo.isEmpty())
        fixture.dialogs.fileAnswers = {fixture.Path(saveTo)};
    const QStringList entries = FolderEntries(fixture.folder.path());

    // Exit and the window's own close must behave alike, so the rows are divided between them.
    if (byExit)
        form.Exit1->trigger();
    else
        form.close();

    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(form.Document->SkinChanged(), changedAfter);
    QCOMPARE(fixture.dialogs.MessageTexts(), messages);
    if (!messages.isEmpty()) {
        const TMessageRequest& box = fixture.dialogs.messages.first();
        QCOMPARE(box.Icon, QMessageBox::Question);
        // Yes as the default button and Cancel as the escape button mean that neither Enter nor
        // Esc drops the changes.
        QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.DefaultButton, QMessageBox::Yes);
        QCOMPARE(box.EscapeButton, QMessageBox::Cancel);
    }
    // Yes alone is not enough: with the save dialog cancelled or the save failed the window stays,
    // and no file may have been made.
    const bool wrote = answer == QMessageBox::Yes && closes;
    QCOMPARE(QFile::exists(fixture.Path(QStringLiteral("saved.tws"))), wrote);
    if (!wrote)
        QCOMPARE(FolderEntries(fixture.folder.path()), entries);

    // A window left open asks again.
    if (!closes) {
        // The second attempt has no answer set. One box with the same question shows that the
        // first attempt neither cleared the flag nor remembered the answer.
        fixture.dialogs.messages.clear();
        form.close();
        QCOMPARE(fixture.dialogs.MessageTexts(),
                 QStringList{QStringLiteral("Skin has been changed. Save it before exit?")});
    }
}

QTEST_MAIN(SkinCommandsTest)
#include "skincommands_test.moc"
