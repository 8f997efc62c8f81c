// The caption font: the largest pixel size at which every caption ends the gap before its
// field, and no smaller than the smallest.
#include "widgets/captionfont.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QtTest>
#include <cmath>

namespace {

// Where a field must begin for `text` at `x` to fit at `pixels`, exactly.
int TightStart(const QFont& base, int pixels, int x, const QString& text)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return int(std::ceil(x + QFontMetricsF(font).horizontalAdvance(text) + TCaptionFont::Gap));
}

}  // namespace

class CaptionFontTest : public QObject
{
    Q_OBJECT

private slots:
    void largestSizeThatFits_data();
    void largestSizeThatFits();
    void gapIsTheLeastRoom_data();
    void gapIsTheLeastRoom();
};

void CaptionFontTest::largestSizeThatFits_data()
{
    QTest::addColumn<int>("tightAt");  // the pixel size the second caption's field just fits; 0: far off
    QTest::addColumn<int>("shortBy");  // pixels the field begins before that
    QTest::addColumn<int>("pixels");
    QTest::newRow("room to spare") << 0 << 0 << 11;
    QTest::newRow("just fits at 11") << 11 << 0 << 11;
    QTest::newRow("a pixel short at 11: 10") << 11 << 1 << 10;
    QTest::newRow("just fits at 9") << 9 << 0 << 9;
    QTest::newRow("fits nowhere: the smallest") << 9 << 1 << 9;
}

void CaptionFontTest::largestSizeThatFits()
{
    QFETCH(int, tightAt);
    QFETCH(int, shortBy);
    QFETCH(int, pixels);
    QWidget form;
    QLabel roomy(QStringLiteral("Name:"), &form);
    roomy.move(8, 10);
    QLabel tight(QStringLiteral("Compatible program:"), &form);
    tight.move(8, 40);
    QFont base = QApplication::font();
    base.setFamily(QStringLiteral("DejaVu Sans"));
    const int start = tightAt ? TightStart(base, tightAt, 8, tight.text()) - shortBy : 1000;
    // Each size that is to fit really is wider than the one below it.
    QVERIFY(TightStart(base, 11, 8, tight.text()) > TightStart(base, 10, 8, tight.text()));

    const QFont font = TCaptionFont::Fitting({{&roomy, 400}, {&tight, start}}, base);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.family(), base.family());
    // A caption that does not fit at a size shows it for every size down to it.
    if (pixels > TCaptionFont::SmallestPixels || shortBy == 0)
        QVERIFY(TightStart(base, pixels, 8, tight.text()) <= start);
}

void CaptionFontTest::gapIsTheLeastRoom_data()
{
    QTest::addColumn<int>("fieldStart");
    QTest::addColumn<int>("pixels");
    QTest::newRow("exactly the gap") << 8 + TCaptionFont::Gap << 11;
    QTest::newRow("a pixel less: fits nowhere") << 8 + TCaptionFont::Gap - 1 << 9;
}

// A caption without text is as wide at every size, so only the gap decides.
void CaptionFontTest::gapIsTheLeastRoom()
{
    QFETCH(int, fieldStart);
    QFETCH(int, pixels);
    QWidget form;
    QLabel empty(&form);
    empty.move(8, 10);
    QCOMPARE(TCaptionFont::Fitting({{&empty, fieldStart}}, QApplication::font()).pixelSize(), pixels);
}

QTEST_MAIN(CaptionFontTest)
#include "captionfont_test.moc"
