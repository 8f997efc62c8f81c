// Start-up: the window with and without the skin beside the program.
#include "editortest.h"
#include "skinimage.h"
#include "fields/unicodefields.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

// Builds the window through TFormFixture over a folder of its own and checks what the controls,
// the document and the gathered record hold right after Start(). A test prepares that folder
// first, with a whole skin through PutStartupSkin() or raw bytes through WriteFile(), because
// default_jd.tws is read during Start(). Expected or forbidden warnings are registered before that
// call for the same reason. Where GatherSkin() follows, the controls are read back into
// SkinRecord, which shows whether the way back keeps what start-up put there.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutStartupSkin();
    void withStartupSkin();
    void programIds_data();
    void programIds();
    void sizeNoSkinCanHave();
    void unusableStartupSkin_data();
    void unusableStartupSkin();
    void smallerPictureKeepsTheBorder();
    void largerPictureIsCut();
};

void StartupTest::withoutStartupSkin()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();

    for (TTntEdit* edit : {form.TntEdit1, form.TntEdit2, form.TntEdit3, form.TntEdit4, form.TntEdit5})
        QVERIFY(edit->text().isEmpty());
    QVERIFY(form.TntMemo1->SkinText().isEmpty());
    QCOMPARE(form.TntComboBox1->count(), 2);
    QCOMPARE(form.TntComboBox1->currentText(), QStringLiteral("Jotter Desk"));
    // Program ids start at 1 and list indexes at 0, so id 1 goes with the first of the two
    // entries.
    QCOMPARE(form.Document->ProgramId(), 1);
    QCOMPARE(form.Edit1->text(), QStringLiteral("000000"));
    QCOMPARE(form.TntImage2->Picture().size(), QSize(57, 21));
    // Opposite corners of the 57 × 21 area are tried; their black matches the 000000 in Edit1.
    QCOMPARE(form.TntImage2->Pixel(0, 0), BlackColor);
    QCOMPARE(form.TntImage2->Pixel(56, 20), BlackColor);
    // The new skin's picture grows to 308 × 90 in white and covers the bordered area.
    const QImage picture = form.TntImage1->Picture();
    QCOMPARE(picture.size(), QSize(308, 90));
    for (QPoint corner : {QPoint(0, 0), QPoint(307, 0), QPoint(0, 89), QPoint(307, 89), QPoint(150, 45)})
        QCOMPARE(form.TntImage1->Pixel(corner.x(), corner.y()), WhiteColor);
    QCOMPARE(form.BaseFolder, fixture.folder.path() + QLatin1Char('/'));
    QVERIFY(form.Document->SkinFileName().isEmpty());
    // Filling the controls at start-up must not count as an edit, or an untouched window would
    // report unsaved changes.
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void StartupTest::withStartupSkin()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    // Registered before Start() because the file is read there. A matching warning fails the test,
    // so a skin read only in part cannot pass on its texts alone.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("default_jd")));  // a skin read whole
    TForm1& form = fixture.Start();

    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel"));
    QCOMPARE(form.TntEdit2->text(), QStringLiteral("2.0"));
    QCOMPARE(form.TntEdit3->text(), QStringLiteral("Anna Ström"));
    QCOMPARE(form.TntEdit4->text(), QStringLiteral("anna@example.org"));
    QCOMPARE(form.TntEdit5->text(), QStringLiteral("123456"));
    QCOMPARE(form.TntMemo1->SkinText(), QStringLiteral("First line\r\nSecond line"));
    QCOMPARE(form.TntComboBox1->currentText(), QStringLiteral("Rally Desk"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("123456"));
    // The value has the same six digits as the text in Edit1, so the bytes are not swapped between
    // the two.
    QCOMPARE(form.TntImage2->Pixel(10, 10), COLORREF(0x00123456));
    QCOMPARE(form.TntImage1->Picture(), TestImage(308, 90));
    QCOMPARE(form.Document->SkinFileName(), fixture.Path(QStringLiteral("default_jd.tws")));
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void StartupTest::programIds_data()
{
    QTest::addColumn<int>("fileId");
    QTest::addColumn<int>("recordId");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<int>("gatheredId");
    // A combo box shows its placeholder only while no entry is current, so rows with an entry
    // expect none.
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("2 is Rally Desk") << 2 << 2 << 1 << 2 << QString();
    QTest::newRow("1 is Jotter Desk") << 1 << 1 << 0 << 1 << QString();
    // Ids outside 1 to 3 fall back to 1; this row and the next two try zero, a negative id and one
    // above the range.
    QTest::newRow("0 becomes 1") << 0 << 1 << 0 << 1 << QString();
    QTest::newRow("-5 becomes 1") << -5 << 1 << 0 << 1 << QString();
    QTest::newRow("7 becomes 1") << 7 << 1 << 0 << 1 << QString();
    // The accepted range is wider than the list: 3 is valid although the box has two entries, so
    // the index is -1 and the placeholder carries the name.
    QTest::newRow("3 passes, named without an entry and kept") << 3 << 3 << -1 << 3 << QStringLiteral("Moss Desk");
}

void StartupTest::programIds()
{
    QFETCH(int, fileId);
    QFETCH(int, recordId);
    QFETCH(int, shownIndex);
    QFETCH(int, gatheredId);
    QFETCH(QString, placeholder);
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->ProgramId = fileId;
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    QCOMPARE(form.Document->ProgramId(), recordId);
    QCOMPARE(form.TntComboBox1->currentIndex(), shownIndex);
    QCOMPARE(form.TntComboBox1->placeholderText(), placeholder);
    // Putting 1 in place of a bad id such as 7 is not an edit by the user either.
    QVERIFY(!form.Document->SkinChanged());
    // Gathering must not derive the id from the index alone: for id 3 the index is -1, and -1 + 1
    // would write 0 over it.
    form.GatherSkin();
    QCOMPARE(form.SkinRecord->ProgramId, gatheredId);
}

void StartupTest::unusableStartupSkin_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("showsFileTexts");
    QTest::addColumn<QString>("reason");  // after the file's name on standard error
    auto skin = MakeSkin();
    const QByteArray good = SkinFileBytes(*skin);
    QByteArray badChecksum = good;
    // XOR with a non-zero value always gives a different byte, so the checksum fails whatever the
    // file ends in, while the length stays right.
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.at(badChecksum.size() - 1) ^ 0x5A);
    QTest::newRow("bad checksum shows what the file holds")
        << badChecksum << true << "checksum does not match";
    QTest::newRow("truncated") << good.left(good.size() / 2) << false << "file too short";
    QTest::newRow("empty") << QByteArray() << false << "file too short";
    // Read low byte first, the first four bytes give 0x7FFFFFFF = 2147483647, far beyond the 9
    // bytes present.
    QTest::newRow("length too large") << QByteArray("\xFF\xFF\xFF\x7F twPK", 9) << false << "not a skin file";
}

