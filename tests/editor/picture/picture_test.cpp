// The right-hand side: the picture, picking, the hex field, the colour dialog, the picture
// files, and the About menu.
#include "about.h"
#include "picture/colourcoverage.h"
#include "editortest.h"
#include "picturefile.h"
#include "skinimage.h"
#include "fields/unicodefields.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>
#include <functional>

using TFormAction = std::function<void(TForm1&, TScriptedDialogs&, const QString& folder)>;
// QTest::addColumn and QFETCH carry their values in a QVariant, so the function type has to be
// known to Qt's meta-type system. The macro specialises a Qt template and therefore stands outside
// the unnamed namespace.
Q_DECLARE_METATYPE(TFormAction)

namespace {

// The start-up picture's pixel at (10, 5) and the colours used around it.
const COLORREF Shown = 0x00123456;  // the start-up skin's transparent colour
// The coverage cases depend on this point too: on a row of 308 it is pixel 5 × 308 + 10 = 1,550,
// which lies among the first 2,431 that Coverage::Picture marks. Moving it past those would make
// PickMarked fail.
const QPoint PickPoint(10, 5);

// The event goes straight to the widget, so a point outside it arrives there as it would in a drag
// that leaves the control. `button` is the one that caused the event and `buttons` the set held
// down, which lets a test send a move with several buttons held. sendEvent returns after the event
// is handled, so the result can be checked at once.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Selecting everything first makes the first key replace the old text. The keys then arrive one by
// one, so the field's handling also runs on each unfinished text on the way to the last digit.
void TypeHex(TForm1& form, const QString& keys)
{
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, keys);
}

// Counts paint events per widget.
class TPaintSpy : public QObject
{
public:
    // The union of the areas painted so far, in the coordinates of the widget itself. A widget
    // that has not been painted has no entry, which is what the wait for the swatch in the repaint
    // test relies on.
    QHash<QWidget*, QRegion> painted;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The casts hold because the filter is installed on widgets and nothing else, and the type
        // is tested before the event is read as a paint event.
        if (event->type() == QEvent::Paint)
            painted[static_cast<QWidget*>(watched)] += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on, so the widget still paints itself and the window behaves as
        // it does without the spy.
        return false;
    }
};

}  // namespace

// Qt Test finds the private slots through the meta-object and runs a test once for each row its
// `_data` partner adds. The tests that need a window build their own TFormFixture, script the
// answers of the dialogs before the step that asks for them, and then compare document, field and
// swatch. No state is kept in the class, so a test can be run alone.
class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    void colourActions_data();
    void colourActions();
    void hexField_data();
    void hexField();
    void mouseButtons_data();
    void mouseButtons();
    void pickOfTheShownColourAfterSave();
    void pointsWithoutPixelPickNothing();
    void openedSkinIsShownWhole();
    void loadAndSavePicture_data();
    void loadAndSavePicture();
    void savePictureAtStart();
    void pictureFileFailures_data();
    void pictureFileFailures();
    void aboutMenu_data();
    void aboutMenu();
    void pickRepaintsOnlyTheSwatchAndTheField();
    void coverageTexts_data();
    void coverageTexts();
    void coverageFollowsColourAndPicture_data();
    void coverageFollowsColourAndPicture();
    void blankSkinWarnsOnlyOnceTouched_data();
    void blankSkinWarnsOnlyOnceTouched();
};

