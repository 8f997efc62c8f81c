// The window without a mouse: the picture's keyboard cursor (a cross-hair moved by the
// arrow keys, a pick by Space or Enter that is what a click at that pixel is), and what a
// screen reader learns of each control through Qt's accessibility interface.
#include "colorref.h"
#include "document/skindocument.h"
#include "document/skinundo.h"
#include "editortest.h"
#include "fields/unicodefields.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>
#include <QtTest>

namespace {

struct TKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Keys written as words: "right", "shift+down", "pad+left" (the keypad's), "ctrl+right",
// each as many times as "*N" after it says.
QList<TKey> Keys(const QString& script)
{
    const QHash<QString, int> names{{QStringLiteral("left"), Qt::Key_Left},
                                    {QStringLiteral("right"), Qt::Key_Right},
                                    {QStringLiteral("up"), Qt::Key_Up},
                                    {QStringLiteral("down"), Qt::Key_Down}};
    QList<TKey> keys;
    for (const QString& word : script.split(u' ', Qt::SkipEmptyParts)) {
        QStringList parts = word.split(u'*');
        const int times = parts.size() > 1 ? parts.at(1).toInt() : 1;
        QStringList chord = parts.at(0).split(u'+');
        Qt::KeyboardModifiers modifiers;
        for (const QString& modifier : chord.mid(0, chord.size() - 1)) {
            if (modifier == u"shift")
                modifiers |= Qt::ShiftModifier;
            else if (modifier == u"ctrl")
                modifiers |= Qt::ControlModifier;
            else if (modifier == u"alt")
                modifiers |= Qt::AltModifier;
            else if (modifier == u"pad")
                modifiers |= Qt::KeypadModifier;
        }
        Q_ASSERT(names.contains(chord.last()));
        for (int i = 0; i < times; ++i)
            keys << TKey{names.value(chord.last()), modifiers};
    }
    return keys;
}

// The window shown and active, its start-up skin's picture `size` of TestPixel values and
// its transparent colour one the picture does not hold, the focus on the hex field.
struct TKeyboardFixture
{
    explicit TKeyboardFixture(QSize size = QSize(308, 90))
    {
        auto skin = MakeSkin(size.width(), size.height());
        skin->TransparentColor = Held;
        fixture.PutStartupSkin(*skin);
        form = &fixture.Start();
        form->show();
        QApplication::setActiveWindow(form);
        form->Edit1->setFocus();
    }

    // Tab from the hex field, as a keyboard user comes to the picture.
    void TabToThePicture()
    {
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
    }

    QString Description() const
    {
        return QAccessible::queryAccessibleInterface(form->TntImage1)->text(QAccessible::Description);
    }

    static constexpr COLORREF Held = 0x00FEDCBA;
    TFormFixture fixture;
    TForm1* form = nullptr;
};

// A click of the left button at `pixel`, also at (0, 0), where QTest clicks the middle.
void ClickAt(QWidget* widget, QPoint pixel)
{
    const QPointF local(pixel.x() + 0.5, pixel.y() + 0.5);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QString Hex(COLORREF color)
{
    return QString::fromLatin1(ColorRefToText(color));
}

}  // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void crossHairMoves_data();
    void crossHairMoves();
    void keyPickIsAClickThere_data();
    void keyPickIsAClickThere();
    void eachKeyPickIsAStepOfItsOwn();
    void crossHairShowsOnlyWithTheFocus();
    void pictureWithoutTheFocusTakesNoKeys();
    void accessibleRolesAndNames_data();
    void accessibleRolesAndNames();
    void pictureDescriptionFollowsTheCrossHair();
};

void KeyboardTest::crossHairMoves_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("where it starts") << "" << QPoint(0, 0);
    QTest::newRow("right") << "right" << QPoint(1, 0);
    QTest::newRow("down twice") << "down*2" << QPoint(0, 2);
    QTest::newRow("right, right, left") << "right right left" << QPoint(1, 0);
    QTest::newRow("shift+right") << "shift+right" << QPoint(10, 0);
    QTest::newRow("shift+down, up") << "shift+down up" << QPoint(0, 9);
    QTest::newRow("shift+right, shift+left, right") << "shift+right*3 shift+left right" << QPoint(21, 0);
    QTest::newRow("the keypad's arrows") << "pad+right*3 pad+down" << QPoint(3, 1);
    QTest::newRow("shift with the keypad's arrows") << "shift+pad+down" << QPoint(0, 10);
    QTest::newRow("left at the left edge") << "left" << QPoint(0, 0);
    QTest::newRow("up at the top") << "up shift+up" << QPoint(0, 0);
    QTest::newRow("shift+left from 5") << "right*5 shift+left" << QPoint(0, 0);
    QTest::newRow("the last column") << "shift+right*30 right*7" << QPoint(307, 0);
    QTest::newRow("past the right edge") << "shift+right*30 right*7 right" << QPoint(307, 0);
    QTest::newRow("shift past the right edge") << "shift+right*30 right*5 shift+right" << QPoint(307, 0);
    QTest::newRow("the last row") << "shift+down*8 down*9" << QPoint(0, 89);
    QTest::newRow("past the bottom") << "shift+down*9 down" << QPoint(0, 89);
    QTest::newRow("bottom right, then back") << "shift+right*40 shift+down*10 left up" << QPoint(306, 88);
    QTest::newRow("ctrl+right moves nothing") << "ctrl+right" << QPoint(0, 0);
    QTest::newRow("alt+down moves nothing") << "alt+down" << QPoint(0, 0);
}

