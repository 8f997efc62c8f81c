// What shows how the toolbar will look: the note under a picture that is not 308 × 90, the
// mark on a hex field that holds no colour, and the toolbar preview with its picks.
#include "settings/editorsettings.h"
#include "editortest.h"
#include "picturefile.h"
#include "skinimage.h"
#include "fields/unicodefields.h"
#include "picture/toolbarpreview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

namespace {

const COLORREF Knocked = 0x00123456;  // MakeSkin's transparent colour

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A start-up skin whose picture is TestPixel values, with a few pixels of its transparent
// colour.
TForm1& StartWithSkin(TFormFixture& fixture)
{
    auto skin = MakeSkin();
    for (QPoint at : {QPoint(0, 0), QPoint(5, 6), QPoint(307, 89)})
        skin->Picture->SetPixel(at.x(), at.y(), Knocked);
    fixture.PutStartupSkin(*skin);
    return fixture.Start();
}

TToolbarPreview* OpenPreview(TForm1& form)
{
    form.Preview1->trigger();
    return form.findChild<TToolbarPreview*>();
}

// The region painted since it was installed.
class TPaintSpy : public QObject
{
public:
    QRegion painted;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The preview's zoom, chosen as the user chooses it.
void ClickZoom(TToolbarPreview* preview, int zoom)
{
    for (QRadioButton* radio : preview->findChildren<QRadioButton*>())
        if (radio->text() == QStringLiteral("&%1\u00D7").arg(zoom))
            radio->click();
    QCOMPARE(preview->View()->Zoom(), zoom);
}

// The swatch and the hex field with their captions, where the screen shows them.
QRect ColourControls(const TForm1& form)
{
    QRect area;
    for (const QWidget* control : {(QWidget*)form.TntLabel9, (QWidget*)form.TntImage2,
                                   (QWidget*)form.TntLabel10, (QWidget*)form.Edit1})
        area |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return area;
}

// The sizes ("308 × 90", "400 × 60 pixels") that a word-wrapped label would break across
// two lines at its own width or any narrower one down to a third of it.
QStringList SizesBrokenAcrossLines(const QLabel* label)
{
    static const QRegularExpression size(QStringLiteral("\\d+\\s\u00D7\\s\\d+(\\spixels)?"));
    const QString text = label->text();
    QStringList broken;
    for (int width = label->width(); width >= label->width() / 3; --width) {
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> lineStarts;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lineStarts << line.textStart();
        }
        layout.endLayout();
        for (auto match = size.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            for (int start : lineStarts)
                if (start > found.capturedStart() && start < found.capturedEnd())
                    broken << QStringLiteral("\"%1\" at %2 pixels").arg(found.captured()).arg(width);
        }
    }
    return broken;
}

bool MarkShown(const QLineEdit* field)
{
    for (QAction* action : field->actions())
        if (action->isVisible())
            return true;
    return false;
}

}  // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeNote_data();
    void sizeNote();
    void hexFieldMark_data();
    void hexFieldMark();
    void previewKnocksOutTheColour();
    void viewShowsWhatAPictureHoldsBesideTheColour();
    void previewFollowsTheWindow();
    void previewPicks_data();
    void previewPicks();
    void previewBackgrounds_data();
    void previewBackgrounds();
    void previewKeepsBackgroundAndZoom();
    void previewPlacement_data();
    void previewPlacement();
    void previewStaysOnTheScreen();
    void previewStaysWhereTheUserPutIt();
    void previewLeavesTheSwatchInSight();
};