namespace ColourAction {

// The answer is set before the click, because the click itself asks for the colour.
void DialogOk(TForm1& form, TScriptedDialogs& dialogs, const QString&)
{
    dialogs.colorAnswer = 0x00FF8000;
    QTest::mouseClick(form.TntImage2, Qt::LeftButton);
}

void DialogOkSameColour(TForm1& form, TScriptedDialogs& dialogs, const QString&)
{
    dialogs.colorAnswer = Shown;
    QTest::mouseClick(form.TntImage2, Qt::LeftButton);
}

// With no colorAnswer set the scripted dialog counts as cancelled, so the row expects the old
// colour and an unchanged skin.
void DialogCancel(TForm1& form, TScriptedDialogs&, const QString&)
{
    QTest::mouseClick(form.TntImage2, Qt::LeftButton);
}

// An answer lies ready although none should be asked for: if the right button opened the dialog,
// the colour would change and the row would fail.
void RightClickOnSwatch(TForm1& form, TScriptedDialogs& dialogs, const QString&)
{
    dialogs.colorAnswer = 0x00FF8000;
    QTest::mouseClick(form.TntImage2, Qt::RightButton);
}

// The digits are typed in lower case while the row expects "0000FF", so this also covers the field
// being rewritten in upper case.
void TypeSixDigits(TForm1& form, TScriptedDialogs&, const QString&)
{
    TypeHex(form, QStringLiteral("0000ff"));
}

// One digit short of a colour: the field keeps the text as typed, and the colour, the swatch and
// the flag stay as they were.
void TypeFiveDigits(TForm1& form, TScriptedDialogs&, const QString&)
{
    TypeHex(form, QStringLiteral("0000f"));
}

void Pick(TForm1& form, TScriptedDialogs&, const QString&)
{
    QTest::mouseClick(form.TntImage1, Qt::LeftButton, {}, PickPoint);
}

// A failing QVERIFY returns from this helper only, not from the test that called it. The picture
// is written before the button is clicked, since the click reads the file.
void LoadPicture(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    QVERIFY(SavePictureFile(TestImage(20, 20), folder + QStringLiteral("/p.bmp")).ok());
    dialogs.fileAnswers = {folder + QStringLiteral("/p.bmp")};
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

// The file is checked here because the row's columns describe the window alone, and they would
// look the same had nothing been written.
void SavePicture(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    dialogs.fileAnswers = {folder + QStringLiteral("/out.bmp")};
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(QFile::exists(folder + QStringLiteral("/out.bmp")));
}

void Link(TForm1& form, TScriptedDialogs&, const QString&)
{
    form.JotterDeskLink1->trigger();
}

}  // namespace ColourAction

// The start-up picture of the coverage cases: the skin's colour 123456 all over but for
// its first 2,431 pixels along the rows, which are Marked.
namespace Coverage {

// Different from Shown and from Nowhere, so a count of one colour can't take in pixels of another.
const COLORREF Marked = 0x000080FF;
const COLORREF Nowhere = 0x00FF8000;  // in none of the pictures

// Fills the picture with `ground` and colours the first `marked` pixels row by row. `marked` must
// not exceed width × height, or setPixel would be given a point outside the image.
QImage Picture(int width, int height, COLORREF ground, int marked = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(RgbFromColorRef(ground));
    // The remainder is the column and the quotient the row. With 2,431 marked on a width of 308,
    // rows 0 to 6 are full (2,156 pixels) and row 7 has its first 275 marked.
    for (int i = 0; i < marked; ++i)
        image.setPixel(i % width, i / width, RgbFromColorRef(Marked));
    return image;
}

// PNG is lossless, so the pixels counted later are exactly those drawn here. A check that fails
// leaves this function but not its caller, which is why the tests ask currentTestFailed() after
// the action.
void Load(TForm1& form, TScriptedDialogs& dialogs, const QString& folder, const QImage& picture)
{
    const QString path = folder + QStringLiteral("/coverage.png");
    QVERIFY(picture.save(path));
    dialogs.fileAnswers = {path};
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Without this a load that did nothing would show up later as a wrong count and not as a
    // failed load.
    QCOMPARE(form.Document->Picture().size(), picture.size());
}

void Nothing(TForm1&, TScriptedDialogs&, const QString&) {}

// Needs a picture with PickPoint marked, as the start-up picture of the coverage test and the
// all-marked one are. The check tells a missed pick from a wrong coverage text.
void PickMarked(TForm1& form, TScriptedDialogs&, const QString&)
{
    QTest::mouseClick(form.TntImage1, Qt::LeftButton, {}, PickPoint);
    QCOMPARE(form.Document->TransparentColor(), Marked);
}

// After the load the colour is still Shown and occurs nowhere. The pick then takes the one colour
// there is, so the line goes from the warning to 27,720 pixels.
void LoadAllMarkedThenPick(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    Load(form, dialogs, folder, Picture(308, 90, Marked));
    PickMarked(form, dialogs, folder);
}

void LoadAllMarked(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    Load(form, dialogs, folder, Picture(308, 90, Marked));
}

void LoadAllShown(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    Load(form, dialogs, folder, Picture(308, 90, Shown));
}

void LoadLarger(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    // Marked beyond the used 308 × 90 only, and the colour everywhere inside it.
    QImage picture = Picture(400, 200, Marked);
    // Overwrites the top-left 308 × 90 and leaves 80,000 − 27,720 = 52,280 marked pixels outside
    // it. A count over the whole picture would find those, while the row expects the warning.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            picture.setPixel(x, y, RgbFromColorRef(Shown));
    Load(form, dialogs, folder, picture);
    // Set on the document directly, because the marked pixels lie past the edge of the 308 × 90
    // control and can't be clicked.
    form.Document->SetTransparentColor(Marked);
}

// The smaller picture is black, so the white that is counted comes only from the area it leaves
// uncovered: 27,720 − 100 × 50 = 22,720 pixels, or 81.96 %, shown as 82 %.
void WhiteThenSmallerPicture(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    TypeHex(form, QStringLiteral("FFFFFF"));
    Load(form, dialogs, folder, Picture(100, 50, BlackColor));
}

void DialogNowhere(TForm1& form, TScriptedDialogs& dialogs, const QString&)
{
    dialogs.colorAnswer = Nowhere;
    QTest::mouseClick(form.TntImage2, Qt::LeftButton);
}

void TypeNowhere(TForm1& form, TScriptedDialogs&, const QString&)
{
    TypeHex(form, QString::fromLatin1(ColorRefToText(Nowhere)));
}

void PickThenUndo(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    PickMarked(form, dialogs, folder);
    form.Undo1->trigger();
}

// The colour stays Shown throughout; undoing the load alone has to bring the count back from none
// to 25,289.
void LoadAllMarkedThenUndo(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    LoadAllMarked(form, dialogs, folder);
    form.Undo1->trigger();
}

// Three states under one colour: none of the picture, then all of it, then none again. The undo
// must bring the warning back, and not merely change a number.
void NoneThenAllThenUndo(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    LoadAllMarked(form, dialogs, folder);
    LoadAllShown(form, dialogs, folder);
    form.Undo1->trigger();
}

// Two colour changes and one undo. The last check shows that the pick was a step of its own and
// that the undo stopped at the dialog's colour.
void NowhereThenPickThenUndo(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    DialogNowhere(form, dialogs, folder);
    PickMarked(form, dialogs, folder);
    form.Undo1->trigger();
    QCOMPARE(form.Document->TransparentColor(), Nowhere);
}

// The redo sets the colour again without the dialog or the field being used, and the warning must
// appear all the same.
void NowhereUndoneAndRedone(TForm1& form, TScriptedDialogs& dialogs, const QString& folder)
{
    DialogNowhere(form, dialogs, folder);
    form.Undo1->trigger();
    form.Redo1->trigger();
}

// Writes a skin whose colour is Marked and whose picture is Marked but for one pixel, then opens
// it by path, so no file answer is needed.
void OpenSkinOfMarked(TForm1& form, TScriptedDialogs&, const QString& folder)
{
    auto skin = MakeSkin();
    skin->TransparentColor = Marked;
    // 27,719 of the 27,720 pixels are marked. The one left in Shown is the last, at (307, 89),
    // which makes the expected text >99 % and not 100 %.
    CopyImageToSkinPicture(Picture(308, 90, Shown, 27720 - 1), *skin->Picture);
    const QString path = folder + QStringLiteral("/other.tws");
    WriteSkinFile(path, *skin);
    form.OpenSkinFile(path);
    QCOMPARE(form.Document->SkinFileName(), path);
}

}  // namespace Coverage

// Field and swatch have columns apart from the document's colour because they can differ: after
// five typed digits the field shows "0000f" while document and swatch still hold 123456.
void PictureTest::colourActions_data()
{
    QTest::addColumn<TFormAction>("action");
    QTest::addColumn<COLORREF>("colour");  // the record's colour afterwards
    QTest::addColumn<QString>("hex");
    QTest::addColumn<COLORREF>("swatch");
    QTest::addColumn<bool>("changed");

    const COLORREF picked = TestPixel(PickPoint.x(), PickPoint.y());
    const QString pickedHex = QString::fromLatin1(ColorRefToText(picked));
    const COLORREF orange = 0x00FF8000;
    const QString shown = QStringLiteral("123456");
    using namespace ColourAction;
    QTest::newRow("colour dialog, OK") << TFormAction(DialogOk) << orange << "FF8000" << orange << true;
    // OK in the dialog marks the skin changed even when the colour is the one already held, unlike
    // a pick of the colour shown, which leaves the flag alone.
    QTest::newRow("colour dialog, OK on the same colour")
        << TFormAction(DialogOkSameColour) << Shown << shown << Shown << true;
    QTest::newRow("colour dialog, Cancel") << TFormAction(DialogCancel) << Shown << shown << Shown << false;
    QTest::newRow("right click on the swatch")
        << TFormAction(RightClickOnSwatch) << Shown << shown << Shown << false;
    QTest::newRow("six hex digits typed")
        << TFormAction(TypeSixDigits) << COLORREF(0x000000FF) << "0000FF" << COLORREF(0x000000FF) << true;
    QTest::newRow("fewer than six typed")
        << TFormAction(TypeFiveDigits) << Shown << "0000f" << Shown << false;
    QTest::newRow("a pick that shows a new colour")
        << TFormAction(Pick) << picked << pickedHex << picked << true;
    // Loading a picture changes the skin but not its transparent colour, so the flag alone moves.
    QTest::newRow("Load Picture") << TFormAction(LoadPicture) << Shown << shown << Shown << true;
    QTest::newRow("Save Picture") << TFormAction(SavePicture) << Shown << shown << Shown << false;
    QTest::newRow("a link") << TFormAction(Link) << Shown << shown << Shown << false;
}

// Runs one action on a fresh window whose start-up skin holds Shown, then compares every place
// where the colour appears.
void PictureTest::colourActions()
{
    QFETCH(TFormAction, action);
    QFETCH(COLORREF, colour);
    QFETCH(QString, hex);
    QFETCH(COLORREF, swatch);
    QFETCH(bool, changed);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    action(form, fixture.dialogs, fixture.folder.path());

    QCOMPARE(form.Document->TransparentColor(), colour);
    QCOMPARE(form.Edit1->text(), hex);
    // Two points well apart, so a fill that stops short of the second one is noticed.
    QCOMPARE(form.TntImage2->Pixel(0, 0), swatch);
    QCOMPARE(form.TntImage2->Pixel(56, 20), swatch);
    QCOMPARE(form.Document->SkinChanged(), changed);
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // Rows that open no dialog have no request to look at. Where there is one it was made before
    // the answer was stored, so it holds the start-up colour even when the row ends in another.
    if (!fixture.dialogs.colorRequests.isEmpty())
        QCOMPARE(fixture.dialogs.colorRequests.first(), Shown);
}

void PictureTest::hexField_data()
{
    QTest::addColumn<QString>("keys");  // "<" is Backspace
    QTest::addColumn<QString>("hex");
    QTest::addColumn<COLORREF>("colour");
    QTest::addColumn<bool>("changed");
    // The digits are the value written in hex, and a COLORREF keeps red in its lowest byte, so
    // 0000FF is red and FF0000 would be blue.
    QTest::newRow("0000FF is red") << QStringLiteral("0000FF") << QStringLiteral("0000FF")
                                   << COLORREF(0x000000FF) << true;
    QTest::newRow("00ff00 is taken and rewritten")
        << QStringLiteral("00ff00") << QStringLiteral("00FF00") << COLORREF(0x0000FF00) << true;
    QTest::newRow("five digits do nothing")
        << QStringLiteral("00FF0") << QStringLiteral("00FF0") << Shown << false;
    QTest::newRow("12345G does nothing")
        << QStringLiteral("12345G") << QStringLiteral("12345G") << Shown << false;
    // Six characters with a G among them are no colour. Backspace leaves the five of "12345", and
    // the F makes a whole colour again, which is taken at that key.
    QTest::newRow("12345G corrected to 12345F")
        << QStringLiteral("12345G<F") << QStringLiteral("12345F") << COLORREF(0x0012345F) << true;
    // Typing counts as a change although the value ends up the same, because the text passes
    // through "1", "12" and so on before it is 123456 again.
    QTest::newRow("the digits already shown, retyped")
        << QStringLiteral("123456") << QStringLiteral("123456") << Shown << true;
    // Six characters long, but not six hex digits. This row and the next rule out a lenient number
    // conversion, which would skip the blank or accept the sign.
    QTest::newRow("a blank does nothing")
        << QStringLiteral("12345 ") << QStringLiteral("12345 ") << Shown << false;
    QTest::newRow("a sign does nothing")
        << QStringLiteral("+12345") << QStringLiteral("+12345") << Shown << false;
    // The colour is taken at the sixth character, F. The 1 after it doesn't get into the field, so
    // text and colour stay at ABCDEF.
    QTest::newRow("a seventh character is refused")
        << QStringLiteral("ABCDEF1") << QStringLiteral("ABCDEF") << COLORREF(0x00ABCDEF) << true;
}

void PictureTest::hexField()
{
    QFETCH(QString, keys);
    QFETCH(QString, hex);
    QFETCH(COLORREF, colour);
    QFETCH(bool, changed);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    form.Edit1->selectAll();
    // The keys go in one at a time so that a Backspace can stand between them.
    for (QChar key : keys) {
        if (key == u'<')
            QTest::keyClick(form.Edit1, Qt::Key_Backspace);
        else
            QTest::keyClicks(form.Edit1, QString(key));
    }

    QCOMPARE(form.Edit1->text(), hex);
    QCOMPARE(form.Document->TransparentColor(), colour);
    QCOMPARE(form.TntImage2->Pixel(30, 10), colour);
    QCOMPARE(form.Document->SkinChanged(), changed);
    // The handler is attached again after every path.
    TypeHex(form, QStringLiteral("a0b0c0"));
    // None of the rows ends in this colour, so the comparison can't pass on a value left over from
    // the keys typed above.
    QCOMPARE(form.Document->TransparentColor(), COLORREF(0x00A0B0C0));
}

// Event type and buttons travel as int and are cast back in the test. On a move Qt reports no
// causing button, so the held set is what decides: each press here picks, and a move picks when
// the left button is among those held.
void PictureTest::mouseButtons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("picks");
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << int(Qt::LeftButton)
                                << true;
    QTest::newRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton)
                                 << int(Qt::RightButton) << true;
    QTest::newRow("middle press") << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton)
                                  << int(Qt::MiddleButton) << true;
    QTest::newRow("move, left held") << int(QEvent::MouseMove) << int(Qt::NoButton) << int(Qt::LeftButton)
                                     << true;
    // Left is held together with another button, so a test for equality with the left button would
    // fail here where a test of the flag passes.
    QTest::newRow("move, left and right held")
        << int(QEvent::MouseMove) << int(Qt::NoButton) << int(Qt::LeftButton | Qt::RightButton) << true;
    QTest::newRow("move, no button") << int(QEvent::MouseMove) << int(Qt::NoButton) << int(Qt::NoButton)
                                     << false;
    QTest::newRow("move, right held")
        << int(QEvent::MouseMove) << int(Qt::NoButton) << int(Qt::RightButton) << false;
}

