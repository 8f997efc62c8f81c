// The save that asks: a plain save writes and gives the file's facts, a failed one says
// which file and why and leaves the file as it was, and a save in place that could not be
// protected goes on only when the user says so. Save to Same File: the skin's own file,
// written without the dialog, asking only before it replaces another program's change.
#include "editortest.h"
#include "fileresult.h"
#include "inchild.h"
#include "save/skinsave.h"
#include "skinimage.h"
#include "fields/unicodefields.h"
#include "watch/changedondiskbar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <new>
#include <unistd.h>

namespace {

// The main text expected in the box of a failed save. The file and the reason are looked for apart
// from it, in the box's InformativeText.
const QString WriteError = QStringLiteral("File write error");

// Hidden and system entries are listed too, so that a temporary or journal file left beside the
// skin shows as a difference. QDir sorts by name by default, so two listings can be compared
// directly.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The window shown and active, so that its keys reach its commands.
void ShowActive(TForm1& form)
{
    // Qt matches a window's shortcuts only while that window is active, so this has to run before
    // PressSaveToSameFile. A QVERIFY that fails in here records the failure but leaves only this
    // helper; the calling test goes on.
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Sends the real key, Ctrl+Alt+S, to the name field instead of calling the handler, so the
// shortcut, the action's enabled state and the field letting the key through are all tested
// together.
void PressSaveToSameFile(TForm1& form)
{
    form.TntEdit1->setFocus();
    QTest::keyClick(form.TntEdit1, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

// The first three tests call TSkinSave::Write directly with scripted dialogs and check the file,
// the boxes and the facts. The last two drive the same save through the main form, where the
// command's enabled state and the document's file name matter as well. A slot ending in _data
// supplies the rows for the test of the same name.
class SkinSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void plainSaveWrites();
    void failureSaysWhyAndKeepsTheFile_data();
    void failureSaysWhyAndKeepsTheFile();
    void unprotectedSaveOnlyWhenTold_data();
    void unprotectedSaveOnlyWhenTold();
    void saveToSameFile_data();
    void saveToSameFile();
    void sameFileFollowsTheSkin();
};

void SkinSaveTest::plainSaveWrites()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.tws"));
    auto skin = MakeSkin(12, 8);
    TScriptedDialogs dialogs;
    // Starts as true so that the test also fails if the callback is not run: only a callback that
    // runs before the file exists can make it false.
    bool existedBefore = true;
    TFileFacts facts;

    QVERIFY(TSkinSave::Write(*skin, path, dialogs, nullptr, [&] { existedBefore = QFileInfo::exists(path); }, facts));

    QVERIFY(!existedBefore);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(ReadFile(path), SkinFileBytes(*skin));
    QVERIFY(facts.Known());
    // The facts must describe the file as it is after the write, so their size is compared with
    // what the disk reports now.
    QCOMPARE(facts.Identity.Size, QFileInfo(path).size());
}

void SkinSaveTest::failureSaysWhyAndKeepsTheFile_data()
{
    QTest::addColumn<bool>("outOfMemory");  // else a folder that is not there
    QTest::addColumn<QString>("reason");
    // The expected reasons come from ReasonText, so a change of wording there needs no change
    // here.
    QTest::newRow("no such folder") << false << ReasonText(twFileError{twFileProblem::NoSuchFolder});
    QTest::newRow("out of memory before the write") << true << ReasonText(twFileError{twFileProblem::OutOfMemory});
}

void SkinSaveTest::failureSaysWhyAndKeepsTheFile()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // The folder "gone" is never made, so the file cannot be created in that row. The other row
    // has a good path with a skin already there and fails through the callback instead.
    const QString path = folder.filePath(outOfMemory ? QStringLiteral("old.tws") : QStringLiteral("gone/new.tws"));
    // The old skin is 10 by 10 and the new one 12 by 8, so a file that was overwritten cannot pass
    // for the one that was kept.
    auto old = MakeSkin(10, 10);
    if (outOfMemory)
        WriteSkinFile(path, *old);
    const QByteArray before = outOfMemory ? ReadFile(path) : QByteArray();
    auto skin = MakeSkin(12, 8);
    TScriptedDialogs dialogs;
    TFileFacts facts;
    // Counts the callback's runs. It must be exactly one in both rows, so a missing folder does
    // not keep the callback from running.
    int ran = 0;

    const bool saved = TSkinSave::Write(*skin, path, dialogs, nullptr,
                                        [&] {
                                            ++ran;
                                            // An exception from the callback must not leave Write:
                                            // it has to come back as false with an error box, like
                                            // a failure of the disk.
                                            if (outOfMemory)
                                                throw std::bad_alloc();
                                        },
                                        facts);

    QVERIFY(!saved);
    QCOMPARE(ran, 1);
    QCOMPARE(dialogs.MessageTexts(), QStringList{WriteError});
    const TMessageRequest& box = dialogs.messages.first();
    QCOMPARE(box.InformativeText, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    // A failed save gives no facts, so a caller cannot take the old or absent file for the one
    // just written.
    QVERIFY(!facts.Known());
    if (outOfMemory)
        QCOMPARE(ReadFile(path), before);
    else
        QVERIFY(!QFileInfo::exists(path));
}

void SkinSaveTest::unprotectedSaveOnlyWhenTold_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("no: the file stays as it is") << QMessageBox::No;
    QTest::newRow("yes: written without protection") << QMessageBox::Yes;
    QTest::newRow("closed: as no") << QMessageBox::Cancel;
}

// A save in place (the file has a second link) whose journal entry cannot be written (a
// file where the state folder would be).
void SkinSaveTest::unprotectedSaveOnlyWhenTold()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("skin.tws"));
    auto old = MakeSkin(10, 10);
    WriteSkinFile(path, *old);
    // A second hard link to the same file. Writing a new file and renaming it over the path would
    // leave link.tws with the old content, which is why such a file is written in place.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("link.tws")).constData()), 0);
    const QByteArray oldBytes = ReadFile(path);
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. With a file of that name there, no folder can be made at the path.
    QVERIFY(QFile(folder.filePath(QStringLiteral("state"))).open(QIODevice::WriteOnly));
    auto skin = MakeSkin(12, 8);

    // The lambda hands back all it saw as one string, the box texts and then the result, joined by
    // "|". The comparisons are made outside it.
    const QString outcome = InChild([&] {
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("state"))));
        TScriptedDialogs dialogs;
        dialogs.messageAnswers = {answer};
        TFileFacts facts;
        const bool saved = TSkinSave::Write(*skin, path, dialogs, nullptr, {}, facts);
        QStringList seen = dialogs.MessageTexts();
        seen << (saved ? QStringLiteral("saved") : QStringLiteral("kept"));
        return seen.join(u'|');
    });

    const bool yes = answer == QMessageBox::Yes;
    // Yes gives "Save without protection against a crash?|saved". No and Cancel give the same
    // question, then "File write error", then "kept": a refusal is reported like any other failed
    // save.
    QStringList expected{QStringLiteral("Save without protection against a crash?")};
    if (!yes)
        expected << WriteError;
    expected << (yes ? QStringLiteral("saved") : QStringLiteral("kept"));
    QCOMPARE(outcome, expected.join(u'|'));
    QCOMPARE(ReadFile(path), yes ? SkinFileBytes(*skin) : oldBytes);
}