void StartupTest::unusableStartupSkin()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, showsFileTexts);
    QFETCH(QString, reason);
    TFormFixture fixture;
    WriteFile(fixture.Path(QStringLiteral("default_jd.tws")), bytes);
    // Plain text has to match the whole message, and a message that never arrives fails the test,
    // so this also asserts that the warning comes with this reason.
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(fixture.Path(QStringLiteral("default_jd.tws")) +
                                                      QStringLiteral(": ") + reason));
    TForm1& form = fixture.Start();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(form.Document->SkinFileName(), fixture.Path(QStringLiteral("default_jd.tws")));
    QVERIFY(!form.Document->SkinChanged());
    // With a wrong checksum the texts and the picture are still shown; the other rows leave the
    // window as it looks without a skin.
    if (showsFileTexts) {
        QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel"));
        QCOMPARE(form.TntImage1->Picture(), TestImage(308, 90));
    } else {
        QVERIFY(form.TntEdit1->text().isEmpty());
        QCOMPARE(form.TntImage1->Pixel(0, 0), WhiteColor);
    }
}

// A start-up skin whose pixels are missing leaves its width and height in the record; a
// size that no readable skin can have is not blown up into a picture of gigabytes.
void StartupTest::sizeNoSkinCanHave()
{
    auto skin = MakeSkin();
    QByteArray bytes = SkinFileBytes(*skin);
    // 30000 is 0x7530, stored low byte first. The explicit length of 4 below is needed because of
    // the zero bytes: taken as a C string, the array would end after two.
    const char size30000[4] = {'\x30', '\x75', 0, 0};
    // Four bytes replace four, so the file's length and later offsets stay as they were and only
    // the size disagrees with the pixels.
    bytes.replace(20, 4, size30000, 4);  // Width
    bytes.replace(24, 4, size30000, 4);  // Height
    TFormFixture fixture;
    WriteFile(fixture.Path(QStringLiteral("default_jd.tws")), bytes);
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(fixture.Path(QStringLiteral("default_jd.tws")) +
                                                      QStringLiteral(": content does not fit its length")));
    TForm1& form = fixture.Start();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel"));
    QCOMPARE(form.Document->Picture().size(), QSize(308, 90));
    QCOMPARE(form.TntImage1->Picture().size(), QSize(308, 90));
    QCOMPARE(form.TntImage1->Pixel(0, 0), WhiteColor);
}

