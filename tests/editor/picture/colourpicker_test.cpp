// The transparent colour picked from the picture: only where the picture shows a pixel,
// a drag of the left button as one step, a pick of the colour the field shows as no
// change, and the colour dialog opened on the colour held.
#include "colorref.h"
#include "document/skindocument.h"
#include "document/skinundo.h"
#include "editortest.h"
#include "fields/unicodefields.h"
#include "mainunit.h"
#include "picture/colourpicker.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// A picker over a 20 × 10 picture of TestPixel values in a control of 30 × 15 (or `control`), on a
// document that holds the colour `held` unchanged, its hex field showing it.
struct TPickerFixture
{
    explicit TPickerFixture(COLORREF held = 0x123456, QSize control = QSize(30, 15))
    {
        auto skin = MakeSkin(20, 10);
        skin->TransparentColor = held;
        document.Load(*skin, QString());
        picture->resize(control);
        picture->SetPicture(TestImage(20, 10));
        hexField->setText(QString::fromLatin1(ColorRefToText(held)));
        QObject::connect(&picker, &TColourPicker::Picked, &window, [this](COLORREF color) {
            hexField->setText(QString::fromLatin1(ColorRefToText(color)));
        });
    }

    TSkinDocument document;
    TSkinUndo undo{&document};
    TScriptedDialogs dialogs;
    QWidget window;
    TTntImage* picture = new TTntImage(&window);
    QLineEdit* hexField = new QLineEdit(&window);
    TColourPicker picker{&document, picture, hexField, &undo, dialogs, &window};
};

}  // namespace

class ColourPickerTest : public QObject
{
    Q_OBJECT

private slots:
    void picksOnlyAPixelShown_data();
    void picksOnlyAPixelShown();
    void pickOfTheColourShownIsNoChange_data();
    void pickOfTheColourShownIsNoChange();
    void dragOfTheLeftButtonIsOneStep();
    void colourDialog_data();
    void colourDialog();
    void windowShowsThePickOverAHalfTypedField();
    void keyPickOnlyWhereThePictureHasAPixel();
};

void ColourPickerTest::picksOnlyAPixelShown_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QSize>("control");
    QTest::newRow("inside") << 5 << 3 << true << QSize();
    QTest::newRow("top left") << 0 << 0 << true << QSize();
    QTest::newRow("bottom right pixel") << 19 << 9 << true << QSize();
    QTest::newRow("right of the picture, in the control") << 20 << 3 << false << QSize();
    QTest::newRow("below the picture, in the control") << 5 << 10 << false << QSize();
    QTest::newRow("left of the control") << -1 << 3 << false << QSize();
    QTest::newRow("past the control") << 30 << 15 << false << QSize();
    QTest::newRow("in the picture, past a smaller control") << 12 << 3 << false << QSize(10, 5);
    QTest::newRow("in the picture and a smaller control") << 9 << 4 << true << QSize(10, 5);
}

void ColourPickerTest::picksOnlyAPixelShown()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, picked);
    QFETCH(QSize, control);
    TPickerFixture fixture(0x123456, control.isValid() ? control : QSize(30, 15));
    QSignalSpy spy(&fixture.picker, &TColourPicker::Picked);

    fixture.picker.PickAt(x, y);

    QCOMPARE(spy.count(), picked ? 1 : 0);
    QCOMPARE(fixture.document.TransparentColor(), picked ? TestPixel(x, y) : COLORREF(0x123456));
    QCOMPARE(fixture.document.SkinChanged(), picked);
    if (picked)
        QCOMPARE(spy.first().first().value<COLORREF>(), TestPixel(x, y));
}

void ColourPickerTest::pickOfTheColourShownIsNoChange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("changed");
    QTest::newRow("the field shows it") << QString::fromLatin1(ColorRefToText(TestPixel(4, 4))) << false;
    QTest::newRow("the field in lower case") << QString::fromLatin1(ColorRefToText(TestPixel(4, 4))).toLower() << true;
    QTest::newRow("half typed") << QString::fromLatin1(ColorRefToText(TestPixel(4, 4))).left(3) << true;
}

// The document holds the pixel's colour already; the hex field decides whether the pick
// is a step.
void ColourPickerTest::pickOfTheColourShownIsNoChange()
{
    QFETCH(QString, field);
    QFETCH(bool, changed);
    TPickerFixture fixture(TestPixel(4, 4));
    fixture.hexField->setText(field);
    QSignalSpy spy(&fixture.picker, &TColourPicker::Picked);

    fixture.picker.PickAt(4, 4);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(fixture.document.SkinChanged(), changed);
    QCOMPARE(fixture.undo.CanUndo(), changed);
}

