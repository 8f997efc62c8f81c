// Copying a Qt image into the skin's picture, and the skin texts to and from QString.
#include "skinimage.h"

#include <QtTest>

// Lets std::u16string be a column of a QTest data table, which holds its values by meta-type.
Q_DECLARE_METATYPE(std::u16string)

namespace {

// The colour tells the position, so a pixel copied from the wrong place shows as a mismatch. qRgb
// keeps the low 8 bits of each part: at x = 300, y = 0 red is 16 + 300 = 316, stored as 60.
QRgb Pattern(int x, int y)
{
    return qRgb(0x10 + x, 0x40 + y, 0x80 + x + y);
}

// The pixels are set in ARGB32 and converted last, so each format carries the same opaque colours.
QImage PatternImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Pattern(x, y));
    return image.convertToFormat(format);
}

}  // namespace

// QTest runs a slot once for each row of the slot with the same name and "_data". The first two
// tests go from QRgb to COLORREF, the third goes back, and the last covers the texts.
class TestSkinImage : public QObject
{
    Q_OBJECT

private slots:
    void colorRefKeepsRedInTheLowByte();
    void copiesTopLeftAndWhitensTheRest_data();
    void copiesTopLeftAndWhitensTheRest();
    void convertsTheTopLeftPart_data();
    void convertsTheTopLeftPart();
    void textsKeepEveryCodeUnit_data();
    void textsKeepEveryCodeUnit();
};

void TestSkinImage::colorRefKeepsRedInTheLowByte()
{
    // The alpha 0x44 is dropped: the top byte of a COLORREF stays 0.
    QCOMPARE(ColorRefFromRgb(qRgba(0x11, 0x22, 0x33, 0x44)), COLORREF(0x00332211));
    // Backwards the top byte 0xAB is ignored, and qRgb gives the opaque alpha 0xFF.
    QCOMPARE(RgbFromColorRef(0xAB332211), qRgb(0x11, 0x22, 0x33));
}

void TestSkinImage::copiesTopLeftAndWhitensTheRest_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("picture");

    QTest::newRow("larger image: its top-left part")
        << PatternImage(12, 9, QImage::Format_RGB32) << QSize(7, 4);
    QTest::newRow("narrower and shorter image: white beside and below")
        << PatternImage(3, 2, QImage::Format_RGB32) << QSize(7, 4);
    QTest::newRow("wider but shorter image") << PatternImage(10, 2, QImage::Format_RGB32) << QSize(7, 4);
    // The pixel at (1, 1) keeps its pattern colour (0x11, 0x41, 0x82) and loses only its alpha, so
    // the expected value is the same as for an opaque image.
    QImage seeThrough = PatternImage(7, 4, QImage::Format_ARGB32);
    seeThrough.setPixel(1, 1, qRgba(0x10 + 1, 0x40 + 1, 0x80 + 2, 0));  // alpha counts for nothing
    QTest::newRow("alpha ignored") << seeThrough << QSize(7, 4);
    // Three bytes a pixel make rows of 21 bytes, which QImage pads to 24: a copy must go by scan
    // lines.
    QTest::newRow("24-bit image") << PatternImage(7, 4, QImage::Format_RGB888) << QSize(7, 4);
    // A null image has width and height 0, so no pixel counts as covered.
    QTest::newRow("no image: all white") << QImage() << QSize(7, 4);
    QTest::newRow("308 x 90 from 400 x 200")
        << PatternImage(400, 200, QImage::Format_RGB32) << QSize(308, 90);
}

void TestSkinImage::copiesTopLeftAndWhitensTheRest()
{
    QFETCH(QImage, image);
    QFETCH(QSize, picture);

    twSkinPicture skin;
    skin.SetSize(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            skin.SetPixel(x, y, 0x00123456);  // something that is neither white nor the image
    CopyImageToSkinPicture(image, skin);

    // The copy fits the image to the picture and must not resize the picture.
    QCOMPARE(skin.Width(), picture.width());
    QCOMPARE(skin.Height(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool covered = x < image.width() && y < image.height();
            const QRgb rgb = Pattern(x, y);
            // Put together by hand, not with ColorRefFromRgb, so an error there cannot hide
            // itself. At (1, 1) this gives 0x00824111.
            const COLORREF expected =
                covered ? COLORREF(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16) : WhiteColor;
            if (skin.Pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(skin.Pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(expected, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestSkinImage::convertsTheTopLeftPart_data()
{
    QTest::addColumn<QSize>("limit");
    QTest::addColumn<QSize>("expected");
    // QSize() is (-1, -1) and here stands for the call without limits.
    QTest::newRow("whole picture") << QSize() << QSize(7, 4);
    QTest::newRow("top-left part") << QSize(3, 2) << QSize(3, 2);
    QTest::newRow("limits beyond the picture") << QSize(308, 90) << QSize(7, 4);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1);
    // Differs from QSize(), so the limits are passed on. One limit below 1 is enough for a null
    // image, whose format is Format_Invalid.
    QTest::newRow("negative counts as 0: no image") << QSize(-5, 3) << QSize(0, 0);
}

void TestSkinImage::convertsTheTopLeftPart()
{
    QFETCH(QSize, limit);
    QFETCH(QSize, expected);
    twSkinPicture picture;
    picture.SetSize(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            picture.SetPixel(x, y, ColorRefFromRgb(Pattern(x, y)));
    picture.Row(1)[2] |= 0xFF000000u;  // a top byte must not reach the image

    const QImage image = limit == QSize() ? SkinPictureToImage(picture)
                                          : SkinPictureToImage(picture, limit.width(), limit.height());
    QCOMPARE(image.size(), expected);
    QCOMPARE(image.format(), expected.isEmpty() ? QImage::Format_Invalid : QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            QCOMPARE(image.pixel(x, y), Pattern(x, y));
}

void TestSkinImage::textsKeepEveryCodeUnit_data()
{
    QTest::addColumn<std::u16string>("text");
    QTest::newRow("empty") << std::u16string();
    QTest::newRow("plain") << std::u16string(u"Winter skin");
    // The length 4 is needed: without it the string would end at the first zero unit.
    QTest::newRow("zero units inside and at the end") << std::u16string(u"a\0b\0", 4);
    QTest::newRow("only a zero unit") << std::u16string(1, u'\0');
    // U+1F9AB is the pair 0xD83E 0xDDAB; the next rows use its halves alone and swapped, which a
    // detour through UTF-8 would not keep.
    QTest::newRow("surrogate pair") << std::u16string(u"\U0001F9AB");
    QTest::newRow("lone high surrogate") << std::u16string{u'x', char16_t(0xD83E), u'y'};
    QTest::newRow("lone low surrogate at the end") << std::u16string{u'x', char16_t(0xDDAB)};
    QTest::newRow("pair in the wrong order") << std::u16string{char16_t(0xDDAB), char16_t(0xD83E)};
    QTest::newRow("non-characters") << std::u16string{char16_t(0xFFFE), char16_t(0xFFFF)};
}

void TestSkinImage::textsKeepEveryCodeUnit()
{
    QFETCH(std::u16string, text);

    const QString qt = QStringFromSkinText(text);
    // Checked first, so that at() below stays within the string.
    QCOMPARE(qt.size(), qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        QCOMPARE(qt.at(qsizetype(i)).unicode(), char16_t(text[i]));
    QVERIFY(SkinTextFromQString(qt) == text);
}

// QImage needs no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSkinImage)
#include "tst_skinimage.moc"