void KeyboardTest::crossHairMoves()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, pixel);
    TKeyboardFixture fixture;
    fixture.TabToThePicture();
    QCOMPARE(QApplication::focusWidget(), fixture.form->TntImage1);

    for (const TKey& key : Keys(keys))
        QTest::keyClick(fixture.form->TntImage1, Qt::Key(key.key), key.modifiers);

    QCOMPARE(fixture.form->TntImage1->CrossHair(), pixel);
    // Moving picks nothing.
    QCOMPARE(fixture.form->Document->TransparentColor(), TKeyboardFixture::Held);
    QVERIFY(!fixture.form->Document->SkinChanged());
}

void KeyboardTest::keyPickIsAClickThere_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QPoint>("pixel");
    for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return}}) {
        QTest::addRow("%s where it starts", name) << "" << int(key) << QPoint(0, 0);
        QTest::addRow("%s after right, down", name) << "right down" << int(key) << QPoint(1, 1);
        QTest::addRow("%s after shift+right", name) << "shift+right*2 right*3" << int(key) << QPoint(23, 0);
        QTest::addRow("%s in the bottom right corner", name)
            << "shift+right*40 shift+down*10" << int(key) << QPoint(307, 89);
    }
    QTest::newRow("the keypad's Enter") << "shift+down*4 down*3 right*6" << int(Qt::Key_Enter) << QPoint(6, 43);
}