void PreviewTest::sizeNote_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("note");
    QTest::newRow("308 x 90") << QSize(308, 90) << QString();
    QTest::newRow("400 x 200") << QSize(400, 200)
                               << QStringLiteral(
                                      "The picture is 400\u00A0\u00D7\u00A0200\u00A0pixels. The toolbar "
                                      "uses its top-left 308\u00A0\u00D7\u00A090.");
    QTest::newRow("100 x 50")
        << QSize(100, 50)
        << QStringLiteral("The picture is 100\u00A0\u00D7\u00A050\u00A0pixels. The toolbar uses its "
                          "top-left 308\u00A0\u00D7\u00A090, white where the picture does not reach.");
    QTest::newRow("wider, less high")
        << QSize(400, 60)
        << QStringLiteral("The picture is 400\u00A0\u00D7\u00A060\u00A0pixels. The toolbar uses its "
                          "top-left 308\u00A0\u00D7\u00A090, white where the picture does not "
                          "reach.");
}

// A line under the picture, no box; an opened skin clears it again.
void PreviewTest::sizeNote()
{
    QFETCH(QSize, size);
    QFETCH(QString, note);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QVERIFY(form.PictureSizeNote->text().isEmpty());
    const QString file = fixture.Path(QStringLiteral("p.bmp"));
    QVERIFY(SavePictureFile(TestImage(size.width(), size.height()), file).ok());
    fixture.dialogs.fileAnswers = {file};
    form.Button1Click();
    // With a link after it that offers to choose the part.
    QCOMPARE(form.PictureSizeNote->text(),
             note.isEmpty() ? QString() : note.toHtmlEscaped() + QStringLiteral(" <a href=\"place\">Choose the part...</a>"));
    QVERIFY(fixture.dialogs.messages.isEmpty());
    const QStringList broken = SizesBrokenAcrossLines(form.PictureSizeNote);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));

    auto skin = MakeSkin();
    const QString skinFile = fixture.Path(QStringLiteral("s.tws"));
    WriteSkinFile(skinFile, *skin);
    fixture.dialogs.fileAnswers = {skinFile};
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.Load1Click();
    QVERIFY(form.PictureSizeNote->text().isEmpty());
}

void PreviewTest::hexFieldMark_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");  // a part of the tooltip; empty: no mark
    QTest::newRow("six digits") << QStringLiteral("00ff00") << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("0 of 6");
    QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("5 of 6");
    QTest::newRow("not a digit") << QStringLiteral("12345G")
                                 << QStringLiteral("\u201CG\u201D is not a hex digit");
    QTest::newRow("blank inside") << QStringLiteral("12 45")
                                  << QStringLiteral("\u201C \u201D is not a hex digit");
}

void PreviewTest::hexFieldMark()
{
    QFETCH(QString, typed);
    QFETCH(QString, why);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QVERIFY(!MarkShown(form.Edit1));
    QVERIFY(form.Edit1->toolTip().isEmpty());

    form.Edit1->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(form.Edit1, Qt::Key_Delete);
    else
        QTest::keyClicks(form.Edit1, typed);

    QCOMPARE(MarkShown(form.Edit1), !why.isEmpty());
    QVERIFY2(why.isEmpty() ? form.Edit1->toolTip().isEmpty() : form.Edit1->toolTip().contains(why),
             qPrintable(form.Edit1->toolTip()));
    // Corrected, the mark goes.
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QStringLiteral("ABCDEF"));
    QVERIFY(!MarkShown(form.Edit1));
}

// The toolbar as a save would store it, the transparent colour see-through.
void PreviewTest::previewKnocksOutTheColour()
{
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    TToolbarPreview* preview = OpenPreview(form);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    const QImage shown = preview->View()->Shown();
    QCOMPARE(shown.size(), QSize(308, 90));
    for (QPoint at : {QPoint(0, 0), QPoint(5, 6), QPoint(307, 89)})
        QCOMPARE(qAlpha(shown.pixel(at)), 0);
    for (QPoint at : {QPoint(1, 0), QPoint(100, 50)}) {
        QCOMPARE(qAlpha(shown.pixel(at)), 255);
        QCOMPARE(ColorRefFromRgb(shown.pixel(at)), TestPixel(at.x(), at.y()));
    }
    QVERIFY(!form.Document->SkinChanged());
}

