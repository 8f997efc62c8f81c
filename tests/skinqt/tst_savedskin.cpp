// What a save puts into a skin: the fixed words, the name rule, the picture's top-left
// 308 × 90 on white, the texts and the other values exactly, and typed line breaks.
#include "savedskin.h"

#include "skinimage.h"

#include <QtTest>

// addColumn and QFETCH pass row values through Qt's meta-type system, so the two non-Qt column
// types used below are declared to it here, outside the unnamed namespace and ahead of their first
// use.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(TSkinContent)

namespace {

// Each channel wraps at 256, and a step of one in x or y changes the colour, so a picture shifted
// by one pixel does not match. At (5, 5) it gives red 35, green 25, blue 10, with qRgb's opaque
// alpha.
QRgb Pattern(int x, int y)
{
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF);
}

QImage PatternImage(int width, int height)
{
    // The format has an alpha channel, which the see-through row needs to store a pixel with alpha
    // 0.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Pattern(x, y));
    return image;
}

// A record as a file read with other values leaves it: nothing of it is a saved skin's.
std::unique_ptr<twJDSkin> ReadLikeSkin()
{
    auto skin = std::make_unique<twJDSkin>();
    // Five characters are copied, the literal's closing zero included.
    std::copy_n("abcd", 5, skin->Signature);
    skin->ProgramId = 2;
    skin->Param1 = 7;
    skin->Param2 = -3;
    skin->Param3 = 11;
    skin->Param4 = -12;
    // Width, Height and the picture's own size agree at 4 x 3, far below the saved size, so the
    // tests can tell kept pixels from added ones.
    skin->Width = 4;
    skin->Height = 3;
    skin->Picture->SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            skin->Picture->SetPixel(x, y, 0x00102030);
    skin->SkinName = u"Old";
    return skin;
}

// The first pixel of the skin's picture that is not `expected(x, y)`, or an empty text.
QString PictureDifference(const twJDSkin& skin, const std::function<COLORREF(int, int)>& expected)
{
    // The size is checked first, so the loops below read only pixels that the picture has.
    if (skin.Picture->Width() != 308 || skin.Picture->Height() != 90)
        return QStringLiteral("picture is %1 x %2").arg(skin.Picture->Width()).arg(skin.Picture->Height());
    // The scan goes row by row and stops at the first mismatch. The returned text, with colours in
    // hex, becomes the failure message of the calling test.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            if (skin.Picture->Pixel(x, y) != expected(x, y))
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(skin.Picture->Pixel(x, y), 6, 16)
                    .arg(expected(x, y), 6, 16);
    return {};
}

}  // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data has
// added, and a failed check ends only that row. Q_OBJECT in a .cpp file is why the .moc file is
// included at the end.
class TestSavedSkin : public QObject
{
    Q_OBJECT

private slots:
    void fixedWords_data();
    void fixedWords();
    void emptyNameIsStoredAsNoName_data();
    void emptyNameIsStoredAsNoName();
    void pictureIsItsTopLeftOnWhite_data();
    void pictureIsItsTopLeftOnWhite();
    void contentIsKeptExactly_data();
    void contentIsKeptExactly();
    void typedLineBreaksGetTheirCr_data();
    void typedLineBreaksGetTheirCr();
};

void TestSavedSkin::fixedWords_data()
{
    QTest::addColumn<bool>("madeAnew");  // MakeSavedSkin, or ApplySaveRules on a read record
    QTest::newRow("made from content") << true;
    QTest::newRow("a read record with other words") << false;
}

