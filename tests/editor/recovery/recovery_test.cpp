// Copies of unsaved edits: when they are written and removed, and what the next start
// offers when an editor was killed. Killed editors are this program started again as a
// child (RECOVERY_TEST_CHILD) that edits a skin, says "ready" once its copy is written,
// and waits to be killed.
#include "editortest.h"
#include "fileio.h"
#include "filefaults.h"
#include "inchild.h"
#include "watch/changedondiskbar.h"
#include "recovery/recoverycopies.h"
#include "recovery/recoverydialog.h"
#include "recovery/recoveryoffer.h"
#include "document/skindocument.h"
#include "document/skinundo.h"
#include "skinimage.h"
#include "fields/unicodefields.h"
#include "recovery/unprotectedbar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>
#include <QRegularExpression>
#include <QScopeGuard>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString RecoveryFolder()
{
    return TRecoveryCopies::DefaultFolder();
}

// What the user was told of copies not kept, as "title\ndetail" each: in boxes, and in the
// window's bar (`bar` spies on TRecoveryCopies::CopiesNotKept).
QStringList ToldOfCopies(const TScriptedDialogs& dialogs, const QSignalSpy& bar)
{
    QStringList told;
    for (const TMessageRequest& message : dialogs.messages)
        told << message.Text + u'\n' + message.InformativeText;
    for (const QList<QVariant>& said : bar)
        told << said.at(0).toString() + u'\n' + said.at(1).toString();
    return told;
}

QStringList CopiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tws")}, QDir::Files);
}

// The child: a window whose skin "<name>" (from default_jd.tws in the folder it is
// given, or a new one) holds an unsaved name.
int RunChildEditor()
{
    int argc = 1;
    char name[] = "recovery-child";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.SetProgramFolder(qEnvironmentVariable("RECOVERY_TEST_FOLDER"));
    form.FormCreate();
    if (qEnvironmentVariableIsSet("RECOVERY_TEST_AT_START")) {
        // As a user who types the moment the window shows, before it has painted: the copy
        // comes by its own delay, and its lock is there before it.
        form.Recovery->SetDelays(50, 200);
        QObject::connect(form.Recovery, &TRecoveryCopies::CopyWritten, &form, [&form] {
            QString lock = form.Recovery->CopyPath();
            lock.replace(lock.size() - 4, 4, QStringLiteral(".lock"));
            std::fputs(QFileInfo::exists(lock) ? "ready\n" : "copy without its lock\n", stdout);
            std::fflush(stdout);
        });
        form.show();
        form.TntEdit1->setText(qEnvironmentVariable("RECOVERY_TEST_CHILD"));
        return app.exec();
    }
    form.TntEdit1->setText(qEnvironmentVariable("RECOVERY_TEST_CHILD"));
    form.Recovery->WriteNow();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

// Gives the file at `path` to user and group `owner`, with `mode`.
bool GiveTo(const QString& path, uid_t owner, mode_t mode)
{
    const QByteArray local = QFile::encodeName(path);
    return ::chown(local.constData(), owner, owner) == 0 && ::chmod(local.constData(), mode) == 0;
}


// The warnings of a child, where QTest::ignoreMessage does not reach.
QStringList* ChildWarnings = nullptr;

void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && ChildWarnings)
        ChildWarnings->append(message);
}

}  // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void copyFollowsTheUnsavedChanges();
    void copyIsRemovedWhenTheChangesAre_data();
    void copyIsRemovedWhenTheChangesAre();
    void killedEditorIsOffered_data();
    void killedEditorIsOffered();
    void recoveredFileNamedAtStart_data();
    void recoveredFileNamedAtStart();
    void liveEditorsKeepTheirCopies();
    void editAtStartIsCopied();
    void lockComesBeforeTheCopy_data();
    void lockComesBeforeTheCopy();
    void firstCopyTakesTheLock();
    void unreadableCopyIsSetAside();
    void leftCopyThatStaysIsReported_data();
    void leftCopyThatStaysIsReported();
    void ownCopyThatStaysIsReported();
    void untrustedFolderOrCopyIsLeftAlone_data();
    void untrustedFolderOrCopyIsLeftAlone();
    void folderOpenedToOthersWhileRunning_data();
    void folderOpenedToOthersWhileRunning();
    void ownCopyRemovedWhileWritten_data();
    void ownCopyRemovedWhileWritten();
    void copiesArePrivate();
    void copiesThatCannotBeKeptAreSaid_data();
    void copiesThatCannotBeKeptAreSaid();
    void recoveredSkinKnowsItsFile_data();
    void recoveredSkinKnowsItsFile();
    void recoveredCopyStaysUntilItsSuccessorIsWritten();
    void recoveredWorkStaysUnsavedWhenUndone();
    void leftBehindCopiesNewestFirst();
    void recoverFromTheMenu_data();
    void recoverFromTheMenu();
    void steadyTypingIsCopiedInTime();
    void editsDuringAWriteAreCopiedAfterIt();

private:
    // A child editor that was killed once its copy was written; the skin it edited was
    // `skinFile` (empty: a new one).
    void KillChildEditor(const QString& name, const QString& folder);
    QProcess* StartChildEditor(const QString& name, const QString& folder, bool atStart = false);
};

void RecoveryTest::cleanup()
{
    QDir(RecoveryFolder()).removeRecursively();
}

QProcess* RecoveryTest::StartChildEditor(const QString& name, const QString& folder, bool atStart)
{
    auto* child = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (atStart)
        environment.insert(QStringLiteral("RECOVERY_TEST_AT_START"), QStringLiteral("1"));
    environment.insert(QStringLiteral("RECOVERY_TEST_CHILD"), name);
    environment.insert(QStringLiteral("RECOVERY_TEST_FOLDER"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), {});
    if (!child->waitForStarted(10000))
        return child;
    while (!child->canReadLine() && child->state() == QProcess::Running)
        child->waitForReadyRead(10000);
    return child;
}

void RecoveryTest::KillChildEditor(const QString& name, const QString& folder)
{
    QProcess* child = StartChildEditor(name, folder);
    QCOMPARE(child->readLine(), QByteArray("ready\n"));
    child->kill();
    QVERIFY(child->waitForFinished(10000));
}