// A picture narrowed from a wide one with alpha can hold its alpha in the top byte of
// Format_RGB32, as the placing window's toolbar gets it: a pixel of the colour goes only
// where it is opaque, and the others show as the picture holds them; a new colour changes
// only what it knocks out.
void PreviewTest::viewShowsWhatAPictureHoldsBesideTheColour()
{
    const QRgb words[] = {0xFFFF00FFu, 0x80FF00FFu, 0x80102030u, 0xFF102030u};
    QImage picture(4, 1, QImage::Format_RGB32);
    std::copy(std::begin(words), std::end(words), reinterpret_cast<QRgb*>(picture.scanLine(0)));
    TToolbarView view;
    view.SetTransparentColor(0x00FF00FF);
    view.SetPicture(picture);
    const auto shown = [&view] {
        QList<QRgb> pixels;
        for (int x = 0; x < view.Shown().width(); ++x)
            pixels.append(reinterpret_cast<const QRgb*>(view.Shown().constScanLine(0))[x]);
        return pixels;
    };
    QCOMPARE(shown(), (QList<QRgb>{0, 0x80FF00FFu, 0x80102030u, 0xFF102030u}));
    view.SetTransparentColor(0xFF302010u);
    QCOMPARE(shown(), (QList<QRgb>{0xFFFF00FFu, 0x80FF00FFu, 0x80102030u, 0}));
}

// A new colour or picture shows at once; a small picture shows white where it does not reach.
void PreviewTest::previewFollowsTheWindow()
{
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    TToolbarPreview* preview = OpenPreview(form);
    TToolbarView* view = preview->View();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCoreApplication::processEvents();
    TPaintSpy spy;
    view->installEventFilter(&spy);
    const COLORREF other = TestPixel(1, 0);
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QString::fromLatin1(ColorRefToText(other)));
    QCOMPARE(qAlpha(view->Shown().pixel(1, 0)), 0);
    QCOMPARE(qAlpha(view->Shown().pixel(0, 0)), 255);
    // Repainted where pixels came and went, and not across the whole toolbar.
    QCoreApplication::processEvents();
    const int zoom = view->Zoom();
    for (QPoint changed : {QPoint(0, 0), QPoint(1, 0), QPoint(5, 6)})
        QVERIFY(spy.painted.contains(QRect(changed * zoom, QSize(zoom, zoom))));
    QVERIFY(!spy.painted.contains(QPoint(300, 85) * zoom));

    const QString file = fixture.Path(QStringLiteral("small.bmp"));
    QVERIFY(SavePictureFile(TestImage(100, 50), file).ok());
    fixture.dialogs.fileAnswers = {file};
    form.Button1Click();
    const QImage shown = preview->View()->Shown();
    QCOMPARE(shown.size(), QSize(308, 90));
    QCOMPARE(shown.pixel(200, 70), qRgb(255, 255, 255));
    QCOMPARE(ColorRefFromRgb(shown.pixel(50, 20)), TestPixel(50, 20));
}

void PreviewTest::previewPicks_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
    QTest::newRow("4x") << 4;
}