void SkinSaveTest::saveToSameFile_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("changedByAnother");
    QTest::addColumn<QMessageBox::StandardButton>("answer");  // to the question, if asked
    QTest::newRow("no file yet: greyed, nothing happens") << false << false << QMessageBox::NoButton;
    QTest::newRow("unchanged on disk: saved, no question") << true << false << QMessageBox::NoButton;
    QTest::newRow("changed by another program: No keeps its version") << true << true << QMessageBox::No;
    // With NoButton no answer is scripted, so the question is left unanswered, and that must count
    // as No.
    QTest::newRow("changed by another program: the box closed keeps it") << true << true << QMessageBox::NoButton;
    QTest::newRow("changed by another program: Yes replaces it") << true << true << QMessageBox::Yes;
}

void SkinSaveTest::saveToSameFile()
{
    QFETCH(bool, hasFile);
    QFETCH(bool, changedByAnother);
    QFETCH(QMessageBox::StandardButton, answer);
    TFormFixture fixture;
    auto skin = MakeSkin();
    // The startup skin has to be in place before Start, because the form opens it while starting
    // and so gets default_jd.tws as the skin's file.
    if (hasFile)
        fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    ShowActive(form);
    const QString path = fixture.Path(QStringLiteral("default_jd.tws"));
    QCOMPARE(form.SaveToSameFile1->isEnabled(), hasFile);
    // Typing makes the skin differ from its file and marks the new content: the name "Blue Steel"
    // becomes "Blue Steel mine".
    QTest::keyClicks(form.TntEdit1, QStringLiteral(" mine"));
    const QStringList before = FolderEntries(fixture.folder.path());
    QByteArray theirs;
    if (changedByAnother) {
        skin->SkinName = SkinTextFromQString(QStringLiteral("Theirs"));
        theirs = SkinFileBytes(*skin);
        // ReadWrite keeps the existing file and its content, so the other program's version is
        // written over it from the start and resize cuts off any rest of a longer old skin.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(theirs), theirs.size());
        QVERIFY(file.resize(theirs.size()));
    }
    if (answer != QMessageBox::NoButton)
        fixture.dialogs.messageAnswers = {answer};

    PressSaveToSameFile(form);

    // Never the save dialog, nor its question whether to replace the file.
    QVERIFY(fixture.dialogs.fileRequests.isEmpty());
    if (!hasFile) {
        QVERIFY(fixture.dialogs.messages.isEmpty());
        QCOMPARE(FolderEntries(fixture.folder.path()), before);
        // The key did nothing at all: the typed text still counts as unsaved and the skin still
        // has no file name.
        QVERIFY(form.Document->SkinChanged());
        QVERIFY(form.Document->SkinFileName().isEmpty());
        // Not by its handler either.
        form.SaveToSameFile1Click();
        QVERIFY(fixture.dialogs.messages.isEmpty());
        QCOMPARE(FolderEntries(fixture.folder.path()), before);
        return;
    }
    QCOMPARE(fixture.dialogs.messages.size(), changedByAnother ? 1 : 0);
    if (changedByAnother) {
        const TMessageRequest& question = fixture.dialogs.messages.first();
        QCOMPARE(question.Text, QDir::toNativeSeparators(path) +
                                    QStringLiteral(" was changed by another program since it was opened. "
                                                   "Replace it with this skin?"));
        QCOMPARE(question.DefaultButton, QMessageBox::No);
    }
    // An unchanged file is replaced without a question; a changed one only on Yes. So changed with
    // No, or with the box closed, gives false and the other program's bytes must remain.
    const bool replaced = !changedByAnother || answer == QMessageBox::Yes;
    if (replaced) {
        QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Blue Steel mine"));
        QVERIFY(!form.Document->SkinChanged());
        // The editor's own write must not be taken for another program's change.
        QVERIFY(form.ChangedOnDiskBar->isHidden());
    } else {
        QCOMPARE(ReadFile(path), theirs);
        QVERIFY(form.Document->SkinChanged());
    }
    QCOMPARE(form.Document->SkinFileName(), path);
    // Neither outcome may leave an extra file in the folder.
    QCOMPARE(FolderEntries(fixture.folder.path()), before);
}

