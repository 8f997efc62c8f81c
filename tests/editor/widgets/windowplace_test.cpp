// Where windows go: a frame fitted on the free area of a screen, a new editor stepping
// aside from the running ones, and the places those note in the runtime folder.
#include "widgets/windowplace.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

class WindowPlaceTest : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheFrameOnAScreen_data();
    void fitsTheFrameOnAScreen();
    void stepsAside_data();
    void stepsAside();
    void aNewEditorStepsAsideFromARunningOne();
};

// Two screens side by side, each with a panel: the first 1600 × 1200 with 40 pixels at its
// top taken, the second 1280 × 1024 to its right with 30 at its bottom taken.
static const QList<QRect> Screens = {QRect(0, 40, 1600, 1160), QRect(1600, 0, 1280, 994)};

void WindowPlaceTest::fitsTheFrameOnAScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("on the screen: left as it is") << QRect(100, 100, 900, 640) << QRect(100, 100, 900, 640);
    QTest::newRow("filling the free area exactly") << QRect(0, 40, 1600, 1160) << QRect(0, 40, 1600, 1160);
    // The gallery of a fresh start on 1600 × 1200, 665 high with its frame, at 600.
    QTest::newRow("off the bottom") << QRect(429, 600, 902, 665) << QRect(429, 535, 902, 665);
    QTest::newRow("off the bottom by one") << QRect(0, 536, 902, 665) << QRect(0, 535, 902, 665);
    QTest::newRow("under the panel at the top") << QRect(100, 20, 900, 640) << QRect(100, 40, 900, 640);
    QTest::newRow("off the left") << QRect(-101, 188, 742, 325) << QRect(0, 188, 742, 325);
    QTest::newRow("off the right of the second") << QRect(2500, 100, 500, 300) << QRect(2380, 100, 500, 300);
    QTest::newRow("too tall: full height from the top") << QRect(100, 300, 900, 1500) << QRect(100, 40, 900, 1160);
    QTest::newRow("too wide: full width from the left") << QRect(-50, 100, 1700, 300) << QRect(0, 100, 1600, 300);
    QTest::newRow("larger than the screen") << QRect(-10, -10, 2000, 1400) << QRect(0, 40, 1600, 1160);
    QTest::newRow("mostly on the second") << QRect(1500, 500, 600, 200) << QRect(1600, 500, 600, 200);
    QTest::newRow("on the second, off its bottom panel") << QRect(1700, 900, 400, 200) << QRect(1700, 794, 400, 200);
    QTest::newRow("across both, mostly on the first") << QRect(1300, 100, 500, 200) << QRect(1100, 100, 500, 200);
    QTest::newRow("on no screen: the nearest") << QRect(3000, 2000, 400, 300) << QRect(2480, 694, 400, 300);
    QTest::newRow("above both: the first, nearer its centre") << QRect(200, -400, 400, 300) << QRect(200, 40, 400, 300);
}

void WindowPlaceTest::fitsTheFrameOnAScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(FittedFrame(frame, Screens), fitted);
    // Fitted once, it stays.
    QCOMPARE(FittedFrame(fitted, Screens), fitted);
}

void WindowPlaceTest::stepsAside_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<QPoint>("stepped");
    const QPoint centre(429, 428);
    QTest::newRow("alone: where it is") << centre << QList<QPoint>() << centre;
    QTest::newRow("elsewhere taken: where it is") << centre << QList<QPoint>{{100, 100}, {430, 428}} << centre;
    QTest::newRow("taken: a step") << centre << QList<QPoint>{centre} << centre + QPoint(32, 32);
    QTest::newRow("taken twice in steps: two steps")
        << centre << QList<QPoint>{centre + QPoint(32, 32), centre} << centre + QPoint(64, 64);
    // 742 × 325 on 1600 × 1200: a step past 858 wide or 875 high leaves the screen.
    QTest::newRow("a step off the screen: its corner") << QPoint(850, 400) << QList<QPoint>{{850, 400}} << QPoint(0, 0);
    QTest::newRow("its corner taken too: a step from it")
        << QPoint(850, 400) << QList<QPoint>{{850, 400}, {0, 0}} << QPoint(32, 32);
}

void WindowPlaceTest::stepsAside()
{
    QFETCH(QPoint, place);
    QFETCH(QList<QPoint>, taken);
    QFETCH(QPoint, stepped);
    QCOMPARE(SteppedAside(place, QSize(742, 325), taken, QRect(0, 0, 1600, 1200), 32), stepped);
}

// Three main windows placed at the same place: the second steps aside from the first, the
// third from both; one closed frees its place for the next.
void WindowPlaceTest::aNewEditorStepsAsideFromARunningOne()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString places = folder.filePath(QStringLiteral("places"));
    const QRect asked(50, 60, 300, 200);
    auto window = [&] {
        auto made = std::make_unique<QWidget>();
        made->setGeometry(asked);
        (new TRunningEditorPlaces(*made, places))->StepAside();
        return made;
    };
    const std::unique_ptr<QWidget> first = window();
    QCOMPARE(first->geometry(), asked);
    std::unique_ptr<QWidget> second = window();
    QCOMPARE(second->geometry().topLeft(), asked.topLeft() + QPoint(32, 32));
    const std::unique_ptr<QWidget> third = window();
    QCOMPARE(third->geometry().topLeft(), asked.topLeft() + QPoint(64, 64));
    second.reset();
    const std::unique_ptr<QWidget> fourth = window();
    QCOMPARE(fourth->geometry().topLeft(), asked.topLeft() + QPoint(32, 32));
}

QTEST_MAIN(WindowPlaceTest)
#include "windowplace_test.moc"
