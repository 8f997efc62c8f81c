// The skin the window opens with: the start-up skin beside the program unless a file is
// named, set right where it could not be shown, and the named file opened unless its
// unsaved work was just recovered.
#include "document/skindocument.h"
#include "editortest.h"
#include "startup/startupskin.h"

#include <QtTest>

// Checks the decisions about the first skin by calling TStartupSkin directly, without building a
// window. BaseFolder() gives the folder, Read() turns it and the fileNamed flag into a TOpening
// with the skin, its path and its facts, and OpensNamedFile() decides from the document's state
// whether the named file is still to be loaded. The tests append default_jd.tws straight to the
// base, so the separator at its end matters to the reading tests too. Those work on real files in
// a temporary folder.
class StartupSkinTest : public QObject
{
    Q_OBJECT

private slots:
    void baseFolderEndsInASeparator_data();
    void baseFolderEndsInASeparator();
    void startupSkinUnlessAFileIsNamed_data();
    void startupSkinUnlessAFileIsNamed();
    void brokenStartupSkinKeepsWhatItGave_data();
    void brokenStartupSkinKeepsWhatItGave();
    void namedFileOpensUnlessRecovered_data();
    void namedFileOpensUnlessRecovered();
};

void StartupSkinTest::baseFolderEndsInASeparator_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("base");
    QTest::newRow("without one") << "/opt/peltwright" << "/opt/peltwright/";
    QTest::newRow("with one") << "/opt/peltwright/" << "/opt/peltwright/";
    // applicationDirPath() needs the application object, which QTEST_MAIN creates before the data
    // functions run.
    QTest::newRow("none: the executable's") << "" << QCoreApplication::applicationDirPath() + u'/';
}

void StartupSkinTest::baseFolderEndsInASeparator()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, base);
    QCOMPARE(TStartupSkin::BaseFolder(programFolder), base);
}

void StartupSkinTest::startupSkinUnlessAFileIsNamed_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("fileNamed");
    QTest::addColumn<int>("programId");   // in the file
    // The blank skin has id 1, so rows that open nothing expect 1 whatever id the file holds.
    QTest::addColumn<int>("shownId");
    QTest::addColumn<bool>("opened");
    QTest::newRow("there: opened") << true << false << 2 << 2 << true;
    QTest::newRow("there, a file named: blank") << true << true << 2 << 1 << false;
    QTest::newRow("not there: blank") << false << false << 2 << 1 << false;
    // 4 and 0 lie just outside the known ids 1 to 3. The id is replaced by 1, yet the file still
    // counts as opened.
    QTest::newRow("a program the list lacks: the first") << true << false << 4 << 1 << true;
    QTest::newRow("program 0: the first") << true << false << 0 << 1 << true;
    QTest::newRow("the last program: kept") << true << false << 3 << 3 << true;
}

void StartupSkinTest::startupSkinUnlessAFileIsNamed()
{
    QFETCH(bool, present);
    QFETCH(bool, fileNamed);
    QFETCH(int, programId);
    QFETCH(int, shownId);
    QFETCH(bool, opened);
    QTemporaryDir folder;
    const QString base = TStartupSkin::BaseFolder(folder.path());
    auto skin = MakeSkin(20, 10);
    skin->ProgramId = programId;
    if (present)
        WriteSkinFile(base + QStringLiteral("default_jd.tws"), *skin);

    const TStartupSkin::TOpening opening = TStartupSkin::Read(base, fileNamed);

    QCOMPARE(opening.File, opened ? base + QStringLiteral("default_jd.tws") : QString());
    QCOMPARE(opening.Skin->ProgramId, shownId);
    const auto blank = TSkinDocument::BlankSkin();
    QCOMPARE(opening.Skin->Width, opened ? 20 : blank->Width);
    QCOMPARE(opening.Skin->Height, opened ? 10 : blank->Height);
    // Comparing the equality with the flag checks both ways: the file's name must be there when it
    // was opened and must not be there when the skin is blank.
    QCOMPARE(opening.Skin->SkinName == skin->SkinName, opened);
    QCOMPARE(opening.Facts.Known(), opened);
}