void PictureTest::mouseButtons()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(bool, picks);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.TntImage1->setMouseTracking(true);  // so that moves with no button arrive at all

    SendMouse(form.TntImage1, QEvent::Type(type), PickPoint, Qt::MouseButton(button),
              Qt::MouseButtons(buttons));

    // A row that doesn't pick must leave the start-up colour in the document and in the field, and
    // the flag unset.
    const COLORREF expected = picks ? TestPixel(PickPoint.x(), PickPoint.y()) : Shown;
    QCOMPARE(form.Document->TransparentColor(), expected);
    QCOMPARE(form.Edit1->text(), QString::fromLatin1(ColorRefToText(expected)));
    QCOMPARE(form.Document->SkinChanged(), picks);
}

// A pick of the colour the field already shows stores it but leaves the flag alone,
// also right after a save.
void PictureTest::pickOfTheShownColourAfterSave()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    // The start-up skin already holds the colour of the pixel at PickPoint, so the field shows
    // those digits before the other skin is opened.
    skin->TransparentColor = TestPixel(PickPoint.x(), PickPoint.y());
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    // A skin whose colour has the same six digits raises no change in the field, so
    // the colour is kept as the file has it, top byte included.
    skin->TransparentColor |= 0xAA000000;
    const QString other = fixture.Path(QStringLiteral("other.tws"));
    WriteSkinFile(other, *skin);
    // The answers are used in order: the first names the skin to open, the second the file to save
    // to.
    fixture.dialogs.fileAnswers = {other, fixture.Path(QStringLiteral("saved.tws"))};
    form.Load1Click();
    QCOMPARE(form.Document->TransparentColor(), skin->TransparentColor);
    form.Save1Click();
    // The flag has to be clear before the click, or the last check could not tell whether the pick
    // left it alone.
    QVERIFY(!form.Document->SkinChanged());

    QTest::mouseClick(form.TntImage1, Qt::LeftButton, {}, PickPoint);
    // The value does change here: the pick stores the pixel's own value without the added top
    // byte. The six digits in the field stay the same, and so does the flag.
    QCOMPARE(form.Document->TransparentColor(), TestPixel(PickPoint.x(), PickPoint.y()));
    QVERIFY(!form.Document->SkinChanged());
}

