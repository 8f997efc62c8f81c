// The about box: its content and layout, the ways it closes, where it reappears, and the
// product page addresses.
#include "about.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <vector>

namespace {

using Step = std::function<void(TAboutBox&)>;

// Runs the box's exec() and plays `steps` on it, one per timer tick while it is shown.
// Returns exec()'s result. A box still open after the steps, or after a few seconds, is
// closed with the result -1, so a fault never leaves the test waiting.
int ExecWithSteps(TAboutBox& box, std::vector<Step> steps)
{
    // The timer fires inside the event loop that exec() runs, which is how the steps reach the box
    // while this function is still waiting for exec() to return.
    QTimer ticker;
    std::size_t next = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (clock.elapsed() > 5000) {
            box.done(-1);
            return;
        }
        // A tick that finds the box hidden uses up no step, so the first step meets a visible box.
        if (!box.isVisible())
            return;
        // The index moves on before the step runs, so a tick arriving during a step would not
        // repeat it. The closing value -1 is neither Accepted (1) nor Rejected (0), so a step that
        // failed to close the box shows up in the result.
        if (next < steps.size())
            steps[next++](box);
        else
            box.done(-1);
    });
    ticker.start(10);
    return box.exec();
}

// qFatal ends the whole test program, so callers use the returned pointer without a check.
template <typename T> T* Child(QWidget& box, const char* name)
{
    T* child = box.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("the about box has no %s", name);
    return child;
}

void PressEnter(TAboutBox& box)
{
    // The key goes to the widget with the focus, where a real key press would arrive, or to the
    // box itself when no child has it.
    QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(target, Qt::Key_Return);
}

void ClickOK(TAboutBox& box)
{
    QTest::mouseClick(Child<QPushButton>(box, "OKButton"), Qt::LeftButton);
}

// Through the window, as the title bar's close box does.
void CloseWindow(TAboutBox& box)
{
    // windowHandle() is null until the native window exists, so this may be called only once the
    // box has been shown.
    box.windowHandle()->close();
}

QPoint ScreenCentreFor(const QWidget& box)
{
    // The top-left corner that puts the box's middle on the middle of the available area. With
    // 1920 × 1040 available from (0, 0), the centre is (959, 519); a box of 298 × 154 has its own
    // at (148, 76), which gives (811, 443).
    return QGuiApplication::primaryScreen()->availableGeometry().center() - box.rect().center();
}

}  // namespace

using Closer = void (*)(TAboutBox&);
// Lets a function pointer travel through a test table's QVariant and come back through QFETCH. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Closer)

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each of these slots as a test, except that one ending in _data fills the table
    // for the test of the same name without the suffix, which then runs once per row.
    void windowIsFixedDialogWithCloseBoxOnly();
    void componentsSitWhereDesigned_data();
    void componentsSitWhereDesigned();
    void textFitsInsidePanel();
    void programIconIsShown();
    void iconResources_data();
    void iconResources();
    void closesTheSameWayAtEachShowing_data();
    void closesTheSameWayAtEachShowing();
    void firstShowingIsCentredOnScreen_data();
    void firstShowingIsCentredOnScreen();
    void reopensWhereTheUserLeftIt();
    void escapeDoesNotClose();
    void productPages_data();
    void productPages();
};

void TestAboutBox::windowIsFixedDialogWithCloseBoxOnly()
{
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QVERIFY(!box.isVisible());
    QCOMPARE(box.size(), QSize(298, 154));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), QSize(298, 154));
    QCOMPARE(box.maximumSize(), QSize(298, 154));
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
}