// Every point of a zoomed pixel picks that pixel, as a pick on the picture would.
void PreviewTest::previewPicks()
{
    QFETCH(int, zoom);
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    TToolbarPreview* preview = OpenPreview(form);
    preview->View()->SetZoom(zoom);
    QWidget* view = preview->View();
    QCOMPARE(view->size(), QSize(308, 90) * zoom);

    SendMouse(view, QEvent::MouseButtonPress, QPoint(20 * zoom + zoom - 1, 30 * zoom), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(20, 30));
    QCOMPARE(form.Edit1->text(), QString::fromLatin1(ColorRefToText(TestPixel(20, 30))));
    QVERIFY(form.Document->SkinChanged());
    SendMouse(view, QEvent::MouseMove, QPoint(21 * zoom, 31 * zoom + zoom - 1), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(21, 31));
    // Past the toolbar's edge there is nothing to pick.
    SendMouse(view, QEvent::MouseMove, QPoint(308 * zoom, 10), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(21, 31));
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(308 * zoom, 10), Qt::LeftButton, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, QPoint(2 * zoom, 2 * zoom), Qt::NoButton, Qt::NoButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(21, 31));
    SendMouse(view, QEvent::MouseButtonPress, QPoint(2 * zoom, 3 * zoom), Qt::RightButton, Qt::RightButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(2, 3));

    // Where a smaller picture does not reach, the window has no pixel to pick, and neither
    // has the preview.
    const QString file = fixture.Path(QStringLiteral("small.bmp"));
    QVERIFY(SavePictureFile(TestImage(100, 50), file).ok());
    fixture.dialogs.fileAnswers = {file};
    form.Button1Click();
    SendMouse(view, QEvent::MouseButtonPress, QPoint(200 * zoom, 70 * zoom), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(2, 3));
}

void PreviewTest::previewBackgrounds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QRgb>>("colours");  // what may show through a knocked-out pixel
    QTest::newRow("light") << QStringLiteral("&Light") << QList<QRgb>{qRgb(0xF4, 0xF4, 0xF4)};
    QTest::newRow("dark") << QStringLiteral("&Dark") << QList<QRgb>{qRgb(0x20, 0x20, 0x20)};
    QTest::newRow("checkered") << QStringLiteral("&Checkered")
                               << QList<QRgb>{qRgb(0xFF, 0xFF, 0xFF), qRgb(0xCC, 0xCC, 0xCC)};
}

void PreviewTest::previewBackgrounds()
{
    QFETCH(QString, button);
    QFETCH(QList<QRgb>, colours);
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    TToolbarPreview* preview = OpenPreview(form);
    for (QRadioButton* radio : preview->findChildren<QRadioButton*>())
        if (radio->text() == button)
            radio->click();
    preview->View()->SetZoom(1);
    const QImage drawn = preview->View()->grab().toImage();
    QVERIFY2(colours.contains(drawn.pixel(5, 6) | 0xFF000000u),
             qPrintable(QString::number(drawn.pixel(5, 6), 16)));
    QCOMPARE(ColorRefFromRgb(drawn.pixel(100, 50)), TestPixel(100, 50));
}

// The background and zoom chosen last are the preview's after a restart; a value no
// version wrote is no choice.
void PreviewTest::previewKeepsBackgroundAndZoom()
{
    TFormFixture fixture;
    const auto checked = [](TToolbarPreview* preview) {
        QStringList texts;
        for (QRadioButton* radio : preview->findChildren<QRadioButton*>())
            if (radio->isChecked())
                texts << radio->text();
        return texts.join(QLatin1Char(' ')) + QStringLiteral(" zoom %1").arg(preview->View()->Zoom());
    };
    {
        TForm1& form = StartWithSkin(fixture);
        TToolbarPreview* preview = OpenPreview(form);
        QCOMPARE(checked(preview), QStringLiteral("&Checkered &2\u00D7 zoom 2"));
        for (QRadioButton* radio : preview->findChildren<QRadioButton*>())
            if (radio->text() == QStringLiteral("&Dark") || radio->text() == QStringLiteral("&1\u00D7"))
                radio->click();
        QCOMPARE(checked(preview), QStringLiteral("&Dark &1\u00D7 zoom 1"));
        form.close();
    }
    {
        TForm1& form = fixture.Start();
        TToolbarPreview* preview = OpenPreview(form);
        QCOMPARE(checked(preview), QStringLiteral("&Dark &1\u00D7 zoom 1"));
        QCOMPARE(preview->View()->CurrentBackground(), TToolbarView::Background::Dark);
        form.close();
    }
    EditorSettings()->setValue(QStringLiteral("Preview/Zoom"), 3);
    EditorSettings()->setValue(QStringLiteral("Preview/Background"), 7);
    TForm1& form = fixture.Start();
    QCOMPARE(checked(OpenPreview(form)), QStringLiteral("&Checkered &2\u00D7 zoom 2"));
}