// Outside the control during a drag, and beyond a smaller picture, there is no pixel:
// nothing is picked, and a drag that comes back picks again.
void PictureTest::pointsWithoutPixelPickNothing()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    QWidget* image = form.TntImage1;

    SendMouse(image, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    // Taken after the press, so it includes the pick at (1, 1). The moves outside are compared
    // with that state, not with the start.
    const QStringList afterPress = WindowState(form);
    // The control is 308 × 90, so its last column is 307 and its last row 89. The first four
    // points lie just beyond each of its sides, and the fifth is far out.
    for (QPoint outside :
         {QPoint(308, 10), QPoint(-1, 10), QPoint(10, 90), QPoint(10, -3), QPoint(500, 300)}) {
        SendMouse(image, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(WindowState(form), afterPress);
    }
    // The same drag comes back to the last pixel inside, with no new press in between.
    SendMouse(image, QEvent::MouseMove, QPoint(307, 89), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(307, 89));
    // Ends the drag before a picture is loaded, so that the load is not part of it.
    SendMouse(image, QEvent::MouseButtonRelease, QPoint(307, 89), Qt::LeftButton, Qt::NoButton);

    const QString small = fixture.Path(QStringLiteral("small.bmp"));
    QVERIFY(SavePictureFile(TestImage(100, 50), small).ok());
    fixture.dialogs.fileAnswers = {small};
    form.Button1Click();
    const QStringList afterLoad = WindowState(form);
    // All three points are inside the control but outside the 100 × 50 picture; the first two are
    // the first column and the first row without pixels. A right press picks without beginning a
    // drag, so no release is needed.
    for (QPoint beyond : {QPoint(100, 10), QPoint(10, 50), QPoint(200, 80)}) {
        SendMouse(image, QEvent::MouseButtonPress, beyond, Qt::RightButton, Qt::RightButton);
        QCOMPARE(WindowState(form), afterLoad);
    }

    // A larger picture has pixels past the control's edge; the user cannot see them, so a
    // drag out there picks nothing.
    const QString large = fixture.Path(QStringLiteral("large.bmp"));
    QVERIFY(SavePictureFile(TestImage(400, 200), large).ok());
    fixture.dialogs.fileAnswers = {large};
    form.Button1Click();
    SendMouse(image, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    const QStringList afterLargePress = WindowState(form);
    // Each point has a pixel in the 400 × 200 picture, up to its last at (399, 199), so a check
    // against the size of the picture alone would pick here. The control's size has to count as
    // well.
    for (QPoint outside : {QPoint(308, 10), QPoint(350, 50), QPoint(10, 90), QPoint(399, 199)}) {
        SendMouse(image, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(WindowState(form), afterLargePress);
    }
    SendMouse(image, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
}

// A picture loaded before Open neither shows through nor cuts the opened skin's picture.
void PictureTest::openedSkinIsShownWhole()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString small = fixture.Path(QStringLiteral("small.bmp"));
    QVERIFY(SavePictureFile(TestImage(100, 50), small).ok());
    auto skin = MakeSkin();
    // The colour changes along both axes, so a picture that is cut, shifted or left over from
    // before differs from what is expected.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            skin->Picture->SetPixel(x, y, 0x00102030 + static_cast<COLORREF>(x + y));
    const QString skinFile = fixture.Path(QStringLiteral("whole.tws"));
    WriteSkinFile(skinFile, *skin);
    // One answer for each dialog in the order of the clicks: the picture, the skin to open, the
    // file to save to.
    fixture.dialogs.fileAnswers = {small, skinFile, fixture.Path(QStringLiteral("saved.tws"))};
    // The loaded picture has marked the skin as changed, so opening another asks a question first.
    // The answer No lets the open go ahead without using up one of the file answers.
    fixture.dialogs.messageAnswers = {QMessageBox::No};

    form.Button1Click();
    form.Load1Click();
    form.Save1Click();

    // Reading the saved file back compares all 27,720 pixels, so a part kept at 100 × 50 would
    // show even if the window looked right.
    auto saved = ReadSkinFile(fixture.Path(QStringLiteral("saved.tws")));
    QVERIFY(saved);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            QCOMPARE(saved->Picture->Pixel(x, y), skin->Picture->Pixel(x, y));
}

// One size exceeds the skin's 308 × 90 both ways and the other falls short both ways, so cutting
// and filling up are both covered.
void PictureTest::loadAndSavePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("400 x 200") << QSize(400, 200);
    QTest::newRow("100 x 50") << QSize(100, 50);
}

// The window keeps a loaded picture whole and Save Picture writes it whole; a skin save
// takes its top-left 308 × 90, white where it does not reach.
void PictureTest::loadAndSavePicture()
{
    QFETCH(QSize, size);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString in = fixture.Path(QStringLiteral("in.bmp"));
    QVERIFY(SavePictureFile(TestImage(size.width(), size.height()), in).ok());
    // Used in the order of the three clicks below: load the picture, save the picture, save the
    // skin.
    fixture.dialogs.fileAnswers = {in, fixture.Path(QStringLiteral("out.bmp")),
                                   fixture.Path(QStringLiteral("s.tws"))};

    form.Button1Click();
    QCOMPARE(form.TntImage1->Picture().size(), size);
    QVERIFY(form.Document->SkinChanged());
    form.Button2Click();
    form.Save1Click();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QImage written;
    QVERIFY(ReadPictureFile(fixture.Path(QStringLiteral("out.bmp")), written).ok());
    // Two QImages of different formats are not equal even when their colours are, so the file is
    // brought to the format of TestImage first.
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), TestImage(size.width(), size.height()));
    auto saved = ReadSkinFile(fixture.Path(QStringLiteral("s.tws")));
    QVERIFY(saved);
    QCOMPARE(saved->Width, 308);
    QCOMPARE(saved->Height, 90);
    // The corners of the skin, the last pixel of the small picture and the first points past its
    // right and lower edges.
    for (QPoint at : {QPoint(0, 0), QPoint(99, 49), QPoint(100, 10), QPoint(10, 50), QPoint(307, 89)}) {
        // With 400 × 200 all five points are covered. With 100 × 50 only (0, 0) and (99, 49) are,
        // and the other three must be white.
        const bool covered = at.x() < size.width() && at.y() < size.height();
        QCOMPARE(saved->Picture->Pixel(at.x(), at.y()), covered ? TestPixel(at.x(), at.y()) : WhiteColor);
    }
    // The picture area shows what the skin will hold.
    const QImage shown = form.TntImage1->grab().toImage();
    for (QPoint at : {QPoint(0, 0), QPoint(99, 49), QPoint(100, 10), QPoint(10, 50), QPoint(307, 89)}) {
        const COLORREF expected = saved->Picture->Pixel(at.x(), at.y());
        QCOMPARE(ColorRefFromRgb(shown.pixel(at)), expected);
    }
    // The load dialog puts plain bitmaps first and the full list of the picture library after
    // them.
    QCOMPARE(fixture.dialogs.fileRequests.at(0).Filter,
             QStringLiteral("Bitmaps *.bmp (*.bmp);;") + PictureFileFilter());
    // The second request is Save Picture; the suffix gives a name typed without an ending the
    // ending bmp.
    QCOMPARE(fixture.dialogs.fileRequests.at(1).DefaultSuffix, QStringLiteral("bmp"));
}