void TestSavedSkin::fixedWords()
{
    QFETCH(bool, madeAnew);
    std::unique_ptr<twJDSkin> skin;
    if (madeAnew) {
        skin = MakeSavedSkin(TSkinContent());
    } else {
        skin = ReadLikeSkin();
        // ReadLikeSkin set Param1 to 7, Param2 to -3 and a 4 x 3 picture, so the checks below pass
        // only if this call replaced them.
        ApplySaveRules(*skin);
    }
    // The length is given so that the zero after the four letters is compared too; without it
    // QByteArray would stop before that zero.
    QCOMPARE(QByteArray(skin->Signature, 5), QByteArray("twPK", 5));
    QCOMPARE(skin->Param1, 1);
    QCOMPARE(skin->Param2, 1);
    QCOMPARE(skin->Width, 308);
    QCOMPARE(skin->Height, 90);
    // The picture is made that size, keeping what it held where it still lies.
    const QString difference = PictureDifference(*skin, [&](int x, int y) -> COLORREF {
        // For the read record (3, 2) keeps its old colour while (4, 2) and (3, 3) are white. The
        // record made from empty content is white throughout.
        return !madeAnew && x < 4 && y < 3 ? 0x00102030 : WhiteColor;
    });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    if (!madeAnew) {
        // The rules alone leave the rest of the record to the caller.
        QCOMPARE(skin->ProgramId, 2);
        QCOMPARE(skin->Param3, 11);
        QCOMPARE(skin->Param4, -12);
        QCOMPARE(skin->SkinName, std::u16string(u"Old"));
    }
    // The size has to be asked for first, since it sets the length of the buffer. Both calls must
    // return SkinOk, which shows that the record can be written out as it stands.
    std::int32_t size = 0;
    QCOMPARE(skin->GetFileSize(size), SkinOk);
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
    QCOMPARE(skin->SaveToBuffer(content.data(), size), SkinOk);
}

void TestSavedSkin::emptyNameIsStoredAsNoName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::u16string>("stored");
    QTest::newRow("empty") << QString() << std::u16string(u"[no name]");
    QTest::newRow("empty, not null") << QStringLiteral("") << std::u16string(u"[no name]");
    QTest::newRow("a name") << QStringLiteral("Blue") << std::u16string(u"Blue");
    QTest::newRow("a space") << QStringLiteral(" ") << std::u16string(u" ");
    // This name has length 1 and so is not empty. The expected string is built from a count,
    // because a literal would end at its first zero.
    QTest::newRow("one zero unit") << QString(QChar(0)) << std::u16string(1, u'\0');
    QTest::newRow("typed [no name]") << QStringLiteral("[no name]") << std::u16string(u"[no name]");
}

void TestSavedSkin::emptyNameIsStoredAsNoName()
{
    QFETCH(QString, name);
    QFETCH(std::u16string, stored);
    QCOMPARE(SavedSkinName(name), stored);
    TSkinContent content;
    // The same name goes through MakeSavedSkin as well, to show that the rule is applied there and
    // not just in SavedSkinName.
    content.SkinName = name;
    QCOMPARE(MakeSavedSkin(content)->SkinName, stored);
}

void TestSavedSkin::pictureIsItsTopLeftOnWhite_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("no picture: all white") << QImage();
    QTest::newRow("smaller: white beside and below") << PatternImage(100, 50);
    QTest::newRow("larger: its top-left") << PatternImage(400, 200);
    QTest::newRow("exactly 308 x 90") << PatternImage(308, 90);
    // Only column 307 and row 89 must be white here, which catches a bound that is off by one.
    QTest::newRow("one pixel short each way") << PatternImage(307, 89);
    // Width and height are handled separately: columns from 308 on are cut off, while rows 10 to
    // 89 are filled with white.
    QTest::newRow("wider but shorter") << PatternImage(400, 10);
    QImage seeThrough = PatternImage(308, 90);
    seeThrough.setPixel(5, 5, qRgba(0x23, 0x19, 0x0A, 0));  // Pattern(5, 5), alpha ignored
    QTest::newRow("see-through pixels keep their colour") << seeThrough;
}