void PreviewTest::previewPlacement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");       // the main window's frame
    QTest::addColumn<QRect>("keepClear");  // its swatch and hex field
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("placed");
    const QRect wide(0, 0, 1600, 1200);
    const QRect main(430, 448, 740, 330);
    const QRect swatch(798, 664, 257, 45);
    QTest::newRow("right where it fits")
        << wide << main << swatch << QSize(400, 300) << QRect(1170, 448, 400, 300);
    QTest::newRow("right, pushed up along the edge")
        << wide << QRect(430, 1000, 740, 200) << QRect() << QSize(400, 300) << QRect(1170, 900, 400, 300);
    QTest::newRow("left where the right has no room")
        << wide << QRect(800, 448, 740, 330) << QRect() << QSize(500, 300) << QRect(300, 448, 500, 300);
    QTest::newRow("below where neither side has room")
        << wide << main << swatch << QSize(700, 280) << QRect(430, 778, 700, 280);
    QTest::newRow("below, pushed left along the edge")
        << wide << QRect(300, 100, 1250, 330) << QRect() << QSize(1400, 280) << QRect(200, 430, 1400, 280);
    QTest::newRow("above where below has no room")
        << wide << QRect(430, 800, 740, 330) << QRect() << QSize(700, 500) << QRect(430, 300, 700, 500);
    // 4x on a 1280 x 1024 screen: on no side whole; above leaves the swatch in sight.
    QTest::newRow("nowhere whole: the swatch stays in sight")
        << QRect(0, 0, 1280, 1024) << QRect(270, 347, 740, 330) << QRect(638, 585, 257, 45)
        << QSize(1260, 470) << QRect(20, 0, 1260, 470);
    QTest::newRow("nowhere whole: the swatch near the top, so below")
        << QRect(0, 0, 1280, 1024) << QRect(270, 347, 740, 330) << QRect(638, 400, 257, 45)
        << QSize(1260, 470) << QRect(20, 554, 1260, 470);
    QTest::newRow("larger than the screen: the whole screen")
        << QRect(0, 0, 800, 600) << QRect(30, 150, 740, 330) << QRect() << QSize(1300, 700)
        << QRect(0, 0, 800, 600);
    QTest::newRow("a second screen right of the first")
        << QRect(1600, 0, 1280, 1024) << QRect(1900, 300, 740, 330) << QRect() << QSize(200, 200)
        << QRect(2640, 300, 200, 200);
    QTest::newRow("a panel on the left") << QRect(64, 0, 1216, 1024) << QRect(100, 300, 740, 330) << QRect()
                                         << QSize(500, 200) << QRect(100, 630, 500, 200);
    QTest::newRow("no main window: centred")
        << QRect(0, 0, 1000, 800) << QRect() << QRect() << QSize(400, 200) << QRect(300, 300, 400, 200);
}

void PreviewTest::previewPlacement()
{
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QRect, keepClear);
    QFETCH(QSize, size);
    QFETCH(QRect, placed);
    QCOMPARE(PreviewPlacement(available, main, keepClear, size), placed);
}