// With no start-up skin the window still has a whole 308 × 90 picture. Saving it must work at once
// and must not mark the skin changed.
void PictureTest::savePictureAtStart()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString out = fixture.Path(QStringLiteral("start.bmp"));
    fixture.dialogs.fileAnswers = {out};
    form.Button2Click();
    QImage written;
    QVERIFY(ReadPictureFile(out, written).ok());
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), form.TntImage1->Picture());
    QCOMPARE(form.TntImage1->Picture().size(), QSize(308, 90));
    QVERIFY(!form.Document->SkinChanged());
}

// The names are relative to the fixture's folder, and the full path is put in place of %1 in the
// test, since that folder is known only at run time.
void PictureTest::pictureFileFailures_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // %1 stands for the path
    QTest::newRow("load, not a picture")
        << true << QStringLiteral("skin.bmp")
        << QStringLiteral("Bitmap image is not valid: %1 is not a picture Peltwright can read");
    QTest::newRow("load, pixel data cut short")
        << true << QStringLiteral("cut.bmp") << QStringLiteral("Stream read error: %1 is cut short");
    QTest::newRow("load, empty file")
        << true << QStringLiteral("empty.bmp") << QStringLiteral("Bitmap image is not valid: %1 is empty");
    // The test never makes the folder "nowhere", so creating the file has to fail.
    QTest::newRow("save, folder missing") << false << QStringLiteral("nowhere/out.bmp")
                                          << QStringLiteral("Cannot create file %1: no such folder");
}

