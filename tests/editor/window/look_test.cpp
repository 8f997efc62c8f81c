// The windows as people of every sight see them: nothing clipped at the scale this test
// runs at (CTest runs it at 1, 1.25, 1.5, 1.75 and 2, in English, German and Russian),
// texts readable in a dark palette, the focused control marked, and every control named for
// a screen reader.
#include "about.h"
#include "picture/colourcoverage.h"
#include "editortest.h"
#include "languages.h"
#include "fields/unicodefields.h"
#include "picture/toolbarpreview.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QtTest>

namespace {

QList<QWidget*> Windows(TForm1& form, TAboutBox& about)
{
    form.Preview1->trigger();
    auto* preview = form.findChild<TToolbarPreview*>();
    return {&form, &about, preview};
}

// Children that stick out of their parent, texts that do not fit their control, and
// controls that overlap a sibling (a frame drawn around another is not an overlap).
QStringList Clipped(QWidget* window)
{
    QStringList clipped;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow() || !widget->parentWidget())
            continue;
        const QString name = window->objectName() + QLatin1Char('/') + widget->objectName();
        for (QObject* object : widget->parentWidget()->children()) {
            auto* sibling = qobject_cast<QWidget*>(object);
            if (!sibling || sibling == widget || sibling->isWindow() || !sibling->isVisibleTo(window) ||
                sibling->objectName().startsWith(QLatin1String("qt_")) ||
                widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QRect a = widget->geometry();
            const QRect b = sibling->geometry();
            // Each pair once, by the order of their names.
            if (a.intersects(b) && !a.contains(b) && !b.contains(a) && widget->objectName() < sibling->objectName())
                clipped << name + QStringLiteral(" overlaps ") + sibling->objectName();
        }
        if (!widget->parentWidget()->rect().contains(widget->geometry()) &&
            !widget->parentWidget()->inherits("QScrollArea") &&
            !widget->parentWidget()->inherits("QAbstractScrollArea") &&
            widget->parentWidget()->objectName() != QLatin1String("qt_scrollarea_viewport"))
            clipped << name + QStringLiteral(" leaves its parent");
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(room.width()) <= room.height()
                                  : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
            if (!fits)
                clipped << name + QStringLiteral(" cuts its text \"%1\"").arg(label->text());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            // A push button's own size is fixed by the form; its text needs the room inside.
            const int needed =
                qobject_cast<QPushButton*>(widget)
                    ? button->fontMetrics().horizontalAdvance(button->text()) +
                          2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                    : button->sizeHint().width();
            if (needed > button->width())
                clipped << name + QStringLiteral(" cuts its text \"%1\"").arg(button->text());
        }
    }
    return clipped;
}

double Lightness(const QColor& color)
{
    return 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
}

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// A picture of `width` × `height` in `color`, but for its first `others` pixels.
QImage OneColour(int width, int height, QRgb color, int others = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    for (int i = 0; i < others; ++i)
        image.setPixel(i % width, i / width, qRgb(0, 0, 0));
    return image;
}

// The window as the screen shows it, in device pixels: each control where the window's
// own rounding to device pixels puts it, which a grab of the control alone would not show.
QImage WindowOnScreen(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The span of device pixels that the logical pixel at `at` covers.
std::pair<int, int> DevicePixels(int at, qreal ratio)
{
    return {int(std::floor(at * ratio)), int(std::ceil((at + 1) * ratio)) - 1};
}

// A pixel of a frame line: darker than both the window and the field's background.
bool IsFrameLine(QRgb pixel, const QPalette& palette)
{
    const int lighter =
        std::min(qGray(palette.color(QPalette::Window).rgb()), qGray(palette.color(QPalette::Base).rgb()));
    return qGray(pixel) < lighter - 24;
}

}  // namespace

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingIsClipped();
    void sizeNoteIsNotClipped_data();
    void sizeNoteIsNotClipped();
    void coverageIsNotClipped_data();
    void coverageIsNotClipped();
    void commentsFrameIsWhole();
    void captionsKeepAGapToTheirFields();
    void programIconIsSharp();
    void darkPaletteKeepsTextsReadable();
    void coverageWarningIsReadable_data();
    void coverageWarningIsReadable();
    void focusedControlShowsIt();
    void everyControlHasAName();
};

// The language that PELTWRIGHT_TEST_LANGUAGE asks for (tests/support/testlanguage.cpp).
void LookTest::initTestCase()
{
    QCOMPARE(InstallTranslations(), qEnvironmentVariable("PELTWRIGHT_TEST_LANGUAGE"));
}

void LookTest::nothingIsClipped()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    TAboutBox about;
    form.show();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QWidget* window : Windows(form, about)) {
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList clipped = Clipped(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }
}

// The note under a picture that is not 308 × 90, the longer of its two texts included.
void LookTest::sizeNoteIsNotClipped_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(400, 200);
    QTest::newRow("smaller") << QSize(100, 50);
}