// The copy is the skin as Save would write it at that moment, written soon after the
// last change and again after later ones.
void RecoveryTest::copyFollowsTheUnsavedChanges()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.Recovery->SetDelays(20, 200);
    QVERIFY(!QFile::exists(form.Recovery->CopyPath()));

    QTest::keyClicks(form.TntEdit1, QStringLiteral(" II"));
    QTRY_VERIFY(QFile::exists(form.Recovery->CopyPath()));
    form.Recovery->WaitForWrites();
    auto copy = ReadSkinFile(form.Recovery->CopyPath());
    QVERIFY(copy);
    QCOMPARE(SkinFileBytes(*copy), SkinFileBytes(*form.Document->Snapshot()));
    QVERIFY(form.Document->SkinChanged());  // the copy is no save

    QSignalSpy written(form.Recovery, &TRecoveryCopies::CopyWritten);
    form.TntComboBox1->setCurrentIndex(0);
    emit form.TntComboBox1->activated(0);
    QTRY_COMPARE(written.size(), 1);
    copy = ReadSkinFile(form.Recovery->CopyPath());
    QCOMPARE(copy->ProgramId, 1);
    QCOMPARE(QStringFromSkinText(copy->SkinName), QStringLiteral("Blue Steel II"));
}

void RecoveryTest::copyIsRemovedWhenTheChangesAre_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "save";
    QTest::newRow("No at the close prompt") << "close, No";
    QTest::newRow("another skin opened") << "open";
    QTest::newRow("the window closed cleanly") << "destroy";
}

void RecoveryTest::copyIsRemovedWhenTheChangesAre()
{
    QFETCH(QString, how);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    const QString other = fixture.Path(QStringLiteral("other.tws"));
    WriteSkinFile(other, *skin);
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit2, QStringLiteral("x"));
    form.Recovery->WriteNow();
    const QString copy = form.Recovery->CopyPath();
    QVERIFY(QFile::exists(copy));

    if (how == QLatin1String("save")) {
        fixture.dialogs.fileAnswers = {fixture.Path(QStringLiteral("saved.tws"))};
        form.Save1Click();
    } else if (how == QLatin1String("close, No")) {
        fixture.dialogs.messageAnswers = {QMessageBox::No};
        QVERIFY(form.close());
    } else if (how == QLatin1String("open")) {
        fixture.dialogs.messageAnswers = {QMessageBox::No};
        form.OpenSkinFile(other);
    } else {
        fixture.form.reset();
    }
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(CopiesIn(RecoveryFolder()), QStringList());
}

void RecoveryTest::killedEditorIsOffered_data()
{
    QTest::addColumn<bool>("saved");  // the killed editor's skin had a file
    QTest::addColumn<int>("choice");
    QTest::newRow("Recover, a skin with a file") << true << int(TRecoveryDialog::Recover);
    QTest::newRow("Recover, a skin never saved") << false << int(TRecoveryDialog::Recover);
    QTest::newRow("Discard") << true << int(TRecoveryDialog::Discard);
    QTest::newRow("Later") << true << int(TRecoveryDialog::Later);
}

void RecoveryTest::killedEditorIsOffered()
{
    QFETCH(bool, saved);
    QFETCH(int, choice);
    QTemporaryDir childFolder;
    auto skin = MakeSkin();
    const QString skinFile = childFolder.filePath(QStringLiteral("default_jd.tws"));
    if (saved)
        WriteSkinFile(skinFile, *skin);
    KillChildEditor(QStringLiteral("Lost Work"), childFolder.path());
    QCOMPARE(CopiesIn(RecoveryFolder()).size(), 1);

    TFormFixture fixture;
    QList<TRecoveryDialog*> asked;
    fixture.dialogs.modalAnswer = [&](QDialog& dialog) {
        asked.append(qobject_cast<TRecoveryDialog*>(&dialog));
        return choice;
    };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(asked.size(), 1);
    QVERIFY(asked.first());
    QVERIFY(fixture.dialogs.messages.isEmpty());

    if (choice == TRecoveryDialog::Recover) {
        QCOMPARE(form.TntEdit1->text(), QStringLiteral("Lost Work"));
        QVERIFY(form.Document->SkinChanged());
        QCOMPARE(form.Document->SkinFileName(), saved ? skinFile : QString());
        if (saved) {
            QCOMPARE(form.windowTitle(), QStringLiteral("default_jd.tws[*] \u2013 Peltwright"));
            QVERIFY(form.isWindowModified());
            QCOMPARE(form.TntEdit2->text(), QStringLiteral("2.0"));
        }
        // Save proposes the skin's own file.
        fixture.dialogs.fileAnswers = {QString()};
        form.Save1Click();
        QCOMPARE(fixture.dialogs.fileRequests.last().FileName, saved ? QStringLiteral("default_jd.tws") : QString());
        // The left copy is gone; this editor keeps its own of the recovered work.
        form.Recovery->WaitForWrites();
        QCOMPARE(CopiesIn(RecoveryFolder()), QStringList{QFileInfo(form.Recovery->CopyPath()).fileName()});
    } else {
        QVERIFY(!form.Document->SkinChanged());
        QVERIFY(form.TntEdit1->text().isEmpty());
        QCOMPARE(CopiesIn(RecoveryFolder()).size(), choice == TRecoveryDialog::Later ? 1 : 0);
    }

    // Later offers it again at the next start; otherwise nothing is left to offer.
    fixture.form.reset();
    TFormFixture next;
    int offered = 0;
    next.dialogs.modalAnswer = [&](QDialog&) {
        ++offered;
        return int(TRecoveryDialog::Later);
    };
    next.Start();
    QTest::qWait(50);
    QCOMPARE(offered, choice == TRecoveryDialog::Later ? 1 : 0);
}

void RecoveryTest::recoverFromTheMenu_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

// Copies left with Later at start are in reach from Skin ▸ Recover Unsaved Skins..., greyed
// while there are none; it asks first about the skin in the window, as Open does.
void RecoveryTest::recoverFromTheMenu()
{
    QFETCH(int, copies);
    QTemporaryDir childFolder;
    for (int copy = 0; copy < copies; ++copy)
        KillChildEditor(QStringLiteral("Lost %1").arg(copy + 1), childFolder.path());

    TFormFixture fixture;
    QList<int> listed;
    int answer = TRecoveryDialog::Later;
    fixture.dialogs.modalAnswer = [&](QDialog& dialog) {
        listed.append(dialog.findChild<QTreeWidget*>()->topLevelItemCount());
        return answer;
    };
    TForm1& form = fixture.Start();
    QTest::qWait(50);
    QCOMPARE(listed, copies ? QList<int>{copies} : QList<int>{});
    const auto offered = [&form] {
        emit form.Skin1->aboutToShow();
        return form.RecoverUnsaved1->isEnabled();
    };
    QCOMPARE(offered(), copies > 0);
    QCOMPARE(form.RecoverUnsaved1->text(), QStringLiteral("Reco&ver Unsaved Skins..."));

    // The skin in the window is unsaved: Cancel keeps it and shows no copies.
    form.TntEdit1->setText(QStringLiteral("Mine"));
    listed.clear();
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    form.RecoverUnsaved1Click();
    QCOMPARE(fixture.dialogs.messages.size(), copies ? 1 : 0);
    QVERIFY(listed.isEmpty());
    if (copies)
        QCOMPARE(fixture.dialogs.messages.last().Text,
                 QStringLiteral("Skin has been changed. Save it before recovering another skin?"));
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Mine"));
    if (!copies)
        return;

    // No: the newest copy is recovered; the other one stays in reach.
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    answer = TRecoveryDialog::Recover;
    form.RecoverUnsaved1Click();
    QCOMPARE(listed, QList<int>{copies});
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Lost %1").arg(copies));
    QVERIFY(form.Document->SkinChanged());
    QCOMPARE(offered(), copies > 1);
    form.Recovery->WaitForWrites();
    QCOMPARE(offered(), copies > 1);
    QCOMPARE(CopiesIn(RecoveryFolder()).size(), copies);  // this editor's own and the one left
}