// The picture library's failure is shown whole in the box's text, with the error icon and the
// program's title; nothing changes.
void PictureTest::pictureFileFailures()
{
    QFETCH(bool, load);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString path = fixture.Path(name);
    // The bytes of a skin under a picture's name: the contents decide whether the file can be
    // read, not the ending.
    WriteFile(fixture.Path(QStringLiteral("skin.bmp")), SkinFileBytes(*skin));
    QByteArray bitmap;
    {
        // The buffer has a block of its own, so it is closed and gone before the bytes are cut and
        // written to files.
        QBuffer buffer(&bitmap);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(&buffer, "BMP"));
    }
    // A BMP begins with its headers and ends with the pixels. Dropping the last 100 bytes keeps
    // the headers whole and leaves the pixel data short, which has a message different from that
    // of a file that is no picture.
    WriteFile(fixture.Path(QStringLiteral("cut.bmp")), bitmap.left(bitmap.size() - 100));
    WriteFile(fixture.Path(QStringLiteral("empty.bmp")), QByteArray());
    const QStringList before = WindowState(form);
    fixture.dialogs.fileAnswers = {path};

    if (load)
        form.Button1Click();
    else
        form.Button2Click();

    // Compares the whole list, so a second message box would fail as well as a wrong text.
    QCOMPARE(fixture.dialogs.MessageTexts(),
             QStringList{QString(message).replace(QStringLiteral("%1"), path)});
    QCOMPARE(fixture.dialogs.messages.first().Icon, QMessageBox::Critical);
    QCOMPARE(fixture.dialogs.messages.first().Title, QStringLiteral("Peltwright"));
    QCOMPARE(fixture.dialogs.messages.first().InformativeText, QString());
    // A failed load or save has to leave the window as it was just before the click.
    QCOMPARE(WindowState(form), before);
}

void PictureTest::aboutMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");  // empty for the about box
    QTest::addColumn<bool>("changed");
    // Each item runs on an unchanged and on a changed skin, which shows that it neither sets the
    // flag nor clears it.
    for (bool changed : {false, true}) {
        const char* state = changed ? ", skin changed" : ", skin unchanged";
        QTest::addRow("Jotter Desk%s", state)
            << QStringLiteral("JotterDeskLink1") << QString::fromUtf8(JotterDeskPageAddress) << changed;
        QTest::addRow("Rally Desk%s", state)
            << QStringLiteral("RallyDeskLink1") << QString::fromUtf8(RallyDeskPageAddress) << changed;
        QTest::addRow("About Peltwright%s", state)
            << QStringLiteral("AboutPeltwright1") << QString() << changed;
    }
}