void TestAboutBox::componentsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");  // empty where the label sizes itself to its text
    QTest::addColumn<QString>("text");

    // Positions are relative to the parent named in the row: ProgramIcon at (8, 16) in Panel1,
    // itself at (8, 8), lies at (16, 24) in the box.
    QTest::newRow("Panel1") << "Panel1"
                            << "TAboutBox" << QPoint(8, 8) << QSize(281, 105) << QString();
    QTest::newRow("ProgramIcon") << "ProgramIcon"
                                 << "Panel1" << QPoint(8, 16) << QSize(32, 32) << QString();
    QTest::newRow("ProductName") << "ProductName"
                                 << "Panel1" << QPoint(88, 16) << QSize()
                                 << "Tamber Works Toolbar Peltwright";
    QTest::newRow("Version") << "Version"
                             << "Panel1" << QPoint(88, 40) << QSize() << "Version 1.2 beta";
    QTest::newRow("OKButton") << "OKButton"
                              << "TAboutBox" << QPoint(111, 124) << QSize(75, 25) << "OK";
}

void TestAboutBox::componentsSitWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    TAboutBox box;
    auto* widget = box.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->pos(), position);
    // A default QSize is (-1, -1) and so not valid, which skips the check for labels whose width
    // depends on the font.
    if (size.isValid())
        QCOMPARE(widget->size(), size);
    if (auto* label = qobject_cast<QLabel*>(widget); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->isDefault());
    }
}

void TestAboutBox::textFitsInsidePanel()
{
    TAboutBox box;
    auto* panel = Child<QFrame>(box, "Panel1");
    // The area within the panel's frame, in the panel's own coordinates, which are also those of
    // its child labels' geometry().
    const QRect inside = panel->contentsRect();
    auto* notice = Child<QLabel>(box, "Notice");
    QCOMPARE(notice->pos(), QPoint(8, 80));
    QVERIFY(!notice->text().isEmpty());
    // horizontalAdvance() below measures a single line, so a line break would make the width check
    // meaningless.
    QVERIFY(!notice->text().contains(QLatin1Char('\n')));
    for (QLabel* label : {Child<QLabel>(box, "ProductName"), Child<QLabel>(box, "Version"), notice}) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= needed, qPrintable(label->objectName() + " cuts its text"));
        QVERIFY2(inside.contains(label->geometry()), qPrintable(label->objectName() + " leaves the panel"));
    }
    auto* ok = Child<QPushButton>(box, "OKButton");
    QVERIFY(ok->fontMetrics().horizontalAdvance(ok->text()) < ok->width());
}

void TestAboutBox::programIconIsShown()
{
    TAboutBox box;
    const QPixmap pixmap = Child<QLabel>(box, "ProgramIcon")->pixmap();
    QVERIFY(!pixmap.isNull());
    // Compared in device-independent pixels: on a display scaled by 2 the pixmap may hold 64 × 64
    // pixels and still count as 32 × 32.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    const QImage image = pixmap.toImage();
    // The middle of the icon is the toolbar, opaque; a missing resource would leave nothing.
    QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

void TestAboutBox::iconResources_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("16") << ":/icons/peltwright-16.png" << QSize(16, 16);
    QTest::newRow("32") << ":/icons/peltwright-32.png" << QSize(32, 32);
    QTest::newRow("48") << ":/icons/peltwright-48.png" << QSize(48, 48);
    // The empty size limits this row to the check that the resource exists.
    QTest::newRow("svg") << ":/icons/peltwright.svg" << QSize();
}

void TestAboutBox::iconResources()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    TAboutBox box;  // registers the resources
    QVERIFY(QFile::exists(path));
    if (size.isValid())
        QCOMPARE(QImage(path).size(), size);
}

void TestAboutBox::closesTheSameWayAtEachShowing_data()
{
    QTest::addColumn<Closer>("close");
    QTest::addColumn<int>("result");
    QTest::newRow("OK clicked") << Closer(ClickOK) << int(QDialog::Accepted);
    QTest::newRow("Enter pressed") << Closer(PressEnter) << int(QDialog::Accepted);
    QTest::newRow("close box") << Closer(CloseWindow) << int(QDialog::Rejected);
}

void TestAboutBox::closesTheSameWayAtEachShowing()
{
    QFETCH(Closer, close);
    QFETCH(int, result);

    TAboutBox box;
    // The same box is shown twice, so that anything the first closing leaves behind would show at
    // the second.
    for (int showing = 1; showing <= 2; ++showing) {
        bool wasModal = false;
        QCOMPARE(ExecWithSteps(box, {[&](TAboutBox& shown) {
                                   // Noted while the box is open, since it is no longer the active
                                   // modal widget once exec() has returned.
                                   wasModal = QApplication::activeModalWidget() == &shown;
                                   close(shown);
                               }}),
                 result);
        QVERIFY2(wasModal, "the box is not modal");
        QVERIFY(!box.isVisible());
    }
}