void RecoveryTest::recoveredFileNamedAtStart_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("the recovered skin's own file: shown already") << true;
    QTest::newRow("another file: Open asks first") << false;
}

// Started again on the file whose unsaved work a killed editor left (a double-click does
// that), Recover shows the work and the file is not opened over it.
void RecoveryTest::recoveredFileNamedAtStart()
{
    QFETCH(bool, sameFile);
    QTemporaryDir childFolder;
    auto skin = MakeSkin();
    const QString skinFile = childFolder.filePath(QStringLiteral("default_jd.tws"));
    WriteSkinFile(skinFile, *skin);
    const QString other = childFolder.filePath(QStringLiteral("other.tws"));
    WriteSkinFile(other, *skin);
    KillChildEditor(QStringLiteral("Lost Work"), childFolder.path());

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    fixture.form = std::make_unique<TForm1>(fixture.dialogs);
    fixture.form->SetProgramFolder(fixture.folder.path());
    fixture.form->SetStartupSkinFile(sameFile ? skinFile : other);
    fixture.form->FormCreate();
    TForm1& form = *fixture.form;
    QTRY_COMPARE(fixture.dialogs.modalDialogs.size(), 1);
    QTest::qWait(50);
    QCOMPARE(fixture.dialogs.messages.size(), sameFile ? 0 : 1);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Lost Work"));
    QVERIFY(form.Document->SkinChanged());
    QCOMPARE(form.Document->SkinFileName(), skinFile);
}

// An edit typed as the window shows, before anything else has happened, is copied by the
// copy's own delay with the editor's lock beside it, and a kill then loses nothing.
void RecoveryTest::editAtStartIsCopied()
{
    QTemporaryDir childFolder;
    auto skin = MakeSkin();
    WriteSkinFile(childFolder.filePath(QStringLiteral("default_jd.tws")), *skin);
    QProcess* child = StartChildEditor(QStringLiteral("Typed At Once"), childFolder.path(), true);
    QCOMPARE(child->readLine(), QByteArray("ready\n"));
    child->kill();
    QVERIFY(child->waitForFinished(10000));

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(form.TntEdit1->text(), QStringLiteral("Typed At Once"));
    QVERIFY(form.Document->SkinChanged());
}

void RecoveryTest::lockComesBeforeTheCopy_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("window shown") << true;
    QTest::newRow("window never shown") << false;
}

// No lock is taken while the window comes up, and no copy is written without it: a shown
// window takes it once it has painted, a first copy before it is written.
void RecoveryTest::lockComesBeforeTheCopy()
{
    QFETCH(bool, shown);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    auto form = std::make_unique<TForm1>(fixture.dialogs);
    form->SetProgramFolder(fixture.folder.path());
    form->FormCreate();
    QString lock = form->Recovery->CopyPath();
    lock.replace(lock.size() - 4, 4, QStringLiteral(".lock"));
    QVERIFY(!QFile::exists(lock));
    // Nothing left behind to look at: the look takes no lock either.
    QVERIFY(form->Recovery->LeftBehind().isEmpty());
    QVERIFY(!QFile::exists(lock));
    form->Recovery->SetDelays(20, 100);
    bool lockedAtCopy = false;
    connect(form->Recovery, &TRecoveryCopies::CopyWritten, this, [&] { lockedAtCopy = QFile::exists(lock); });
    if (shown) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(QFile::exists(lock));
        QVERIFY(!QFile::exists(form->Recovery->CopyPath()));
    }
    QTest::keyClicks(form->TntEdit1, QStringLiteral("x"));
    QTRY_VERIFY(QFile::exists(form->Recovery->CopyPath()));
    form->Recovery->WaitForWrites();
    QVERIFY(lockedAtCopy);
    // Another editor does not take a live one's copy.
    TRecoveryCopies other(form->Document, RecoveryFolder());
    QVERIFY(other.LeftBehind().isEmpty());
    QVERIFY(QFile::exists(form->Recovery->CopyPath()));
}

// The same without a window that takes the lock: an edit's copy takes it before it is
// written.
void RecoveryTest::firstCopyTakesTheLock()
{
    TSkinDocument document;
    auto skin = MakeSkin();
    document.Load(*skin, QString());
    TRecoveryCopies copies(&document, RecoveryFolder());
    copies.SetDelays(20, 100);
    QString lock = copies.CopyPath();
    lock.replace(lock.size() - 4, 4, QStringLiteral(".lock"));
    bool lockedAtCopy = false;
    connect(&copies, &TRecoveryCopies::CopyWritten, this, [&] { lockedAtCopy = QFile::exists(lock); });
    QVERIFY(!QFile::exists(lock));
    document.SetText(TSkinDocument::SkinName, QStringLiteral("edited"));
    QTRY_VERIFY(QFile::exists(copies.CopyPath()));
    copies.WaitForWrites();
    QVERIFY(lockedAtCopy);
}

// Two editors at once never take each other's copy; once one is killed, the other start
// offers it.
void RecoveryTest::liveEditorsKeepTheirCopies()
{
    QTemporaryDir childFolder;
    QProcess* child = StartChildEditor(QStringLiteral("Still Running"), childFolder.path());
    QCOMPARE(child->readLine(), QByteArray("ready\n"));
    {
        TFormFixture fixture;
        int offered = 0;
        fixture.dialogs.modalAnswer = [&](QDialog&) {
            ++offered;
            return int(TRecoveryDialog::Later);
        };
        TForm1& form = fixture.Start();
        QTest::keyClicks(form.TntEdit1, QStringLiteral("mine"));
        form.Recovery->WriteNow();
        QTest::qWait(50);
        QCOMPARE(offered, 0);
        QCOMPARE(CopiesIn(RecoveryFolder()).size(), 2);
    }
    child->kill();
    QVERIFY(child->waitForFinished(10000));
    TFormFixture fixture;
    QStringList names;
    fixture.dialogs.modalAnswer = [&](QDialog&) {
        names = QStringList();
        for (const TRecoveryCopies::TCopy& copy : fixture.form->Recovery->LeftBehind())
            names << copy.SkinName;
        return int(TRecoveryDialog::Later);
    };
    fixture.Start();
    QTRY_COMPARE(names, QStringList{QStringLiteral("Still Running")});
}