void LookTest::sizeNoteIsNotClipped()
{
    QFETCH(QSize, size);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString picture = fixture.Path(QStringLiteral("picture.png"));
    QVERIFY(TestImage(size.width(), size.height()).save(picture));
    form.LoadPictureFile(picture);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.PictureSizeNote->text().isEmpty());
    const QStringList clipped = Clipped(&form);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// The line beside the transparent colour with each of its longest texts: the warning, the
// largest count short of all, and both under the size note of a smaller picture.
void LookTest::coverageIsNotClipped_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<COLORREF>("colour");
    QTest::addColumn<bool>("warning");
    QTest::newRow("the warning") << OneColour(308, 90, qRgb(0xFF, 0xFF, 0xFF)) << COLORREF(0x00FF8000) << true;
    QTest::newRow("all but one") << OneColour(308, 90, qRgb(0x00, 0x80, 0xFF), 1) << COLORREF(0x00FF8000)
                                 << false;
    QTest::newRow("the warning under a smaller picture")
        << OneColour(100, 50, qRgb(0xFF, 0xFF, 0xFF)) << COLORREF(0x00FF8000) << true;
    QTest::newRow("all but one under a smaller picture")
        << OneColour(100, 50, qRgb(0xFF, 0xFF, 0xFF), 1) << COLORREF(0x00FFFFFF) << false;
}

void LookTest::coverageIsNotClipped()
{
    QFETCH(QImage, picture);
    QFETCH(COLORREF, colour);
    QFETCH(bool, warning);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path));
    form.LoadPictureFile(path);
    form.Document->SetTransparentColor(colour);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.ColourCoverage->text() == TColourCoverage::Text(0), warning);
    QCOMPARE(form.PictureSizeNote->text().isEmpty(), picture.size() == QSize(308, 90));
    const QStringList clipped = Clipped(&form);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// Each of the four lines of the comments' frame is drawn all along, and once, wherever the scale puts
// the field's edges between device pixels. The text area inside is rounded to device pixels
// too and must not paint over them. Where the field lands depends on the heights above it
// (the menu bar's, the changed-on-disk bar's while it shows), so it is checked at its own
// place and one, two and three pixels further down and right.
void LookTest::commentsFrameIsWhole()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatioF();
    const QPalette& palette = form.TntMemo1->palette();
    const QPoint place = form.TntMemo1->pos();
    QStringList gaps;
    for (int shift = 0; shift < 4; ++shift) {
        form.TntMemo1->move(place + QPoint(shift, shift));
        const QImage shown = WindowOnScreen(&form);
        const QRect memo(form.TntMemo1->mapTo(&form, QPoint(0, 0)), form.TntMemo1->size());
        const auto check = [&](const char* line, int at, bool horizontal) {
            const auto [first, last] = DevicePixels(at, ratio);
            const int from = horizontal ? memo.left() + 4 : memo.top() + 4;
            const int to = horizontal ? memo.right() - 4 : memo.bottom() - 4;
            for (int along = int(from * ratio); along <= int(to * ratio); ++along) {
                // Drawn somewhere in the device pixels its logical pixel covers, and drawn once:
                // no thicker than those, one more on either side included.
                int drawn = 0;
                for (int across = first - 1; across <= last + 1; ++across)
                    drawn += IsFrameLine(horizontal ? shown.pixel(along, across) : shown.pixel(across, along),
                                         palette);
                if (drawn > int(std::ceil(ratio))) {
                    gaps << QStringLiteral(
                                "moved by %1: the %2 line is %3 device pixels thick at %4 along it")
                                .arg(shift)
                                .arg(QLatin1String(line))
                                .arg(drawn)
                                .arg(along);
                    return;
                }
                if (drawn == 0) {
                    gaps << QStringLiteral("moved by %1: the %2 line is missing at device pixel %3 along it "
                                           "(device pixels %4 to %5 across)")
                                .arg(shift)
                                .arg(QLatin1String(line))
                                .arg(along)
                                .arg(first)
                                .arg(last);
                    return;
                }
            }
        };
        check("top", memo.top(), true);
        check("bottom", memo.bottom(), true);
        check("left", memo.left(), false);
        check("right", memo.right(), false);
    }
    form.TntMemo1->move(place);
    QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(u'\n')));
}

// The text of each caption ends at least 3 pixels (at this scale, 3 × the ratio device
// pixels) before the field it names: a caption that runs up to its field's frame reads
// as a part of it.
void LookTest::captionsKeepAGapToTheirFields()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatioF();
    const QImage shown = WindowOnScreen(&form);
    const QRgb background = form.palette().color(QPalette::Window).rgb();
    QStringList close;
    for (QLabel* caption : {form.TntLabel1, form.TntLabel2, form.TntLabel3, form.TntLabel4, form.TntLabel5,
                            form.TntLabel6, form.TntLabel7, form.TntLabel10}) {
        QWidget* field = caption->buddy();
        QVERIFY(field);
        const QRect label(caption->mapTo(&form, QPoint(0, 0)), caption->size());
        const int fieldLeft = int(std::floor(field->mapTo(&form, QPoint(0, 0)).x() * ratio));
        // The last device column with ink of the caption, left of its field.
        int inked = -1;
        for (int x = std::min(int(std::ceil((label.right() + 1) * ratio)), fieldLeft) - 1;
             x >= int(label.left() * ratio) && inked < 0; --x)
            for (int y = int(label.top() * ratio); y < int((label.bottom() + 1) * ratio); ++y)
                if (shown.pixel(x, y) != background) {
                    inked = x;
                    break;
                }
        QVERIFY2(inked >= 0, qPrintable(caption->text()));
        const int gap = fieldLeft - inked - 1;
        if (gap < std::floor(3 * ratio))
            close << QStringLiteral("\"%1\" ends %2 device pixels before its field")
                         .arg(caption->text())
                         .arg(gap);
    }
    QVERIFY2(close.isEmpty(), qPrintable(close.join(u'\n')));
}