void TestAboutBox::firstShowingIsCentredOnScreen_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("no parent") << false;
    QTest::newRow("parent in a corner") << true;
}

void TestAboutBox::firstShowingIsCentredOnScreen()
{
    QFETCH(bool, withParent);
    QWidget mainWindow;
    // Qt places a dialog over its parent by default, so a parent in the corner tells centring on
    // the screen from centring on the parent.
    mainWindow.setGeometry(0, 0, 320, 200);
    if (withParent)
        mainWindow.show();
    // Declared after its parent and so destroyed before it; the other way round, the parent would
    // try to delete a box that lives on the stack.
    TAboutBox box(withParent ? &mainWindow : nullptr);
    QPoint shownAt;
    ExecWithSteps(box, {[&](TAboutBox& shown) {
                      shownAt = shown.pos();
                      shown.accept();
                  }});
    QCOMPARE(shownAt, ScreenCentreFor(box));
}

void TestAboutBox::reopensWhereTheUserLeftIt()
{
    TAboutBox box;
    const QPoint centre = ScreenCentreFor(box);
    // Far enough from the centre that a box centred again cannot pass for one that kept its place:
    // (811, 443) becomes (611, 540).
    const QPoint moved = centre + QPoint(-200, 97);

    // Moved through its window, as the window manager moves it for the user.
    ExecWithSteps(box, {[&](TAboutBox& shown) { shown.windowHandle()->setFramePosition(moved); },
                        [&](TAboutBox& shown) {
                            // Checked one tick after the move, which gives the event loop time to
                            // deliver the new position. A failure here leaves only the lambda, so
                            // accept() is skipped and ExecWithSteps closes the box at the next
                            // tick.
                            QCOMPARE(shown.pos(), moved);
                            shown.accept();
                        }});
    QCOMPARE(box.pos(), moved);

    // The second showing proves that the place is kept, the third that reopening without a move
    // does not shift it.
    for (int showing = 2; showing <= 3; ++showing) {
        QPoint shownAt;
        ExecWithSteps(box, {[&](TAboutBox& shown) {
                          shownAt = shown.pos();
                          shown.accept();
                      }});
        QCOMPARE(shownAt, moved);
    }
}

// The box has no cancel button: only OK, Enter and the close box end it.
void TestAboutBox::escapeDoesNotClose()
{
    TAboutBox box;
    bool stillShown = false;
    // The click waits for a later tick. Had Escape closed the box, exec() would return Rejected
    // and the second step would not run, leaving stillShown false.
    QCOMPARE(ExecWithSteps(box, {[](TAboutBox& shown) { QTest::keyClick(&shown, Qt::Key_Escape); },
                                 [&](TAboutBox& shown) {
                                     stillShown = shown.isVisible();
                                     ClickOK(shown);
                                 }}),
             int(QDialog::Accepted));
    QVERIFY(stillShown);
}

void TestAboutBox::productPages_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");
    QTest::newRow("Jotter Desk") << QString::fromLatin1(JotterDeskPageAddress)
                                 << "/notes-organizer/index.html";
    QTest::newRow("Rally Desk") << QString::fromLatin1(RallyDeskPageAddress)
                                << "/desktop-reminder/index.html";
}

void TestAboutBox::productPages()
{
    QFETCH(QString, address);
    QFETCH(QString, path);
    // Strict parsing rejects an address with characters not allowed in a URL, where the default
    // mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(address));
    QVERIFY(url.scheme() == "https" || url.scheme() == "http");
    QVERIFY(!url.host().isEmpty());
    // Tested on the raw text, so the address must end with the page itself, with no query or
    // fragment after it.
    QVERIFY(address.endsWith(path));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestAboutBox)
#include "tst_about.moc"