void RecoveryTest::unreadableCopyIsSetAside()
{
    QTemporaryDir childFolder;
    KillChildEditor(QStringLiteral("Broken"), childFolder.path());
    const QString copy = RecoveryFolder() + u'/' + CopiesIn(RecoveryFolder()).first();
    QByteArray bytes = ReadFile(copy);
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);  // the checksum no longer matches
    WriteFile(copy, bytes);

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(fixture.dialogs.messages.size(), 1);
    const TMessageRequest message = fixture.dialogs.messages.first();
    QCOMPARE(message.Text, QStringLiteral("A copy of unsaved edits cannot be read"));
    const QString aside = RecoveryFolder() + QStringLiteral("/unreadable/") + QFileInfo(copy).fileName();
    QCOMPARE(message.InformativeText, QStringLiteral("%1: checksum does not match\nIt was set aside as %2.")
                                          .arg(copy, aside));
    QVERIFY(QFile::exists(aside));
    QCOMPARE(ReadFile(aside), bytes);
    QVERIFY(!form.Document->SkinChanged());
    QCOMPARE(CopiesIn(RecoveryFolder()), QStringList());
}

void RecoveryTest::leftCopyThatStaysIsReported_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("text");
    // %1 the copy, %2 where it is set aside
    QTest::addColumn<QString>("failure");  // on standard error and in the box
    QTest::addColumn<QString>("informative");
    const QString removal = QStringLiteral("%1: cannot be removed: operation not permitted");
    const QString removed = QStringLiteral("A copy of unsaved edits cannot be removed");
    QTest::newRow("Discard") << int(TRecoveryDialog::Discard) << false << removed << removal
                             << removal + QStringLiteral("\nThe next start offers it again.");
    QTest::newRow("Recover") << int(TRecoveryDialog::Recover) << false << removed << removal
                             << removal + QStringLiteral("\nThe next start offers it again.");
    const QString move = QStringLiteral("%1: cannot be moved to %2: operation not permitted");
    QTest::newRow("unreadable, set aside")
        << int(TRecoveryDialog::Recover) << true << QStringLiteral("A copy of unsaved edits cannot be read")
        << move
        << QStringLiteral("%1: checksum does not match\nIt could not be set aside: ") + move +
               QStringLiteral("\nThe next start offers it again.");
}

// A left copy whose file the user may not remove or move (one the superuser made immutable,
// in the user's own folder) stays, and the user is told so: it is not offered again while
// this editor runs, and the next start offers it with its name.
void RecoveryTest::leftCopyThatStaysIsReported()
{
    QFETCH(int, choice);
    QFETCH(bool, damaged);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    QFETCH(QString, informative);
    if (::geteuid() != 0)
        QSKIP("only the superuser leaves a copy that the user may not remove: run the tests as CI does");
    TNobodysFolder nobodys;
    const QString folder = nobodys.NewFolder(QStringLiteral("recovery"), NobodyId, 0700);
    QVERIFY(!folder.isEmpty());
    const QString copy = folder + QStringLiteral("/1-0000abcd.tws");
    auto skin = MakeSkin();
    QByteArray bytes = SkinFileBytes(*skin);
    if (damaged)
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
    WriteFile(copy, bytes);
    WriteFile(folder + QStringLiteral("/1-0000abcd.json"), R"({"skinName": "Left", "skinFile": ""})");
    for (const QString& file : {copy, folder + QStringLiteral("/1-0000abcd.json")})
        QVERIFY(GiveTo(file, NobodyId, 0600));
    if (!SetImmutable(copy, true))
        QSKIP("the temporary folder's file system keeps no immutable files");
    const auto mutableAgain = qScopeGuard([&] { SetImmutable(copy, false); });
    for (QString* expected : {&failure, &informative})
        expected->replace(QStringLiteral("%1"), copy)
            .replace(QStringLiteral("%2"), folder + QStringLiteral("/unreadable/1-0000abcd.tws"));

    const QString outcome = InChild(
        [&] {
            QStringList warnings;
            ChildWarnings = &warnings;
            const QtMessageHandler testHandler = qInstallMessageHandler(KeepWarning);
            TScriptedDialogs dialogs;
            int offered = 0;
            dialogs.modalAnswer = [&](QDialog&) {
                return ++offered == 1 ? choice : int(TRecoveryDialog::Later);
            };
            TSkinDocument document;
            {
                TRecoveryCopies copies(&document, folder);
                TRecoveryOffer offer(&copies);
                offer.Offer(nullptr, dialogs);
                // A recovered copy goes once its successor is written.
                copies.WaitForWrites();
            }
            qInstallMessageHandler(testHandler);
            QStringList seen{QStringLiteral("offered %1").arg(offered)};
            for (const TMessageRequest& box : dialogs.messages)
                seen << box.Text << box.InformativeText;
            seen << warnings << QStringLiteral("changed %1").arg(document.SkinChanged());
            return seen.join(u'|');
        },
        {{}, true});

    const bool recovered = choice == TRecoveryDialog::Recover && !damaged;
    QCOMPARE(outcome, (QStringList{QStringLiteral("offered 1"), text, informative, failure,
                                   QStringLiteral("changed %1").arg(recovered)}
                           .join(u'|')));
    QCOMPARE(ReadFile(copy), bytes);
    const QString next = InChild(
        [&] {
            TSkinDocument document;
            TRecoveryCopies copies(&document, folder);
            QStringList names;
            for (const TRecoveryCopies::TCopy& left : copies.LeftBehind())
                names << left.SkinName;
            return names.join(u'|');
        },
        {{}, true});
    QCOMPARE(next, QStringLiteral("Left"));
}

// The editor's own copy that cannot be removed (a folder in its place, which not even the
// superuser removes as a file) is reported; its note stays with it.
void RecoveryTest::ownCopyThatStaysIsReported()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    form.Recovery->WriteNow();
    const QString copy = form.Recovery->CopyPath();
    QVERIFY(QFile::remove(copy));
    QVERIFY(QDir().mkpath(copy + QStringLiteral("/inside")));

    QTest::ignoreMessage(QtWarningMsg,
                         qUtf8Printable(copy + QStringLiteral(": cannot be removed: directory not empty")));
    fixture.form.reset();
    QVERIFY(QFileInfo(copy).isDir());
    QCOMPARE(QDir(RecoveryFolder()).entryList({QStringLiteral("*.json")}),
             QStringList{QFileInfo(copy).completeBaseName() + QStringLiteral(".json")});
}