void ColourPickerTest::dragOfTheLeftButtonIsOneStep()
{
    TPickerFixture fixture;
    fixture.picker.MouseDown(Qt::LeftButton, 1, 1);
    fixture.picker.MouseMove(Qt::LeftButton, 2, 1);
    fixture.picker.MouseMove(Qt::LeftButton, 3, 2);
    // A move without the left button picks nothing.
    fixture.picker.MouseMove(Qt::RightButton, 4, 2);
    fixture.picker.MouseMove(Qt::NoButton, 5, 2);
    QCOMPARE(fixture.document.TransparentColor(), TestPixel(3, 2));
    fixture.undo.EndDrag();
    QCOMPARE(fixture.undo.Stack()->count(), 1);
    fixture.undo.Undo();
    QCOMPARE(fixture.document.TransparentColor(), COLORREF(0x123456));

    // A right press picks too, and begins no drag: each pick is a step of its own.
    fixture.picker.MouseDown(Qt::RightButton, 6, 6);
    fixture.picker.MouseDown(Qt::RightButton, 7, 7);
    QCOMPARE(fixture.document.TransparentColor(), TestPixel(7, 7));
    QCOMPARE(fixture.undo.Stack()->count(), 2);
}

void ColourPickerTest::colourDialog_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void ColourPickerTest::colourDialog()
{
    QFETCH(bool, answered);
    TPickerFixture fixture;
    if (answered)
        fixture.dialogs.colorAnswer = 0xABCDEF;

    fixture.picker.ChooseInDialog();

    QCOMPARE(fixture.dialogs.colorRequests, QList<COLORREF>{0x123456});
    QCOMPARE(fixture.document.TransparentColor(), answered ? COLORREF(0xABCDEF) : COLORREF(0x123456));
    QCOMPARE(fixture.document.SkinChanged(), answered);
}

// The window: a click on the colour the skin holds while the hex field holds a colour half
// typed shows that colour whole again.
void ColourPickerTest::windowShowsThePickOverAHalfTypedField()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->TransparentColor = TestPixel(5, 5);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString whole = QString::fromLatin1(ColorRefToText(TestPixel(5, 5)));
    QCOMPARE(form.Edit1->text(), whole);
    form.Edit1->setText(whole.left(2));

    QTest::mouseClick(form.TntImage1, Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(form.Edit1->text(), whole);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(5, 5));
}

// The keyboard cursor reaches every pixel of the control; where the picture has none a
// pick by key picks nothing, as a click there does, and the screen reader hears so.
void ColourPickerTest::keyPickOnlyWhereThePictureHasAPixel()
{
    TPickerFixture fixture;
    fixture.picture->SetKeyboardCursor(true);
    QObject::connect(fixture.picture, &TTntImage::KeyPick, &fixture.picker, &TColourPicker::KeyPicked);
    const auto press = [&](Qt::Key key, int times, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(fixture.picture, key, modifiers);
    };
    press(Qt::Key_Right, 1, Qt::ShiftModifier);
    press(Qt::Key_Right, 9);
    press(Qt::Key_Down, 9);
    QCOMPARE(fixture.picture->CrossHair(), QPoint(19, 9));
    press(Qt::Key_Space, 1);
    QCOMPARE(fixture.document.TransparentColor(), TestPixel(19, 9));
    QCOMPARE(fixture.undo.Stack()->count(), 1);

    press(Qt::Key_Right, 1);
    QCOMPARE(fixture.picture->CrossHair(), QPoint(20, 9));
    QVERIFY(fixture.picture->SpokenDescription().contains(
        QStringLiteral("Cross-hair at 20, 9, where the picture has no pixel.")));
    press(Qt::Key_Return, 1);
    press(Qt::Key_Down, 10, Qt::ShiftModifier);
    press(Qt::Key_Right, 10, Qt::ShiftModifier);
    QCOMPARE(fixture.picture->CrossHair(), QPoint(29, 14));
    press(Qt::Key_Space, 1);
    QCOMPARE(fixture.document.TransparentColor(), TestPixel(19, 9));
    QCOMPARE(fixture.undo.Stack()->count(), 1);
    QVERIFY(!fixture.document.Dragging());

    // A smaller control keeps the cross-hair inside it.
    fixture.picture->resize(10, 5);
    QCOMPARE(fixture.picture->CrossHair(), QPoint(9, 4));
}

QTEST_MAIN(ColourPickerTest)
#include "colourpicker_test.moc"
