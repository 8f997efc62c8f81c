// The main window's message boxes about files: which file and why, and the questions
// whose safe answer is the default and the escape.
#include "fileresult.h"
#include "picturefile.h"
#include "widgets/messageboxes.h"

#include <QtTest>

// Each test builds a TMessageRequest through TMessageBoxes and compares its fields; none shows a
// box or answers one. The two table-driven tests get their rows from the _data slot of the same
// name, which Qt Test calls first. The picture test starts from a real failed read, so
// ReadPictureFile, PictureFailureText and the box are checked together. Registering the request as
// a meta-type lets a whole one travel through a table column.
Q_DECLARE_METATYPE(TMessageRequest)

class MessageBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void errorNamesTheFileAndTheReason_data();
    void errorNamesTheFileAndTheReason();
    void questionsTakeTheSafeAnswerByDefault_data();
    void questionsTakeTheSafeAnswerByDefault();
    void pictureFailureIsOneText();
    void savePromptSavesByDefault();
};

void MessageBoxesTest::errorNamesTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("informative");
    QTest::newRow("with a reason") << QStringLiteral("Disk full") << QStringLiteral("/tmp/a b/skin.tws: Disk full");
    // A null reason adds nothing after the path, not even the colon and space.
    QTest::newRow("without one: the file alone") << QString() << QStringLiteral("/tmp/a b/skin.tws");
}

void MessageBoxesTest::errorNamesTheFileAndTheReason()
{
    QFETCH(QString, reason);
    QFETCH(QString, informative);
    const TMessageRequest box = TMessageBoxes::Error(QStringLiteral("File write error"), QStringLiteral("/tmp/a b/skin.tws"), reason);
    QCOMPARE(box.Text, QStringLiteral("File write error"));
    // Separators are converted over the whole expected text, path and reason alike, so on Windows
    // a slash in a row's reason would be turned too.
    QCOMPARE(box.InformativeText, QDir::toNativeSeparators(informative));
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.Title, ApplicationTitle);
}

void MessageBoxesTest::questionsTakeTheSafeAnswerByDefault_data()
{
    QTest::addColumn<TMessageRequest>("box");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("safe");  // the default and the escape
    QTest::addColumn<QString>("text");
    const QString path = QStringLiteral("/skins/blue.tws");
    // Both values are repeated as literals in the test's check of the informative text, so they
    // change together. The reason has no full stop here: "No journal" is expected back as "No
    // journal." with an empty line after it.
    const QString reason = QStringLiteral("No journal");
    QTest::newRow("without the journal: No keeps the file")
        << TMessageBoxes::WithoutJournalPrompt(path, reason) << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
        << QStringLiteral("Save without protection against a crash?");
    QTest::newRow("without the attributes: No keeps the file")
        << TMessageBoxes::WithoutAttributesPrompt(path, reason) << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
        << QStringLiteral("Save without the file's extended attributes?");
}

void MessageBoxesTest::questionsTakeTheSafeAnswerByDefault()
{
    QFETCH(TMessageRequest, box);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, safe);
    QFETCH(QString, text);
    QCOMPARE(int(box.Icon), icon);
    QCOMPARE(int(box.Buttons), buttons);
    QCOMPARE(int(box.DefaultButton), safe);
    // One column serves both fields, so a question whose default and escape differ, as the save
    // prompt's Yes and Cancel do, cannot be a row here.
    QCOMPARE(int(box.EscapeButton), safe);
    QCOMPARE(box.Text, text);
    // The file first, then the reason as a sentence.
    QVERIFY2(box.InformativeText.startsWith(QDir::toNativeSeparators(QStringLiteral("/skins/blue.tws")) +
                                            QStringLiteral("\nNo journal.\n\n")),
             qPrintable(box.InformativeText));
    // Only the start and the end are compared; the wording between them is free to change.
    QVERIFY(box.InformativeText.endsWith(QStringLiteral("No: keep the file as it is.")));
}

void MessageBoxesTest::pictureFailureIsOneText()
{
    QTemporaryDir folder;
    QImage picture;
    // The temporary folder is new and empty, so the read has to fail.
    const TFileResult result = ReadPictureFile(folder.filePath(QStringLiteral("missing.png")), picture);
    QVERIFY(!result.ok());
    const TMessageRequest box = TMessageBoxes::PictureFailure(result);
    QCOMPARE(box.Text, PictureFailureText(result));
    QVERIFY2(box.Text.contains(QStringLiteral("missing.png")), qPrintable(box.Text));
    QVERIFY(box.InformativeText.isEmpty());
    QCOMPARE(box.Icon, QMessageBox::Critical);
}

// Before unsaved changes go: Yes saves and is the default; Escape stays.
void MessageBoxesTest::savePromptSavesByDefault()
{
    const TMessageRequest save = TMessageBoxes::SavePrompt(QStringLiteral("Skin has been changed."));
    QCOMPARE(save.Text, QStringLiteral("Skin has been changed."));
    QCOMPARE(save.Icon, QMessageBox::Question);
    QCOMPARE(save.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(save.DefaultButton, QMessageBox::Yes);
    QCOMPARE(save.EscapeButton, QMessageBox::Cancel);
}

QTEST_MAIN(MessageBoxesTest)
#include "messageboxes_test.moc"