void RecoveryTest::untrustedFolderOrCopyIsLeftAlone_data()
{
    QTest::addColumn<QString>("make");   // what is made so that it is not the user's alone
    QTest::addColumn<QString>("named");  // "folder", "unreadable", "copy" or "note"
    QTest::addColumn<QString>("reason");
    const QString owned = QStringLiteral("it is owned by another user, so nothing in it is used");
    const QString writable = QStringLiteral("other users may write it, so nothing in it is used");
    QTest::newRow("folder of another user") << "folder owner" << "folder" << owned;
    QTest::newRow("folder that is a symbolic link")
        << "folder link" << "folder" << QStringLiteral("it is a symbolic link, so nothing in it is used");
    QTest::newRow("folder writable by others") << "folder 0777" << "folder" << writable;
    QTest::newRow("folder writable by its group") << "folder 0770" << "folder" << writable;
    QTest::newRow("its unreadable folder writable by others") << "unreadable 0777" << "unreadable" << writable;
    QTest::newRow("copy writable by others") << "copy 0666" << "copy" << writable;
    QTest::newRow("copy of another user") << "copy owner" << "copy" << owned;
    QTest::newRow("copy of another user that this user may not read")
        << "copy owner 0600" << "copy" << QStringLiteral("permission denied");
    QTest::newRow("note writable by others") << "note 0666" << "note" << writable;
}

// A folder of copies that is not the user's alone, or a copy (or its note) that is not, may
// hold what another user put there: nothing of it is offered, recovered or removed (Discard
// would remove it), no copy of this editor's goes into such a folder, and the user is told
// once what is not and why. The rest of the folder is as it was. Run as nobody (a child of
// root): another user's folder or file is then root's.
void RecoveryTest::untrustedFolderOrCopyIsLeftAlone()
{
    QFETCH(QString, make);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    const bool root = ::geteuid() == 0;
    if (make.contains(QLatin1String("owner")) && !root)
        QSKIP("only the superuser makes a folder or file of another user: run the tests as CI does");
    const uid_t user = root ? NobodyId : ::geteuid();
    TNobodysFolder nobodys;
    QVERIFY(nobodys.isValid());
    QString folder = nobodys.path() + QStringLiteral("/recovery");
    QString real = folder;
    if (make == QLatin1String("folder link")) {
        real = nobodys.NewFolder(QStringLiteral("real"), user, 0700);
        QVERIFY(QFile::link(real, folder));
    } else {
        const mode_t mode = make == QLatin1String("folder 0777")   ? 0777
                            : make == QLatin1String("folder 0770") ? 0770
                                                                   : 0700;
        QVERIFY(!nobodys.NewFolder(QStringLiteral("recovery"), make == QLatin1String("folder owner") ? 0 : user,
                                   make == QLatin1String("folder owner") ? 0777 : mode)
                     .isEmpty());
    }
    const QString unreadable = real + QStringLiteral("/unreadable");
    if (make == QLatin1String("unreadable 0777")) {
        QVERIFY(QDir().mkdir(unreadable));
        QVERIFY(GiveTo(unreadable, user, 0777));
    }
    const QString copy = real + QStringLiteral("/1-0000abcd.tws");
    const QString note = real + QStringLiteral("/1-0000abcd.json");
    auto skin = MakeSkin();
    WriteSkinFile(copy, *skin);
    WriteFile(note, R"({"skinName": "Left", "skinFile": ""})");
    QVERIFY(GiveTo(copy, make.startsWith(QLatin1String("copy owner")) ? 0 : user,
                   make == QLatin1String("copy 0666")    ? 0666
                   : make == QLatin1String("copy owner") ? 0644
                                                         : 0600));
    QVERIFY(GiveTo(note, user, make == QLatin1String("note 0666") ? 0666 : 0600));
    const QByteArray copyBytes = ReadFile(copy), noteBytes = ReadFile(note);
    const QStringList entries = QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString shown = named == QLatin1String("folder")       ? folder
                          : named == QLatin1String("unreadable") ? folder + QStringLiteral("/unreadable")
                          : named == QLatin1String("copy")       ? folder + QStringLiteral("/1-0000abcd.tws")
                                                                 : folder + QStringLiteral("/1-0000abcd.json");

    const bool folderRow = named == QLatin1String("folder") || named == QLatin1String("unreadable");
    const QString outcome = InChild(
        [&] {
            const QtMessageHandler testHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                           const QString&) {});
            TScriptedDialogs dialogs;
            int offered = 0;
            dialogs.modalAnswer = [&](QDialog&) {
                ++offered;
                return int(TRecoveryDialog::Discard);
            };
            TSkinDocument document;
            QStringList seen;
            {
                TRecoveryCopies copies(&document, folder);
                TRecoveryOffer offer(&copies);
                offer.Offer(nullptr, dialogs);
                document.SetText(TSkinDocument::SkinName, QStringLiteral("Mine"));
                copies.WriteNow();
                // Told once only.
                offer.Offer(nullptr, dialogs);
                copies.WriteNow();
                // Nothing is made in a folder that is not the user's alone, not even a lock.
                const QStringList now = QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                seen << QStringLiteral("offered %1").arg(offered)
                     << QStringLiteral("entries kept %1").arg(now == entries || !folderRow)
                     << QStringLiteral("left %1").arg(copies.LeftBehind().size())
                     << QStringLiteral("own copy %1").arg(QFile::exists(copies.CopyPath()))
                     << QStringLiteral("changed %1").arg(document.SkinChanged());
            }
            qInstallMessageHandler(testHandler);
            for (const TMessageRequest& box : dialogs.messages)
                seen << box.Text << box.InformativeText;
            return seen.join(u'|');
        },
        {{}, true});

    QStringList expected{QStringLiteral("offered 0"), QStringLiteral("entries kept 1"), QStringLiteral("left 0"),
                         QStringLiteral("own copy %1").arg(!folderRow), QStringLiteral("changed 1")};
    if (folderRow)
        expected << QStringLiteral("Unsaved edits are not copied")
                 << QStringLiteral("%1: %2\nNo copy of unsaved edits is written there, and none left there is "
                                   "offered: a crash loses unsaved edits.")
                        .arg(shown, reason);
    else
        expected << QStringLiteral("A copy of unsaved edits is not offered")
                 << QStringLiteral("%1: %2\nIt stays where it is, untouched.").arg(shown, reason);
    QCOMPARE(outcome, expected.join(u'|'));
    QCOMPARE(ReadFile(copy), copyBytes);
    QCOMPARE(ReadFile(note), noteBytes);
    QCOMPARE(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

void RecoveryTest::folderOpenedToOthersWhileRunning_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("after this editor's own copy was written; then saved and closed") << "own copy";
    QTest::newRow("while the user chooses Discard for a left copy") << "choosing";
    QTest::newRow("after Later for a left copy; then from the menu") << "later";
}