// At every zoom the preview lies inside the free part of the screen, no larger than it,
// and leaves the swatch and the hex field in sight; beside the main window wherever the
// screen has room for it on a side. CTest runs this on screens of 800 x 800, 1280 x 1024
// and 1600 x 1200.
void PreviewTest::previewStaysOnTheScreen()
{
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    TToolbarPreview* preview = OpenPreview(form);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect main = form.frameGeometry();
    const QRect colours = ColourControls(form);
    for (int zoom : {2, 4, 1, 4, 2}) {
        if (zoom != preview->View()->Zoom())
            ClickZoom(preview, zoom);
        QCoreApplication::processEvents();
        const QRect frame = preview->frameGeometry();
        const QString where = QStringLiteral("at %1x on %2 x %3: %4, %5 %6 x %7")
                                  .arg(zoom)
                                  .arg(available.width())
                                  .arg(available.height())
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        QVERIFY2(available.contains(frame), qPrintable(where));
        QVERIFY2(!frame.intersects(colours), qPrintable(where + QStringLiteral(" covers the swatch")));
        const bool roomBeside = frame.width() <= available.right() - main.right() ||
                                frame.width() <= main.left() - available.left() ||
                                frame.height() <= available.bottom() - main.bottom() ||
                                frame.height() <= main.top() - available.top();
        if (roomBeside)
            QVERIFY2(!frame.intersects(main), qPrintable(where + QStringLiteral(" covers the main window")));
        // What does not fit scrolls: the whole toolbar is still there to pick from. Every
        // screen here is high enough for 4x, so no scroll bar goes up and down, not even
        // when the one across takes its height.
        QCOMPARE(preview->View()->size(), QSize(308, 90) * zoom);
        auto* scroll = preview->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(where));
        QCOMPARE(scroll->horizontalScrollBar()->isVisible(), frame.width() < 308 * zoom);
    }
}

// A preview the user moved stays where it was put when its zoom changes, pushed back
// onto the screen only as far as it must.
void PreviewTest::previewStaysWhereTheUserPutIt()
{
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    TToolbarPreview* preview = OpenPreview(form);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    ClickZoom(preview, 1);
    const QPoint put = available.topLeft() + QPoint(10, 20);
    preview->move(put);
    ClickZoom(preview, 2);
    QCOMPARE(preview->pos(), put);
    // Put near the bottom right corner, a larger zoom pushes it back up and left.
    ClickZoom(preview, 1);
    const QPoint corner = available.bottomRight() -
                          QPoint(preview->frameGeometry().width(), preview->frameGeometry().height()) +
                          QPoint(1, 1);
    preview->move(corner);
    ClickZoom(preview, 4);
    QVERIFY(available.contains(preview->frameGeometry()));
    QVERIFY(preview->pos().x() < corner.x() && preview->pos().y() < corner.y());
    QCOMPARE(preview->frameGeometry().bottomRight(), available.bottomRight());
    // Closed and shown again, it comes back where it was.
    const QPoint before = preview->pos();
    preview->close();
    form.Preview1->trigger();
    QCOMPARE(preview->pos(), before);
}

// Where the main window stands so that a preview placed with no heed of the swatch and the
// hex field would cover them, and a place clear of them is there, the preview takes it.
void PreviewTest::previewLeavesTheSwatchInSight()
{
    TFormFixture fixture;
    TForm1& form = StartWithSkin(fixture);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    TToolbarPreview* preview = OpenPreview(form);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    ClickZoom(preview, 4);
    const QSize size = preview->frameGeometry().size();
    for (int top = available.top(); top + form.frameGeometry().height() <= available.bottom() + 1; ++top) {
        form.move(form.x(), top);
        const QRect main = form.frameGeometry();
        const QRect colours = ColourControls(form);
        if (!PreviewPlacement(available, main, QRect(), size).intersects(colours) ||
            PreviewPlacement(available, main, colours, size).intersects(colours))
            continue;
        // Placed again, as a zoom change places a preview that the user did not move.
        ClickZoom(preview, 1);
        ClickZoom(preview, 4);
        const QRect frame = preview->frameGeometry();
        QVERIFY2(!frame.intersects(colours), qPrintable(QStringLiteral("main window at %1: %2, %3 %4 x %5")
                                                            .arg(top)
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())));
        return;
    }
    QSKIP("on this screen the swatch never decides where the preview goes");
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