// The pick by keyboard is the same colour, the same step and the same coverage as a click
// at the cross-hair's pixel.
void KeyboardTest::keyPickIsAClickThere()
{
    QFETCH(QString, keys);
    QFETCH(int, pick);
    QFETCH(QPoint, pixel);
    TKeyboardFixture fixture;
    TForm1& form = *fixture.form;
    const QString coverageBefore = form.ColourCoverage->text();
    fixture.TabToThePicture();
    for (const TKey& key : Keys(keys))
        QTest::keyClick(form.TntImage1, Qt::Key(key.key), key.modifiers);
    QCOMPARE(form.TntImage1->CrossHair(), pixel);

    QTest::keyClick(form.TntImage1, Qt::Key(pick), pick == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    const COLORREF keyed = form.Document->TransparentColor();
    QCOMPARE(Hex(keyed), Hex(TestPixel(pixel.x(), pixel.y())));
    QCOMPARE(form.Edit1->text(), Hex(keyed));
    QCOMPARE(form.TntImage2->Pixel(0, 0), keyed);
    QVERIFY(form.Document->SkinChanged());
    const QString keyedCoverage = form.ColourCoverage->text();
    QVERIFY(keyedCoverage != coverageBefore);
    QCOMPARE(form.Undo->Stack()->count(), 1);
    QCOMPARE(QApplication::focusWidget(), form.TntImage1);

    form.Undo->Undo();
    QCOMPARE(form.Document->TransparentColor(), TKeyboardFixture::Held);
    QCOMPARE(form.ColourCoverage->text(), coverageBefore);
    ClickAt(form.TntImage1, pixel);
    QCOMPARE(Hex(form.Document->TransparentColor()), Hex(keyed));
    QCOMPARE(form.ColourCoverage->text(), keyedCoverage);
    QCOMPARE(form.Undo->Stack()->count(), 1);
}

// Two picks are two steps, as two clicks are, and a pick of the colour the skin holds is none.
void KeyboardTest::eachKeyPickIsAStepOfItsOwn()
{
    TKeyboardFixture fixture;
    TForm1& form = *fixture.form;
    fixture.TabToThePicture();
    QTest::keyClick(form.TntImage1, Qt::Key_Space);
    QTest::keyClick(form.TntImage1, Qt::Key_Space);
    QCOMPARE(form.Undo->Stack()->count(), 1);
    QTest::keyClick(form.TntImage1, Qt::Key_Right);
    QTest::keyClick(form.TntImage1, Qt::Key_Return);
    QCOMPARE(form.Undo->Stack()->count(), 2);
    QCOMPARE(form.Document->TransparentColor(), TestPixel(1, 0));
    form.Undo->Undo();
    QCOMPARE(form.Document->TransparentColor(), TestPixel(0, 0));
    form.Undo->Undo();
    QCOMPARE(form.Document->TransparentColor(), TKeyboardFixture::Held);
    // The drag a key pick stands in for is over: a pick in the preview is a step of its own.
    QVERIFY(!form.Document->Dragging());
}

// With the focus the picture shows the cross-hair, the picked pixel and its neighbours
// left clear; without it, the picture alone, as ever.
void KeyboardTest::crossHairShowsOnlyWithTheFocus()
{
    TKeyboardFixture fixture;
    TForm1& form = *fixture.form;
    const QImage plain = form.TntImage1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = plain.devicePixelRatio();
    fixture.TabToThePicture();
    for (const TKey& key : Keys(QStringLiteral("shift+right*5 right*2 shift+down*3 down")))
        QTest::keyClick(form.TntImage1, Qt::Key(key.key), key.modifiers);
    const QPoint at = form.TntImage1->CrossHair();
    QCOMPARE(at, QPoint(52, 31));
    const QImage focused = form.TntImage1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(focused != plain);
    const auto devicePixel = [scale](int x, int y) { return QPoint(int(x * scale), int(y * scale)); };
    // The lines along the row and the column, and the box three pixels off.
    int changedInRow = 0;
    int changedInColumn = 0;
    int changedElsewhere = 0;
    for (int x = 0; x < 308; ++x)
        changedInRow += focused.pixel(devicePixel(x, at.y())) != plain.pixel(devicePixel(x, at.y()));
    for (int y = 0; y < 90; ++y)
        changedInColumn += focused.pixel(devicePixel(at.x(), y)) != plain.pixel(devicePixel(at.x(), y));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            if (std::abs(x - at.x()) > 3 && std::abs(y - at.y()) > 3)
                changedElsewhere += focused.pixel(devicePixel(x, y)) != plain.pixel(devicePixel(x, y));
    QVERIFY2(changedInRow > 308 / 3, qPrintable(QString::number(changedInRow)));
    QVERIFY2(changedInColumn > 90 / 3, qPrintable(QString::number(changedInColumn)));
    QCOMPARE(changedElsewhere, 0);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            QCOMPARE(focused.pixel(devicePixel(at.x() + dx, at.y() + dy)),
                     plain.pixel(devicePixel(at.x() + dx, at.y() + dy)));
    // The box: its corners are drawn.
    for (const QPoint corner : {QPoint(-3, -3), QPoint(3, -3), QPoint(-3, 3), QPoint(3, 3)}) {
        const QPoint pixel = devicePixel(at.x() + corner.x(), at.y() + corner.y());
        const QRgb drawn = focused.pixel(pixel);
        QVERIFY(drawn == qRgb(0, 0, 0) || drawn == qRgb(255, 255, 255));
    }

    QTest::keyClick(form.TntImage1, Qt::Key_Tab);
    QVERIFY(!form.TntImage1->hasFocus());
    QCOMPARE(form.TntImage1->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // The cross-hair keeps its place for the next visit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.TntImage1);
    QCOMPARE(form.TntImage1->CrossHair(), at);
}

// Without the focus, the keys are the focused field's as ever; the swatch has no cursor.
void KeyboardTest::pictureWithoutTheFocusTakesNoKeys()
{
    TKeyboardFixture fixture;
    TForm1& form = *fixture.form;
    form.TntEdit1->setFocus();
    form.TntEdit1->setText(QStringLiteral("abc"));
    QTest::keyClick(form.TntEdit1, Qt::Key_Left);
    QTest::keyClick(form.TntEdit1, Qt::Key_Space);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("ab c"));
    QCOMPARE(form.TntImage1->CrossHair(), QPoint(0, 0));
    QCOMPARE(form.Document->TransparentColor(), TKeyboardFixture::Held);
    QVERIFY(!form.TntImage2->HasKeyboardCursor());
    QCOMPARE(form.TntImage2->focusPolicy(), Qt::NoFocus);
}

void KeyboardTest::accessibleRolesAndNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");  // a pattern
    QTest::addColumn<bool>("focusable");
    QTest::addColumn<QString>("label");  // the label it is labelled by
    // A combo box's name is its current text on Linux; its label is a relation.
    QTest::newRow("program") << "TntComboBox1" << int(QAccessible::ComboBox) << ".+" << true << "TntLabel1";
    QTest::newRow("name") << "TntEdit1" << int(QAccessible::EditableText) << "Skin Name" << true << "TntLabel2";
    QTest::newRow("version") << "TntEdit2" << int(QAccessible::EditableText) << "Skin Version" << true << "TntLabel3";
    QTest::newRow("author") << "TntEdit3" << int(QAccessible::EditableText) << "Authors Name" << true << "TntLabel4";
    QTest::newRow("e-mail") << "TntEdit4" << int(QAccessible::EditableText) << "Author's e-mail" << true << "TntLabel5";
    QTest::newRow("ICQ") << "TntEdit5" << int(QAccessible::EditableText) << "ICQ" << true << "TntLabel6";
    QTest::newRow("comments") << "TntMemo1" << int(QAccessible::EditableText) << "Comments" << true << "TntLabel7";
    QTest::newRow("picture") << "TntImage1" << int(QAccessible::Graphic) << "Picture" << true << "TntLabel8";
    QTest::newRow("load") << "Button1" << int(QAccessible::Button) << "Load Picture" << true << "";
    QTest::newRow("save") << "Button2" << int(QAccessible::Button) << "Save Picture" << true << "";
    QTest::newRow("swatch") << "TntImage2" << int(QAccessible::Graphic) << "Transparent colou?r" << false << "";
    QTest::newRow("hex field") << "Edit1" << int(QAccessible::EditableText) << "Transparent colou?r, BBGGRR"
                               << true << "TntLabel10";
}