// A folder of copies that other users come to be allowed to write while the editor runs:
// from then on no copy is written there, none is offered or removed, and the user is told
// once.
void RecoveryTest::folderOpenedToOthersWhileRunning()
{
    QFETCH(QString, when);
    const bool ownCopy = when == QLatin1String("own copy");
    const QString folder = RecoveryFolder();
    const QString left = folder + QStringLiteral("/1-0000abcd.tws");
    auto skin = MakeSkin();
    if (!ownCopy) {
        QVERIFY(QDir().mkpath(folder));
        WriteSkinFile(left, *skin);
        WriteFile(folder + QStringLiteral("/1-0000abcd.json"), R"({"skinName": "Left"})");
    }
    const auto openToOthers = [&folder] { return QFile::setPermissions(folder, QFile::Permissions(0x7777)); };
    TFormFixture fixture;
    int offered = 0;
    fixture.dialogs.modalAnswer = [&](QDialog&) {
        ++offered;
        if (when == QLatin1String("later"))
            return int(TRecoveryDialog::Later);
        openToOthers();
        return int(TRecoveryDialog::Discard);
    };
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(folder + QStringLiteral(": other users may write it, so "
                                                                               "nothing in it is used")));
    TForm1& form = fixture.Start();
    QSignalSpy bar(form.Recovery, &TRecoveryCopies::CopiesNotKept);
    QTest::qWait(0);  // the start's offer
    QCOMPARE(offered, ownCopy ? 0 : 1);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("first"));
    form.Recovery->WriteNow();
    const QString copy = form.Recovery->CopyPath();
    QCOMPARE(QFile::exists(copy), when != QLatin1String("choosing"));
    if (when != QLatin1String("choosing"))
        QVERIFY(openToOthers());
    if (when == QLatin1String("later")) {
        emit form.Skin1->aboutToShow();
        QVERIFY(!form.RecoverUnsaved1->isEnabled());
        form.RecoverUnsaved1Click();
        form.RecoveryOffer->Offer(&form, fixture.dialogs);
        QCOMPARE(offered, 1);
    }
    form.TntEdit1->setText(QStringLiteral("then more"));
    form.Recovery->WriteNow();
    form.TntEdit1->setText(QStringLiteral("and more"));
    form.Recovery->WriteNow();
    fixture.dialogs.fileAnswers = {fixture.Path(QStringLiteral("saved.tws"))};
    form.Save1Click();
    QVERIFY(!form.Document->SkinChanged());
    fixture.form.reset();

    QCOMPARE(ToldOfCopies(fixture.dialogs, bar),
             QStringList{QStringLiteral("Unsaved edits are not copied\n%1: other users may write it, so nothing in it "
                                        "is used\nNo copy of unsaved edits is written there, and none left there is "
                                        "offered: a crash loses unsaved edits.")
                             .arg(folder)});
    if (!ownCopy)
        QCOMPARE(ReadFile(left), SkinFileBytes(*skin));
    if (when != QLatin1String("choosing")) {
        const auto kept = ReadSkinFile(copy);
        QVERIFY(kept);
        QCOMPARE(QStringFromSkinText(kept->SkinName), QStringLiteral("first"));
    }
    // The left copy and the own one, as they were.
    QCOMPARE(CopiesIn(folder).size(), when == QLatin1String("later") ? 2 : 1);
}

namespace {

// The file layer's rename and fsync, with something done just before each: given the path
// renamed to, or nothing for a sync.
using RenameCall = int (*)(const char*, const char*);
using SyncCall = int (*)(int);
RenameCall RealRename = nullptr;
SyncCall RealSync = nullptr;
std::function<void(const char* call, const QString& to)> BeforeCall;

int RenameAfterHook(const char* from, const char* to)
{
    if (BeforeCall)
        BeforeCall("rename", QFile::decodeName(to));
    return RealRename(from, to);
}

int SyncAfterHook(int file)
{
    if (BeforeCall)
        BeforeCall("fsync", QString());
    return RealSync(file);
}

}  // namespace

void RecoveryTest::ownCopyRemovedWhileWritten_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("again");  // it had to be written again
    QTest::addColumn<bool>("whole");  // else the failure is told
    QTest::newRow("while the new copy is written") << "sync" << true << true;
    QTest::newRow("just before the new copy takes the old one's place") << "copy rename" << false << true;
    QTest::newRow("after it was written, before its note") << "note rename" << true << true;
    QTest::newRow("replaced by another file after it was written, before its note")
        << "note rename, replaced" << true << true;
    QTest::newRow("between two writes") << "between" << false << true;
    QTest::newRow("at every write, after it was written") << "every note rename" << true << false;
}