// A 100 × 50 picture lies unscaled at the top left, in columns 0 to 99 and rows 0 to 49; around it
// the white area of 308 × 90 with its black border stays visible.
void StartupTest::smallerPictureKeepsTheBorder()
{
    TFormFixture fixture;
    auto skin = MakeSkin(100, 50);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    QCOMPARE(form.TntImage1->Picture().size(), QSize(308, 90));
    QCOMPARE(form.TntImage1->Pixel(99, 49), TestPixel(99, 49));
    // One point on each edge: top, right, bottom and left. The left one is at row 70 because the
    // picture covers that edge down to row 49.
    QCOMPARE(form.TntImage1->Pixel(200, 0), BlackColor);
    QCOMPARE(form.TntImage1->Pixel(307, 60), BlackColor);
    QCOMPARE(form.TntImage1->Pixel(200, 89), BlackColor);
    QCOMPARE(form.TntImage1->Pixel(0, 70), BlackColor);
    QCOMPARE(form.TntImage1->Pixel(200, 60), WhiteColor);

    form.GatherSkin();
    // The record takes the size of what is shown, not the 100 × 50 that was loaded, so the border
    // and the white filling become part of the skin's pixels.
    QCOMPARE(form.SkinRecord->Width, 308);
    QCOMPARE(form.SkinRecord->Height, 90);
    QCOMPARE(form.SkinRecord->Picture->Pixel(50, 25), TestPixel(50, 25));
    QCOMPARE(form.SkinRecord->Picture->Pixel(307, 89), BlackColor);
    QCOMPARE(form.SkinRecord->Picture->Pixel(200, 60), WhiteColor);
}

// A 400 × 200 picture is not scaled down: its top left 308 × 90 pixels are shown, and gathering
// then records just these, so what lay beyond column 307 and row 89 is gone from the record.
void StartupTest::largerPictureIsCut()
{
    TFormFixture fixture;
    auto skin = MakeSkin(400, 200);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    QCOMPARE(form.TntImage1->Picture(), TestImage(308, 90));
    form.GatherSkin();
    QCOMPARE(form.SkinRecord->Width, 308);
    QCOMPARE(form.SkinRecord->Height, 90);
    QCOMPARE(SkinPictureToImage(*form.SkinRecord->Picture), TestImage(308, 90));
}

// Creates the application object before the tests run, which widgets need. The .moc include has to
// follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