// The about box draws its icon from a picture as large as the screen's pixels need.
void LookTest::programIconIsSharp()
{
    TAboutBox about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* icon = about.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    QVERIFY(icon);
    const QPixmap pixmap = icon->pixmap();
    const qreal ratio = about.devicePixelRatioF();
    QVERIFY2(pixmap.width() >= qRound(32 * ratio),
             qPrintable(QStringLiteral("%1 pixels at ratio %2").arg(pixmap.width()).arg(ratio)));
}

void LookTest::darkPaletteKeepsTextsReadable()
{
    const QPalette dark = DarkPalette();
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    TAboutBox about;
    QStringList unreadable;
    for (QWidget* window : Windows(form, about)) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->styleSheet().isEmpty())
                unreadable << widget->objectName() + QStringLiteral(" has a style sheet of its own");
            const bool hasText = qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                                 qobject_cast<QPlainTextEdit*>(widget);
            if (!hasText)
                continue;
            const QPalette& palette = widget->palette();
            const double contrast = std::abs(Lightness(palette.color(widget->foregroundRole())) -
                                             Lightness(palette.color(widget->backgroundRole())));
            if (contrast < 0.5)
                unreadable << widget->objectName() + QStringLiteral(" (%1)").arg(contrast);
        }
    }
    QApplication::setPalette(before);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u'\n')));
}

// The warning that the colour is nowhere in the picture stands out in a red that reads on a
// light and on a dark window, also when the palette changes while it shows.
void LookTest::coverageWarningIsReadable_data()
{
    QTest::addColumn<bool>("darkFirst");
    QTest::addColumn<bool>("darkThen");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << true;
    QTest::newRow("light, then dark") << false << true;
    QTest::newRow("dark, then light") << true << false;
}

void LookTest::coverageWarningIsReadable()
{
    QFETCH(bool, darkFirst);
    QFETCH(bool, darkThen);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    const QPalette light = before;
    const QPalette dark = DarkPalette();
    QApplication::setPalette(darkFirst ? dark : light);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Document->SetTransparentColor(0x00FF8000);
    QCOMPARE(form.ColourCoverage->text(), TColourCoverage::Text(0));
    QApplication::setPalette(darkThen ? dark : light);
    QCoreApplication::sendPostedEvents();  // the widgets hear of a new palette through posted events
    const QPalette& palette = form.ColourCoverage->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    QCOMPARE(background, (darkThen ? dark : light).color(QPalette::Window));
    QVERIFY2(std::abs(Lightness(text) - Lightness(background)) >= 0.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
    const int hue = text.hslHue();
    QVERIFY2((hue <= 20 || hue >= 340) && text.hslSaturation() > 100, qPrintable(text.name()));
    // The figure, once the colour is in the picture, in the window's own colour.
    form.Document->SetTransparentColor(0x00FFFFFF);
    QCOMPARE(form.ColourCoverage->palette().color(QPalette::WindowText),
             form.palette().color(QPalette::WindowText));
}

// Each control that Tab reaches looks different once it has the focus.
void LookTest::focusedControlShowsIt()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QList<QWidget*> cycle;
    QHash<QWidget*, QImage> unfocused;
    form.TntComboBox1->setFocus();
    for (int step = 0; step < 20; ++step) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (cycle.contains(focused))
            break;
        cycle << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
        unfocused[focused] = focused->grab().toImage();
    }
    QVERIFY(cycle.size() >= 10);
    QStringList unmarked;
    // Round again, now that the focus moves by the keyboard, as the style wants for a mark.
    for (QWidget* widget : cycle) {
        QCOMPARE(QApplication::focusWidget(), widget);
        if (widget->grab().toImage() == unfocused[widget])
            unmarked << widget->objectName();
        QTest::keyClick(widget, Qt::Key_Tab);
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u' ')));
}

void LookTest::everyControlHasAName()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    TAboutBox about;
    QStringList nameless;
    for (QWidget* window : Windows(form, about)) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                                 qobject_cast<TTntImage*>(widget) || qobject_cast<TToolbarView*>(widget);
            if (!control || widget->objectName().startsWith(QLatin1String("qt_")) ||
                widget->parentWidget()->inherits("QComboBox") ||
                widget->parentWidget()->inherits("QLineEdit"))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                nameless << window->objectName() + QLatin1Char('/') + widget->metaObject()->className() +
                                QLatin1Char(' ') + widget->objectName();
        }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u'\n')));
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