// The editor's own copy, removed by another program while it is written, is written again
// and ends up whole; where it never stays, the user is told, once, which copy and why, and no
// copy is said to be written.
void RecoveryTest::ownCopyRemovedWhileWritten()
{
    QFETCH(QString, when);
    QFETCH(bool, again);
    QFETCH(bool, whole);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit1, QStringLiteral("first"));
    form.Recovery->WriteNow();
    const QString copy = form.Recovery->CopyPath();
    const QString note = QFileInfo(copy).path() + u'/' + QFileInfo(copy).completeBaseName() + QStringLiteral(".json");
    QVERIFY(QFile::exists(copy));
    QSignalSpy written(form.Recovery, &TRecoveryCopies::CopyWritten);
    QSignalSpy bar(form.Recovery, &TRecoveryCopies::CopiesNotKept);

    int removals = 0;
    BeforeCall = [&](const char* call, const QString& to) {
        const bool sync = std::strcmp(call, "fsync") == 0;
        const bool first = removals == 0;
        if ((sync && when == QLatin1String("sync") && first) ||
            (to == copy && when == QLatin1String("copy rename") && first) ||
            (to == note && (when == QLatin1String("every note rename") ||
                            (when == QLatin1String("note rename") && first))))
            removals += QFile::remove(copy);
        if (to == note && when == QLatin1String("note rename, replaced") && first) {
            const QString other = copy + QStringLiteral(".other");
            WriteFile(other, ReadFile(copy));
            removals += RealRename(QFile::encodeName(other).constData(), QFile::encodeName(copy).constData()) == 0;
        }
    };
    twSetSystemCall("rename", nullptr);
    twSetSystemCall("fsync", nullptr);
    RealRename = reinterpret_cast<RenameCall>(twGetSystemCall("rename"));
    RealSync = reinterpret_cast<SyncCall>(twGetSystemCall("fsync"));
    QVERIFY(twSetSystemCall("rename", reinterpret_cast<twSystemCall>(&RenameAfterHook)));
    QVERIFY(twSetSystemCall("fsync", reinterpret_cast<twSystemCall>(&SyncAfterHook)));
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler testHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    const auto realAgain = qScopeGuard([testHandler] {
        twSetSystemCall("rename", nullptr);
        twSetSystemCall("fsync", nullptr);
        BeforeCall = nullptr;
        qInstallMessageHandler(testHandler);
    });
    if (when == QLatin1String("between"))
        QVERIFY(QFile::remove(copy));
    form.TntEdit1->setText(QStringLiteral("then more"));
    form.Recovery->WriteNow();
    // Once more: a failure that goes on is not told again.
    form.TntEdit1->setText(QStringLiteral("and more"));
    form.Recovery->WriteNow();

    QVERIFY(when == QLatin1String("between") || removals > 0);
    // Each write that had to be done again says why on standard error.
    QCOMPARE(!warnings.isEmpty(), again);
    for (const QString& warning : warnings)
        QVERIFY2(warning.startsWith(copy + QStringLiteral(": ")), qPrintable(warning));
    if (whole) {
        QVERIFY(fixture.dialogs.messages.isEmpty());
        QVERIFY(bar.isEmpty());
        QVERIFY(!form.UnprotectedBar->isVisibleTo(&form));
        QCOMPARE(written.size(), 2);
        QVERIFY(QFile::exists(note));
        const auto read = ReadSkinFile(copy);
        QVERIFY(read);
        QCOMPARE(QStringFromSkinText(read->SkinName), QStringLiteral("and more"));
        return;
    }
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(written.size(), 0);
    const QString told = QStringLiteral("Unsaved edits cannot be copied\n%1: another program removed or replaced it "
                                        "while it was written\nUntil a copy is written, a crash loses the unsaved "
                                        "edits. Saving the skin keeps them.")
                             .arg(copy);
    // In the window, not in a box that would take the keys being typed.
    QCOMPARE(ToldOfCopies(fixture.dialogs, bar), QStringList{told});
    QVERIFY(form.UnprotectedBar->isVisibleTo(&form));
    QCOMPARE(form.UnprotectedBar->Text()->text(), told);
    // Gone once a copy is whole again.
    BeforeCall = nullptr;
    form.TntEdit1->setText(QStringLiteral("at last"));
    form.Recovery->WriteNow();
    QVERIFY(QFile::exists(copy));
    QVERIFY(!form.UnprotectedBar->isVisibleTo(&form));
}

void RecoveryTest::copiesThatCannotBeKeptAreSaid_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("start");  // how the failure starts, %1 the folder
    QTest::newRow("its place taken by a plain file") << "file" << "%1: cannot be created: ";
    QTest::newRow("this editor's lock cannot be taken") << "no lock" << "%1/";
}

// A folder of copies that cannot be made, or that takes no lock of this editor's, keeps no
// copy: the user is told so once, when the skin first holds unsaved edits, with the folder.
void RecoveryTest::copiesThatCannotBeKeptAreSaid()
{
    QFETCH(QString, why);
    QFETCH(QString, start);
    const QString folder = RecoveryFolder();
    QDir().mkpath(QFileInfo(folder).path());
    if (why == QLatin1String("file")) {
        WriteFile(folder, "not a folder");
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Not even the superuser makes a file in a folder made immutable.
        const bool root = ::geteuid() == 0;
        QVERIFY(root ? SetImmutable(folder, true) : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto again = qScopeGuard([&] {
        SetImmutable(folder, false);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(folder);
    });
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QSignalSpy bar(form.Recovery, &TRecoveryCopies::CopiesNotKept);
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QTest::keyClicks(form.TntEdit1, QStringLiteral("first"));
    form.Recovery->WriteNow();
    QTest::keyClicks(form.TntEdit1, QStringLiteral(" and more"));
    form.Recovery->WriteNow();
    const QStringList told = ToldOfCopies(fixture.dialogs, bar);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("Unsaved edits cannot be copied\n")), qPrintable(told.first()));
    QVERIFY(form.UnprotectedBar->isVisibleTo(&form));
    const QString informative = told.first().section(u'\n', 1);
    QVERIFY2(informative.startsWith(start.arg(QDir::toNativeSeparators(folder))), qPrintable(informative));
    QVERIFY2(why != QLatin1String("no lock") || informative.contains(QStringLiteral("this editor's lock cannot be taken")),
             qPrintable(informative));
}

// Copies hold unsaved work: their folder is the user's alone and so are they; a folder
// and copies an earlier version left readable to others are put right at start.
void RecoveryTest::copiesArePrivate()
{
    const QString folder = RecoveryFolder();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
    const QString old = folder + QStringLiteral("/1-0000abcd.tws");
    auto skin = MakeSkin();
    WriteSkinFile(old, *skin);
    WriteFile(folder + QStringLiteral("/1-0000abcd.json"), R"({"skinName": "Left"})");
    for (const QString& file : {old, folder + QStringLiteral("/1-0000abcd.json")})
        QVERIFY(QFile::setPermissions(file, QFile::Permissions(0x6644)));
    const auto mode = [](const QString& path) {
        struct stat status = {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Later); };
    TForm1& form = fixture.Start();
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(old), 0600);
    QCOMPARE(mode(folder + QStringLiteral("/1-0000abcd.json")), 0600);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    form.Recovery->WriteNow();
    QCOMPARE(mode(form.Recovery->CopyPath()), 0600);
    QCOMPARE(mode(QFileInfo(form.Recovery->CopyPath()).path() + u'/' +
                  QFileInfo(form.Recovery->CopyPath()).completeBaseName() + QStringLiteral(".json")),
             0600);
}

void RecoveryTest::recoveredSkinKnowsItsFile_data()
{
    QTest::addColumn<QString>("since");  // what became of the file while the editor was dead
    QTest::newRow("changed by another program") << "changed";
    QTest::newRow("holds the copy's bytes (a save the start finished)") << "saved";
    QTest::newRow("as it was") << "kept";
}

