// The save that asks: a plain save writes and gives the file's facts, a failed one says
// which file and why and leaves the file as it was, and a save in place that could not be
// protected goes on only when the user says so.
#include "editortest.h"
#include "fileresult.h"
#include "inchild.h"
#include "save/skinsave.h"

#include <QtTest>
#include <new>
#include <unistd.h>

namespace {

const QString WriteError = QStringLiteral("File write error");

}  // namespace

class SkinSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void plainSaveWrites();
    void failureSaysWhyAndKeepsTheFile_data();
    void failureSaysWhyAndKeepsTheFile();
    void unprotectedSaveOnlyWhenTold_data();
    void unprotectedSaveOnlyWhenTold();
};

void SkinSaveTest::plainSaveWrites()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.tws"));
    auto skin = MakeSkin(12, 8);
    TScriptedDialogs dialogs;
    bool existedBefore = true;
    TFileFacts facts;

    QVERIFY(TSkinSave::Write(*skin, path, dialogs, nullptr, [&] { existedBefore = QFileInfo::exists(path); }, facts));

    QVERIFY(!existedBefore);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(ReadFile(path), SkinFileBytes(*skin));
    QVERIFY(facts.Known());
    QCOMPARE(facts.Identity.Size, QFileInfo(path).size());
}

void SkinSaveTest::failureSaysWhyAndKeepsTheFile_data()
{
    QTest::addColumn<bool>("outOfMemory");  // else a folder that is not there
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << false << ReasonText(twFileError{twFileProblem::NoSuchFolder});
    QTest::newRow("out of memory before the write") << true << ReasonText(twFileError{twFileProblem::OutOfMemory});
}

void SkinSaveTest::failureSaysWhyAndKeepsTheFile()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(outOfMemory ? QStringLiteral("old.tws") : QStringLiteral("gone/new.tws"));
    auto old = MakeSkin(10, 10);
    if (outOfMemory)
        WriteSkinFile(path, *old);
    const QByteArray before = outOfMemory ? ReadFile(path) : QByteArray();
    auto skin = MakeSkin(12, 8);
    TScriptedDialogs dialogs;
    TFileFacts facts;
    int ran = 0;

    const bool saved = TSkinSave::Write(*skin, path, dialogs, nullptr,
                                        [&] {
                                            ++ran;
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
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("link.tws")).constData()), 0);
    const QByteArray oldBytes = ReadFile(path);
    QVERIFY(QFile(folder.filePath(QStringLiteral("state"))).open(QIODevice::WriteOnly));
    auto skin = MakeSkin(12, 8);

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
    QStringList expected{QStringLiteral("Save without protection against a crash?")};
    if (!yes)
        expected << WriteError;
    expected << (yes ? QStringLiteral("saved") : QStringLiteral("kept"));
    QCOMPARE(outcome, expected.join(u'|'));
    QCOMPARE(ReadFile(path), yes ? SkinFileBytes(*skin) : oldBytes);
}

QTEST_MAIN(SkinSaveTest)
#include "skinsave_test.moc"