void KeyboardTest::accessibleRolesAndNames()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, focusable);
    QFETCH(QString, label);
    TKeyboardFixture fixture;
    auto* widget = fixture.form->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    // The name as the label says it, without its mnemonic and colon.
    const QString said = accessible->text(QAccessible::Name);
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(name)).match(said).hasMatch(), qPrintable(said));
    QCOMPARE(bool(accessible->state().focusable), focusable);
    QStringList labelledBy;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelledBy << other->object()->objectName();
    QCOMPARE(labelledBy, label.isEmpty() ? QStringList() : QStringList{label});
    if (focusable) {
        widget->setFocus();
        QVERIFY(accessible->state().focused);
    }
}

void KeyboardTest::pictureDescriptionFollowsTheCrossHair()
{
    TKeyboardFixture fixture;
    TForm1& form = *fixture.form;
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(form.TntImage1);
    // The mouse's hint stays, and the keys are said.
    QVERIFY(fixture.Description().startsWith(form.TntImage1->toolTip()));
    QVERIFY(fixture.Description().contains(QStringLiteral("arrow keys")));
    QVERIFY(fixture.Description().contains(QStringLiteral("Cross-hair at 0, 0, color %1.").arg(Hex(TestPixel(0, 0)))));
    fixture.TabToThePicture();
    for (const TKey& key : Keys(QStringLiteral("shift+right*2 right*3 shift+down down*2")))
        QTest::keyClick(form.TntImage1, Qt::Key(key.key), key.modifiers);
    QVERIFY2(fixture.Description().contains(QStringLiteral("Cross-hair at 23, 12, color %1.").arg(Hex(TestPixel(23, 12)))),
             qPrintable(fixture.Description()));
    // A new picture under it: the colour said is the new one.
    QImage white(308, 90, QImage::Format_RGB32);
    white.fill(Qt::white);
    form.Document->SetPicture(white);
    QVERIFY2(fixture.Description().contains(QStringLiteral("Cross-hair at 23, 12, color FFFFFF.")),
             qPrintable(fixture.Description()));
    // The picture as an image, the size of the control.
    QAccessibleImageInterface* image = picture->imageInterface();
    QVERIFY(image);
    QCOMPARE(image->imageSize(), QSize(308, 90));
    // The swatch says only its own description, and no cross-hair.
    const QString swatch =
        QAccessible::queryAccessibleInterface(form.TntImage2)->text(QAccessible::Description);
    QCOMPARE(swatch, form.TntImage2->accessibleDescription());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