// A recovered skin knows its file as it was when the edits were made: a change another
// program made since shows at once, and Save asks before replacing it (No keeps it); a file
// that holds just the recovered bytes, or is as it was, is this editor's own.
void RecoveryTest::recoveredSkinKnowsItsFile()
{
    QFETCH(QString, since);
    QTemporaryDir childFolder;
    auto skin = MakeSkin();
    const QString path = childFolder.filePath(QStringLiteral("default_jd.tws"));
    WriteSkinFile(path, *skin);
    KillChildEditor(QStringLiteral("Lost Work"), childFolder.path());
    const QString copy = RecoveryFolder() + u'/' + CopiesIn(RecoveryFolder()).first();
    if (since == QLatin1String("changed")) {
        skin->AuthorName = u"Colleague";
        WriteSkinFile(path, *skin);
    } else if (since == QLatin1String("saved")) {
        WriteFile(path, ReadFile(copy));
    }
    const QByteArray before = ReadFile(path);

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(fixture.dialogs.modalDialogs.size(), 1);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Lost Work"));
    QCOMPARE(form.Document->SkinFileName(), path);
    const bool changed = since == QLatin1String("changed");
    QCOMPARE(!form.ChangedOnDiskBar->isHidden(), changed);
    if (changed)
        QVERIFY(form.ChangedOnDiskBar->ReloadButton()->isVisibleTo(form.ChangedOnDiskBar));

    fixture.dialogs.fileAnswers = {path};
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.Save1Click();
    QCOMPARE(fixture.dialogs.messages.size(), changed ? 1 : 0);
    if (changed) {
        QVERIFY(fixture.dialogs.messages.first().Text.contains(QStringLiteral("was changed by another program")));
        QCOMPARE(ReadFile(path), before);
        QVERIFY(form.Document->SkinChanged());
    } else {
        QVERIFY(!form.Document->SkinChanged());
        QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->SkinName), QStringLiteral("Lost Work"));
    }
}

// The copy a skin was recovered from goes only once the editor's own copy of it is whole:
// while that write fails (a folder in its place), the old copy stays.
void RecoveryTest::recoveredCopyStaysUntilItsSuccessorIsWritten()
{
    QTemporaryDir childFolder;
    KillChildEditor(QStringLiteral("Lost Work"), childFolder.path());
    const QStringList left = CopiesIn(RecoveryFolder());
    QCOMPARE(left.size(), 1);
    const QString copy = RecoveryFolder() + u'/' + left.first();
    const QByteArray bytes = ReadFile(copy);

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    TSkinDocument document;
    TRecoveryCopies copies(&document, RecoveryFolder());
    QVERIFY(QDir().mkpath(copies.CopyPath() + QStringLiteral("/inside")));
    TRecoveryOffer offer(&copies);
    offer.Offer(nullptr, fixture.dialogs);
    copies.WaitForWrites();
    QVERIFY(document.SkinChanged());
    QCOMPARE(ReadFile(copy), bytes);

    QVERIFY(QDir(copies.CopyPath()).removeRecursively());
    copies.WriteNow();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(copies.CopyPath()));
}

// Recovered work is no save: a change and its undo leave it unsaved, closing asks, and its
// copy stays.
void RecoveryTest::recoveredWorkStaysUnsavedWhenUndone()
{
    QTemporaryDir childFolder;
    auto skin = MakeSkin();
    WriteSkinFile(childFolder.filePath(QStringLiteral("default_jd.tws")), *skin);
    KillChildEditor(QStringLiteral("Lost Work"), childFolder.path());

    TFormFixture fixture;
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(TRecoveryDialog::Recover); };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(form.TntEdit1->text(), QStringLiteral("Lost Work"));
    QTest::keyClicks(form.TntEdit2, QStringLiteral("x"));
    form.Undo->Undo();
    QCOMPARE(form.TntEdit2->text(), QStringLiteral("2.0"));
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Lost Work"));
    QVERIFY(form.Document->SkinChanged());
    QVERIFY(form.isWindowModified());
    // A pick of the colour it has, then its undo: the same.
    form.Document->SetTransparentColor(form.Document->TransparentColor());
    form.Undo->Undo();
    QVERIFY(form.Document->SkinChanged());

    form.Recovery->WriteNow();
    QTest::qWait(50);
    QVERIFY(QFile::exists(form.Recovery->CopyPath()));
    QCOMPARE(QStringFromSkinText(ReadSkinFile(form.Recovery->CopyPath())->SkinName), QStringLiteral("Lost Work"));
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    QVERIFY(!form.close());
    QCOMPARE(fixture.dialogs.MessageTexts(), QStringList{QStringLiteral("Skin has been changed. Save it before exit?")});
    QVERIFY(QFile::exists(form.Recovery->CopyPath()));
}

// Copies left by two editors: the newest comes first, and is the one chosen unless the user
// chooses another.
void RecoveryTest::leftBehindCopiesNewestFirst()
{
    QTemporaryDir childFolder;
    KillChildEditor(QStringLiteral("Older"), childFolder.path());
    QTest::qWait(20);
    KillChildEditor(QStringLiteral("Newer"), childFolder.path());

    TFormFixture fixture;
    QStringList names;
    fixture.dialogs.modalAnswer = [&](QDialog& dialog) {
        for (const TRecoveryCopies::TCopy& copy : fixture.form->Recovery->LeftBehind())
            names << copy.SkinName;
        return qobject_cast<TRecoveryDialog*>(&dialog)->Chosen() == 0 ? int(TRecoveryDialog::Recover)
                                                                         : int(TRecoveryDialog::Later);
    };
    TForm1& form = fixture.Start();
    QTRY_COMPARE(form.TntEdit1->text(), QStringLiteral("Newer"));
    QCOMPARE(names.mid(0, 2), (QStringList{QStringLiteral("Newer"), QStringLiteral("Older")}));
}

// Typing that never pauses is still copied, at most the latest delay after the first
// unsaved change.
void RecoveryTest::steadyTypingIsCopiedInTime()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Recovery->SetDelays(2000, 300);
    QSignalSpy written(form.Recovery, &TRecoveryCopies::CopyWritten);
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 1500 && written.isEmpty()) {
        QTest::keyClick(form.TntEdit1, Qt::Key_A);
        QTest::qWait(40);
    }
    QVERIFY2(!written.isEmpty(), "no copy while typing went on");
}

// An edit made while the copy is being written is copied once that write is done.
void RecoveryTest::editsDuringAWriteAreCopiedAfterIt()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Recovery->SetDelays(10, 100);
    QSemaphore inWrite, goOn;
    TFileFaults faults;
    faults.beforeRename = [&] {
        inWrite.release();
        goOn.acquire();
    };
    SetFileFaults(faults);
    QTest::keyClicks(form.TntEdit1, QStringLiteral("first"));
    QTRY_COMPARE(inWrite.available(), 1);
    QTest::keyClicks(form.TntEdit1, QStringLiteral(" then more"));
    QTest::qWait(200);  // past both delays, while the first write waits
    goOn.release();
    form.Recovery->WaitForWrites();
    QTest::qWait(200);
    form.Recovery->WaitForWrites();
    SetFileFaults({});
    QCOMPARE(QStringFromSkinText(ReadSkinFile(form.Recovery->CopyPath())->SkinName),
             QStringLiteral("first then more"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("RECOVERY_TEST_CHILD"))
        return RunChildEditor();
    QApplication app(argc, argv);
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