void StartupSkinTest::brokenStartupSkinKeepsWhatItGave_data()
{
    QTest::addColumn<int>("width");  // written into the header; the pixels stay 308 x 90
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("the file's own size, checksum wrong") << 308 << 90 << QSize(308, 90);
    // This size is kept although the file has no such pixels. One more in either direction rejects
    // the size as a whole: 2049 × 2048 gives 308 × 90, not 308 × 2048.
    QTest::newRow("the largest a skin can have: kept") << 2048 << 2048 << QSize(2048, 2048);
    QTest::newRow("a column more: the saved size") << 2049 << 2048 << QSize(308, 90);
    QTest::newRow("a row more: the saved size") << 2048 << 2049 << QSize(308, 90);
    QTest::newRow("30000 square: the saved size") << 30000 << 30000 << QSize(308, 90);
}

// What the file gave before its failure is kept, its texts and its size unless no skin
// can be that large; why it failed goes to standard error.
void StartupSkinTest::brokenStartupSkinKeepsWhatItGave()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, kept);
    QTemporaryDir folder;
    const QString base = TStartupSkin::BaseFolder(folder.path());
    auto skin = MakeSkin();
    QByteArray bytes = SkinFileBytes(*skin);
    // In the other rows the header no longer fits the pixels, which is enough to make the read
    // fail. At 308 × 90 the header stays correct, so a changed last byte has to cause the failure,
    // or the expected warning would not come.
    if (width == 308)
        bytes[bytes.size() - 1] = static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x5A);
    // Writes the low byte first and leaves the length alone: 2049 is 0x0801 and becomes 01 08 00
    // 00.
    const auto put = [&bytes](int at, int value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(20, width);
    put(24, height);
    WriteFile(base + QStringLiteral("default_jd.tws"), bytes);
    // The reason differs between rows, so only the path is matched exactly. It is escaped because
    // a dot in it would otherwise match any character. This has to come before Read(), which gives
    // the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^") +
                                                          QRegularExpression::escape(base + QStringLiteral("default_jd.tws: ")) +
                                                          QStringLiteral(".+")));

    const TStartupSkin::TOpening opening = TStartupSkin::Read(base, false);

    // The path is reported even though the read failed, unlike the blank case, where it is empty.
    QCOMPARE(opening.File, base + QStringLiteral("default_jd.tws"));
    QVERIFY(opening.Skin->SkinName == skin->SkinName);
    QCOMPARE(QSize(opening.Skin->Width, opening.Skin->Height), kept);
}

void StartupSkinTest::namedFileOpensUnlessRecovered_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("inDocument");  // empty: the blank skin
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("opens");
    QTest::newRow("none named") << "" << "" << false << false;
    QTest::newRow("named, the window blank") << "skin.tws" << "" << false << true;
    // The same file and unsaved work together hold the file back, since loading it again would
    // replace the recovered work. If one of the two is missing, as in the next two rows, it opens.
    QTest::newRow("named, its unsaved work recovered") << "skin.tws" << "skin.tws" << true << false;
    QTest::newRow("named, the same file saved") << "skin.tws" << "skin.tws" << false << true;
    QTest::newRow("named, another file's work recovered") << "skin.tws" << "other.tws" << true << true;
    // The two paths differ as text but lead to one file, so comparing the strings alone would open
    // it over the recovered work.
    QTest::newRow("named by another path to it") << "./skin.tws" << "skin.tws" << true << false;
}

void StartupSkinTest::namedFileOpensUnlessRecovered()
{
    QFETCH(QString, named);
    QFETCH(QString, inDocument);
    QFETCH(bool, unsaved);
    QFETCH(bool, opens);
    QTemporaryDir folder;
    // An empty name has to stay empty: filePath() would turn it into the folder's own path, and
    // the row with no file named would then name one.
    const auto in = [&folder](const QString& name) { return name.isEmpty() ? name : folder.filePath(name); };
    auto skin = MakeSkin(10, 10);
    for (const char* name : {"skin.tws", "other.tws"})
        WriteSkinFile(folder.filePath(QLatin1String(name)), *skin);
    TSkinDocument document;
    document.Load(*skin, in(inDocument));
    // Loading leaves the document unchanged, so an edit made after it is what counts as unsaved
    // work. The check below confirms that state before the decision itself is tested.
    if (unsaved)
        document.SetText(TSkinDocument::TextField(0), QStringLiteral("recovered"));
    QCOMPARE(document.SkinChanged(), unsaved);

    QCOMPARE(TStartupSkin::OpensNamedFile(in(named), document), opens);
}

QTEST_MAIN(StartupSkinTest)
#include "startupskin_test.moc"