// Greyed exactly while the skin has no file: a new skin, until Save... gives it one; a skin
// opened; and its own file again after another was opened.
void SkinSaveTest::sameFileFollowsTheSkin()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QVERIFY(!form.SaveToSameFile1->isEnabled());
    const QString first = fixture.Path(QStringLiteral("first.tws"));
    // Answers the one save dialog of this test. The count of 1 checked further down shows that
    // Save to Same File did not open a second.
    fixture.dialogs.fileAnswers = {first};
    form.Save1Click();
    QVERIFY(form.SaveToSameFile1->isEnabled());

    ShowActive(form);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("A"));
    PressSaveToSameFile(form);
    QCOMPARE(QStringFromSkinText(ReadSkinFile(first)->SkinName), QStringLiteral("A"));
    QCOMPARE(fixture.dialogs.fileRequests.size(), 1);

    form.New1Click();
    QVERIFY(!form.SaveToSameFile1->isEnabled());
    auto skin = MakeSkin();
    const QString second = fixture.Path(QStringLiteral("second.tws"));
    WriteSkinFile(second, *skin);
    form.OpenSkinFile(second);
    QVERIFY(form.SaveToSameFile1->isEnabled());
    // The opened skin is named "Blue Steel" and the letter goes at its end, hence "Blue SteelB".
    // The first file must still say "A": the command follows the skin now open, not the file last
    // saved.
    QTest::keyClicks(form.TntEdit1, QStringLiteral("B"));
    PressSaveToSameFile(form);
    QCOMPARE(QStringFromSkinText(ReadSkinFile(second)->SkinName), QStringLiteral("Blue SteelB"));
    QCOMPARE(QStringFromSkinText(ReadSkinFile(first)->SkinName), QStringLiteral("A"));
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

QTEST_MAIN(SkinSaveTest)
#include "skinsave_test.moc"