void PictureTest::aboutMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, address);
    QFETCH(bool, changed);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    // The test hands in its own box so that it can compare the pointer of the dialog that was run.
    TAboutBox aboutBox;
    form.SetAboutBox(&aboutBox);
    // Any change to the document would do; setting the program number is a short way to raise the
    // flag.
    if (changed)
        form.Document->SetProgramId(2);

    // Found by object name, which the item column must match exactly. Triggering twice shows that
    // the item works again after its first use and that the same about box is used both times.
    form.findChild<QAction*>(item)->trigger();
    form.findChild<QAction*>(item)->trigger();

    if (address.isEmpty()) {
        // The outer brackets keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE(fixture.dialogs.modalDialogs, (QList<QDialog*>{&aboutBox, &aboutBox}));
        QVERIFY(fixture.dialogs.openedUrls.isEmpty());
    } else {
        QCOMPARE(fixture.dialogs.openedUrls, (QList<QUrl>{QUrl(address), QUrl(address)}));
        QCOMPARE(fixture.dialogs.urlParents, (QList<QWidget*>{&form, &form}));
        QVERIFY(fixture.dialogs.modalDialogs.isEmpty());
        QVERIFY(address.startsWith(QStringLiteral("http")));
    }
    QCOMPARE(form.Document->SkinChanged(), changed);
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

// Picking while dragging repaints the swatch and the field, and only the part of the
// window beneath them.
void PictureTest::pickRepaintsOnlyTheSwatchAndTheField()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Lets the paints of the first showing finish before the spy is installed; otherwise whole
    // widgets would count as repainted by the drag.
    QTest::qWait(50);

    TPaintSpy spy;
    const QList<QWidget*> widgets = form.findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->installEventFilter(&spy);
    // findChildren doesn't return the form itself, so it is added separately. Its background
    // beneath the changed widgets is painted too.
    form.installEventFilter(&spy);

    SendMouse(form.TntImage1, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    // The row is the remainder by 90, so the path stays inside the control and ends at (299, 29),
    // where the button is released.
    for (int x = 2; x < 300; ++x)
        SendMouse(form.TntImage1, QEvent::MouseMove, QPoint(x, x % 90), Qt::NoButton, Qt::LeftButton);
    SendMouse(form.TntImage1, QEvent::MouseButtonRelease, QPoint(299, 29), Qt::LeftButton, Qt::NoButton);
    // Repaints are queued and not made during sendEvent. The macro runs the event loop until the
    // swatch has been painted, so the loop below has something to check.
    QTRY_VERIFY(spy.painted.contains(form.TntImage2));

    // Paint regions are in each widget's own coordinates; moving them to the form's makes them
    // comparable with one common area.
    const auto inForm = [&form](QWidget* widget, const QRect& area) {
        return area.translated(widget->mapTo(&form, QPoint()));
    };
    // The line that says how much of the picture the colour covers changes with it.
    const QRegion allowed =
        QRegion(inForm(form.TntImage2, form.TntImage2->rect()).united(inForm(form.Edit1, form.Edit1->rect()))) +
        inForm(form.ColourCoverage, form.ColourCoverage->rect());
    for (auto it = spy.painted.cbegin(); it != spy.painted.cend(); ++it) {
        QWidget* widget = it.key();
        const QString name =
            QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        QVERIFY2(widget == &form || form.isAncestorOf(widget), qPrintable(name));
        // Subtracting the allowed area must leave nothing. A widget elsewhere fails here by name,
        // and so does the form if it repaints more than what lies beneath the three.
        QVERIFY2((it.value().translated(widget->mapTo(&form, QPoint())) - allowed).isEmpty(), qPrintable(name));
    }
}

// Whole percent, but never 0 % while a pixel matches nor 100 % while one does not.
void PictureTest::coverageTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QStringLiteral("does not occur in the picture: nothing will be see-through");
    QTest::newRow("one") << 1 << QStringLiteral("1\u00A0pixel, <1\u00A0%");
    QTest::newRow("just under 0.5 %") << 138 << QStringLiteral("138\u00A0pixels, <1\u00A0%");
    QTest::newRow("0.5 % rounds up") << 139 << QStringLiteral("139\u00A0pixels, 1\u00A0%");
    QTest::newRow("the group separator") << 2431 << QStringLiteral("2,431\u00A0pixels, 9\u00A0%");
    // 27,581 pixels are 99.4986 % and round down to 99. One more makes 99.502 %, which would round
    // to 100 while 138 pixels still differ, so that row expects >99.
    QTest::newRow("just under 99.5 %") << 27581 << QStringLiteral("27,581\u00A0pixels, 99\u00A0%");
    QTest::newRow("99.5 %, not yet all") << 27582 << QStringLiteral("27,582\u00A0pixels, >99\u00A0%");
    QTest::newRow("all but one") << 27719 << QStringLiteral("27,719\u00A0pixels, >99\u00A0%");
    QTest::newRow("all") << 27720 << QStringLiteral("27,720\u00A0pixels, 100\u00A0%");
}

void PictureTest::coverageTexts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    // A default-built QLocale is a copy of the current default, kept here to be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The guard also runs when a failing QCOMPARE returns early, so the American separators don't
    // leak into the tests that follow.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QCOMPARE(TColourCoverage::Text(count), text);
}