void TestSavedSkin::pictureIsItsTopLeftOnWhite()
{
    QFETCH(QImage, picture);
    // The colour comes from Pattern, not from the picture, so the see-through pixel is still
    // expected in its full colour. A null QImage has width and height 0, so every pixel is then
    // expected to be white.
    const auto expected = [&](int x, int y) {
        return x < picture.width() && y < picture.height() ? ColorRefFromRgb(Pattern(x, y)) : WhiteColor;
    };
    TSkinContent content;
    content.Picture = picture;
    const std::unique_ptr<twJDSkin> made = MakeSavedSkin(content);
    QString difference = PictureDifference(*made, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Over a record with a picture of another size and other pixels.
    const std::unique_ptr<twJDSkin> read = ReadLikeSkin();
    // Unlike ApplySaveRules, this must leave none of the old pixels: with a null picture even (0,
    // 0) turns from 0x00102030 to white.
    PutSavedPicture(*read, picture);
    QCOMPARE(read->Width, 308);
    QCOMPARE(read->Height, 90);
    difference = PictureDifference(*read, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSavedSkin::contentIsKeptExactly_data()
{
    QTest::addColumn<TSkinContent>("content");

    QTest::newRow("defaults") << TSkinContent();
    // Every field gets a value of its own, so two fields swapped on the way would show.
    TSkinContent all;
    all.ProgramId = 3;
    all.SkinName = QStringLiteral("Blue");
    all.SkinVersion = QStringLiteral("1.0");
    all.AuthorName = QStringLiteral("Ann");
    all.AuthorEmail = QStringLiteral("ann@example.org");
    all.ICQNumber = QStringLiteral("12345");
    all.Comments = QStringLiteral("line\r\nnext");
    all.TransparentColor = 0x00FF00FF;
    all.Param3 = 42;
    all.Param4 = -7;
    QTest::newRow("every field") << all;
    TSkinContent odd;
    odd.ProgramId = 0;  // outside the list: kept all the same
    // The zero between the two surrogates keeps them from forming a pair, and text after it is
    // lost if anything treats the name as zero-terminated.
    odd.SkinName = QString(QChar(0xD800)) + QChar(0) + QChar(0xDC00);
    odd.SkinVersion = QString(QChar(0));
    // Low before high is no valid pair either, so a detour through UTF-8 would not bring these
    // units back.
    odd.AuthorName = QString(QChar(0xDC00)) + QChar(0xD800);
    // A character outside the basic plane, held as a proper pair of two units.
    odd.AuthorEmail = QStringLiteral("\U0001F600");
    odd.ICQNumber = QString(2, QChar(0));
    // MakeSavedSkin must not touch line breaks; adding the CR is left to WithTypedLineBreaks,
    // tested on its own below.
    odd.Comments = QStringLiteral("bare\nLF and lone\rCR, as given");
    odd.TransparentColor = 0x00FFFFFF;
    odd.Param3 = INT32_MIN;
    odd.Param4 = INT32_MAX;
    QTest::newRow("zero units, lone surrogates, extremes") << odd;
}

void TestSavedSkin::contentIsKeptExactly()
{
    QFETCH(TSkinContent, content);
    const std::unique_ptr<twJDSkin> skin = MakeSavedSkin(content);
    // Pointer and size are passed together so that zero units inside the text are copied and not
    // taken as its end.
    const auto units = [](const QString& text) {
        return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    };
    QCOMPARE(skin->ProgramId, content.ProgramId);
    QCOMPARE(skin->TransparentColor, content.TransparentColor);
    QCOMPARE(skin->Param3, content.Param3);
    QCOMPARE(skin->Param4, content.Param4);
    // An empty name is stored as [no name] and so cannot equal its input;
    // emptyNameIsStoredAsNoName covers that case.
    if (!content.SkinName.isEmpty())
        QCOMPARE(skin->SkinName, units(content.SkinName));
    QCOMPARE(skin->SkinVersion, units(content.SkinVersion));
    QCOMPARE(skin->AuthorName, units(content.AuthorName));
    QCOMPARE(skin->AuthorEmail, units(content.AuthorEmail));
    QCOMPARE(skin->ICQNumber, units(content.ICQNumber));
    QCOMPARE(skin->Comments, units(content.Comments));
}

void TestSavedSkin::typedLineBreaksGetTheirCr_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("no break") << "one line" << "one line";
    QTest::newRow("bare LF") << "one\ntwo" << "one\r\ntwo";
    QTest::newRow("LF first and last") << "\nmiddle\n" << "\r\nmiddle\r\n";
    // The second LF follows an LF, not a CR, so it gets a CR of its own and four units become six.
    QTest::newRow("two LFs") << "a\n\nb" << "a\r\n\r\nb";
    QTest::newRow("CR LF kept") << "one\r\ntwo" << "one\r\ntwo";
    QTest::newRow("lone CR kept") << "one\rtwo\r" << "one\rtwo\r";
    // The LF already has a CR right before it, so nothing is added and the extra CR stays.
    QTest::newRow("CR CR LF kept") << "a\r\r\nb" << "a\r\r\nb";
    // Only the second LF is bare: the first is left alone and five units become six.
    QTest::newRow("LF after CR LF") << "a\r\n\nb" << "a\r\n\r\nb";
    QTest::newRow("mixed") << "a\nb\r\nc\rd" << "a\r\nb\r\nc\rd";
}

void TestSavedSkin::typedLineBreaksGetTheirCr()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(WithTypedLineBreaks(typed), stored);
}

// The tests run without a GUI application object, as QImage needs none for pixel access.
QTEST_GUILESS_MAIN(TestSavedSkin)
#include "tst_savedskin.moc"