// The line beside the colour after each kind of change, undo and redo and another skin
// included: the text for the picture's exact numbers, the warning in its own colour, and
// the hex field described by it for a screen reader.
void PictureTest::coverageFollowsColourAndPicture_data()
{
    QTest::addColumn<TFormAction>("action");
    QTest::addColumn<QString>("text");  // empty: the warning
    // The start-up picture has 2,431 of its 27,720 pixels marked, which leaves 25,289 in the
    // skin's colour: 91.2 %, shown as 91.
    const QString start = QStringLiteral("25,289\u00A0pixels, 91\u00A0%");
    const QString all = QStringLiteral("27,720\u00A0pixels, 100\u00A0%");
    using namespace Coverage;
    QTest::newRow("start-up skin") << TFormAction(Nothing) << start;
    QTest::newRow("pick: some") << TFormAction(PickMarked) << QStringLiteral("2,431\u00A0pixels, 9\u00A0%");
    QTest::newRow("pick on a picture of one colour: all") << TFormAction(LoadAllMarkedThenPick) << all;
    QTest::newRow("colour dialog: none") << TFormAction(DialogNowhere) << QString();
    QTest::newRow("six digits typed: none") << TFormAction(TypeNowhere) << QString();
    QTest::newRow("picture load: none") << TFormAction(LoadAllMarked) << QString();
    QTest::newRow("picture load: all") << TFormAction(LoadAllShown) << all;
    QTest::newRow("picture load, larger: nothing beyond 308 x 90 counts") << TFormAction(LoadLarger) << QString();
    QTest::newRow("picture load, smaller: white counts beyond its edge")
        << TFormAction(WhiteThenSmallerPicture) << QStringLiteral("22,720\u00A0pixels, 82\u00A0%");
    QTest::newRow("undo of a pick") << TFormAction(PickThenUndo) << start;
    QTest::newRow("undo of a picture load") << TFormAction(LoadAllMarkedThenUndo) << start;
    QTest::newRow("undo of a picture load back to none") << TFormAction(NoneThenAllThenUndo) << QString();
    QTest::newRow("undo of a pick back to none") << TFormAction(NowhereThenPickThenUndo) << QString();
    QTest::newRow("redo of none") << TFormAction(NowhereUndoneAndRedone) << QString();
    QTest::newRow("another skin opened")
        << TFormAction(OpenSkinOfMarked) << QStringLiteral("27,719\u00A0pixels, >99\u00A0%");
}

void PictureTest::coverageFollowsColourAndPicture()
{
    QFETCH(TFormAction, action);
    QFETCH(QString, text);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    TFormFixture fixture;
    auto skin = MakeSkin();
    // The ground is Shown, the colour the skin holds, so the picture and the colour give the
    // numbers of `start` before any action.
    CopyImageToSkinPicture(Coverage::Picture(308, 90, Shown, 2431), *skin->Picture);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    action(form, fixture.dialogs, fixture.folder.path());
    // The checks inside an action return only from the action. Without this the test would go on
    // with a half-done step and report a second, misleading failure.
    if (QTest::currentTestFailed())
        return;

    const bool warning = text.isEmpty();
    QCOMPARE(form.ColourCoverage->text(),
             warning ? QStringLiteral("does not occur in the picture: nothing will be see-through") : text);
    // Both sides are truth values: the colour of the line must differ from the form's when it
    // warns, and must equal it when it doesn't.
    QCOMPARE(form.ColourCoverage->palette().color(QPalette::WindowText) !=
                 form.palette().color(QPalette::WindowText),
             warning);
    // A screen reader gets the same words as the line shows, so the two must not drift apart after
    // any of the actions.
    QCOMPARE(form.Edit1->accessibleDescription(), form.ColourCoverage->text());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

// A blank new skin (no start-up skin, or New) says nothing of its colour until a picture
// is loaded or a colour picked: its white picture and the colour it starts with would
// warn before the user did anything.
void PictureTest::blankSkinWarnsOnlyOnceTouched_data()
{
    QTest::addColumn<TFormAction>("action");
    QTest::addColumn<bool>("warning");  // else the line is empty
    using namespace Coverage;
    QTest::newRow("blank at start") << TFormAction(Nothing) << false;
    QTest::newRow("a picture loaded") << TFormAction(LoadAllShown) << true;
    QTest::newRow("a colour picked in the dialog") << TFormAction(DialogNowhere) << true;
    QTest::newRow("six digits typed") << TFormAction(TypeNowhere) << true;
    // Starts from a window that already warns. The load has changed the skin, so New asks first
    // and gets No, and the line must then be empty again.
    QTest::newRow("loaded, then New") << TFormAction([](TForm1& form, TScriptedDialogs& dialogs, const QString& folder) {
        LoadAllShown(form, dialogs, folder);
        dialogs.messageAnswers = {QMessageBox::No};
        form.New1Click();
    }) << false;
}

void PictureTest::blankSkinWarnsOnlyOnceTouched()
{
    QFETCH(TFormAction, action);
    QFETCH(bool, warning);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    // Makes sure that the window really started without a skin file, as the rows are about a blank
    // skin.
    QVERIFY(form.Document->SkinFileName().isEmpty());
    action(form, fixture.dialogs, fixture.folder.path());
    if (QTest::currentTestFailed())
        return;
    // A count of 0 gives the text of the warning, so its wording is not repeated here;
    // coverageTexts checks the words themselves.
    QCOMPARE(form.ColourCoverage->text(), warning ? TColourCoverage::Text(0) : QString());
    QCOMPARE(form.ColourCoverage->palette().color(QPalette::WindowText) != form.palette().color(QPalette::WindowText),
             warning);
    QCOMPARE(form.Edit1->accessibleDescription(), form.ColourCoverage->text());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(PictureTest)
#include "picture_test.moc"
