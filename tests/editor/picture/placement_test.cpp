// The dialog that chooses which part of a picture the toolbar shows, driven by real keys
// and mouse drags: the frame moved and kept inside its range, each mode's start and its
// toolbar, the zoom, and OK giving the very picture PlacePicture makes; the choice and the
// numbers that follow the frame, the frame kept in sight, the first size, the mnemonics and
// what a screen reader is told.
#include "editortest.h"
#include "picture/pictureplacementdialog.h"
#include "skinimage.h"
#include "picture/toolbarpreview.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QUndoStack>
#include <functional>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

Q_DECLARE_METATYPE(TPlacementMode)
Q_DECLARE_METATYPE(TPicturePlacement)

namespace {

const COLORREF Transparent = 0x00FF00FF;

// TestPixel values with a block of the transparent colour, which the toolbar shows
// see-through.
QImage Picture(QSize size)
{
    QImage picture = TestImage(size.width(), size.height());
    for (int y = 0; y < std::min(20, size.height()); ++y)
        for (int x = 0; x < std::min(30, size.width()); ++x)
            picture.setPixel(x + size.width() / 2, y, RgbFromColorRef(Transparent));
    return picture;
}

TPlacementFrameView* FrameView(const TPicturePlacementDialog& dialog)
{
    return dialog.findChild<TPlacementFrameView*>(QStringLiteral("FrameView"));
}

TToolbarView* PlacedPreview(const TPicturePlacementDialog& dialog)
{
    return dialog.findChild<TToolbarView*>(QStringLiteral("ToolbarView"));
}

// The placed picture as the toolbar preview shows it: the transparent colour knocked out.
QImage KnockedOut(const QImage& placed)
{
    QImage shown = placed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == RgbFromColorRef(Transparent))
                shown.setPixel(x, y, 0);
    return shown;
}

QSpinBox* SpinBox(const TPicturePlacementDialog& dialog, const char* name)
{
    return dialog.findChild<QSpinBox*>(QLatin1String(name));
}

// The object name of the placement's checked radio button.
QString Checked(const TPicturePlacementDialog& dialog)
{
    QString checked;
    for (const QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->isChecked())
            checked += button->objectName();
    return checked;
}

// The part of the frame the scroll area shows, and as much of the frame as it could show,
// once the scroll bars that come and go with the view's size have settled.
std::pair<QSize, QSize> FrameInSight(const TPicturePlacementDialog& dialog)
{
    QCoreApplication::processEvents();
    const TPlacementFrameView* view = FrameView(dialog);
    const QWidget* viewport = dialog.findChild<QScrollArea*>()->viewport();
    const QRect frame = view->FrameOnScreen();
    const QRect shown = QRect(view->mapTo(viewport, frame.topLeft()), frame.size()) & viewport->rect();
    return {shown.size(), frame.size().boundedTo(viewport->size())};
}

void SetZoom(const TPicturePlacementDialog& dialog, const QString& text)
{
    auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
    QVERIFY(zoom);
    const int index = zoom->findText(text);
    QVERIFY(index >= 0);
    zoom->setCurrentIndex(index);
}

}  // namespace

class PlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void arrowsMoveTheFrame_data();
    void arrowsMoveTheFrame();
    void dragMovesTheFrame_data();
    void dragMovesTheFrame();
    void modeStartsItsOwnPlaceAndToolbar_data();
    void modeStartsItsOwnPlaceAndToolbar();
    void startsFromTheGivenPlacementClamped();
    void fittedZoomShowsEverythingAndOthersScroll();
    void frameShowsThePictureAndDimsTheRest();
    void okGivesThePlacedPictureCancelNothing();
    void everyControlIsNamed();
    void choiceFollowsTheFrame_data();
    void choiceFollowsTheFrame();
    void customGoesBackToTheDraggedPlace();
    void zoomKeepsTheFrameInSight_data();
    void zoomKeepsTheFrameInSight();
    void numbersFollowAndMoveTheFrame_data();
    void numbersFollowAndMoveTheFrame();
    void firstSizeShowsTheFrameLarge_data();
    void firstSizeShowsTheFrameLarge();
    void mnemonicThenEnterTakesTheChoice_data();
    void mnemonicThenEnterTakesTheChoice();
    void frameTellsItsPlace();
    void fitsOnTheScreen();
    void windowPlacesAsOneStepAndReloadKeepsIt();
    void otherPictureFileOrSkinForgetsThePlacement();
    void undoPastTheLoadKeepsTheFile();
};

void PlacementTest::arrowsMoveTheFrame_data()
{
    QTest::addColumn<TPlacementMode>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QPoint>("expected");

    using M = TPlacementMode;
    const QKeyCombination right(Qt::Key_Right), left(Qt::Key_Left), up(Qt::Key_Up), down(Qt::Key_Down);
    const QKeyCombination shiftRight(Qt::ShiftModifier, Qt::Key_Right),
        shiftLeft(Qt::ShiftModifier, Qt::Key_Left), shiftUp(Qt::ShiftModifier, Qt::Key_Up),
        shiftDown(Qt::ShiftModifier, Qt::Key_Down);
    const QSize larger(800, 400), smaller(100, 40), wider(600, 50);

    QTest::newRow("Right moves 1") << M::TopLeft << larger << QPoint(0, 0) << QList{right} << QPoint(1, 0);
    QTest::newRow("Shift+Right moves 10")
        << M::TopLeft << larger << QPoint(0, 0) << QList{shiftRight} << QPoint(10, 0);
    QTest::newRow("Down, Shift+Down")
        << M::TopLeft << larger << QPoint(0, 0) << QList{down, shiftDown} << QPoint(0, 11);
    QTest::newRow("Left, Shift+Up") << M::Centre << larger << QPoint(20, 20) << QList{left, shiftUp}
                                    << QPoint(19, 10);
    QTest::newRow("held at the top-left")
        << M::TopLeft << larger << QPoint(0, 0) << QList{left, up, shiftLeft} << QPoint(0, 0);
    QTest::newRow("held at the right edge")
        << M::TopLeft << larger << QPoint(485, 0) << QList{shiftRight, right} << QPoint(492, 0);
    QTest::newRow("held at the bottom edge")
        << M::Centre << larger << QPoint(0, 305) << QList{shiftDown, down} << QPoint(0, 310);
    QTest::newRow("a smaller picture moves inside the frame")
        << M::Centre << smaller << QPoint(-104, -25) << QList{shiftRight, right, shiftUp} << QPoint(-93, -35);
    QTest::newRow("a smaller picture held at the frame's left edge")
        << M::Centre << smaller << QPoint(-104, -25) << QList<QKeyCombination>(11, shiftRight)
        << QPoint(0, -25);
    QTest::newRow("scaled to fit: nothing moves")
        << M::ScaleToFit << larger << QPoint(-64, 0) << QList{right, shiftDown, left, up} << QPoint(-64, 0);
    QTest::newRow("scaled to fill: across, where it overflows")
        << M::ScaleToFill << wider << QPoint(386, 0) << QList{right, down, shiftLeft} << QPoint(377, 0);
    QTest::newRow("scaled to fill: held at its right end")
        << M::ScaleToFill << wider << QPoint(770, 0) << QList{shiftRight} << QPoint(772, 0);
}

void PlacementTest::arrowsMoveTheFrame()
{
    QFETCH(TPlacementMode, mode);
    QFETCH(QSize, size);
    QFETCH(QPoint, start);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QPoint, expected);

    const QImage source = Picture(size);
    TPicturePlacementDialog dialog(source, Transparent, {mode, start});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TPlacementFrameView* view = FrameView(dialog);
    QVERIFY(view);
    QCOMPARE(dialog.focusWidget(), view);
    QCOMPARE(dialog.Placement().Offset, start);

    for (const QKeyCombination key : keys)
        QTest::keyClick(view, key.key(), key.keyboardModifiers());
    QCOMPARE(dialog.Placement(), (TPicturePlacement{mode, expected}));
    QCOMPARE(PlacedPreview(dialog)->Shown(), KnockedOut(PlacePicture(source, {mode, expected}, Transparent)));
    QCOMPARE(dialog.focusWidget(), view);
}

void PlacementTest::dragMovesTheFrame_data()
{
    QTest::addColumn<TPlacementMode>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("expected");

    using M = TPlacementMode;
    QTest::newRow("100%: a screen pixel a picture pixel")
        << M::TopLeft << QSize(800, 400) << "100%" << QPoint(0, 0) << QPoint(30, 20) << QPoint(30, 20);
    QTest::newRow("200%: two screen pixels a picture pixel")
        << M::TopLeft << QSize(800, 400) << "200%" << QPoint(0, 0) << QPoint(30, 20) << QPoint(15, 10);
    QTest::newRow("past the top-left, held there")
        << M::Centre << QSize(800, 400) << "100%" << QPoint(10, 10) << QPoint(-50, -50) << QPoint(0, 0);
    QTest::newRow("past the bottom-right, held there")
        << M::Centre << QSize(800, 400) << "50%" << QPoint(400, 300) << QPoint(100, 100) << QPoint(492, 310);
    // 600 × 50 scaled to fill is 1080 × 90: a picture pixel is 1.8 of the toolbar's.
    QTest::newRow("scaled to fill: in pixels of the scaled picture")
        << M::ScaleToFill << QSize(600, 50) << "100%" << QPoint(386, 0) << QPoint(-10, 10) << QPoint(368, 0);
    QTest::newRow("scaled to fit: nothing moves")
        << M::ScaleToFit << QSize(800, 400) << "100%" << QPoint(-64, 0) << QPoint(40, 40) << QPoint(-64, 0);
}

void PlacementTest::dragMovesTheFrame()
{
    QFETCH(TPlacementMode, mode);
    QFETCH(QSize, size);
    QFETCH(QString, zoom);
    QFETCH(QPoint, start);
    QFETCH(QPoint, drag);
    QFETCH(QPoint, expected);

    const QImage source = Picture(size);
    TPicturePlacementDialog dialog(source, Transparent, {mode, start});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SetZoom(dialog, zoom);
    TPlacementFrameView* view = FrameView(dialog);
    const QPoint from = view->rect().center();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    // Half way first: the frame follows the pointer from where it was pressed.
    QTest::mouseMove(view, from + drag / 2);
    QTest::mouseMove(view, from + drag);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + drag);
    QCOMPARE(dialog.Placement(), (TPicturePlacement{mode, expected}));
    QCOMPARE(PlacedPreview(dialog)->Shown(), KnockedOut(PlacePicture(source, {mode, expected}, Transparent)));

    // Released, a move does not drag.
    QTest::mouseMove(view, from);
    QCOMPARE(dialog.Placement().Offset, expected);
}

void PlacementTest::modeStartsItsOwnPlaceAndToolbar_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<TPlacementMode>("mode");
    QTest::addColumn<QPoint>("offset");

    // 800 × 400 from a frame moved to (7, 9) in Top-left.
    QTest::newRow("Top-left") << "TopLeftButton" << TPlacementMode::TopLeft << QPoint(0, 0);
    QTest::newRow("Centre") << "CentreButton" << TPlacementMode::Centre << QPoint(246, 155);
    QTest::newRow("Scale to fit") << "ScaleToFitButton" << TPlacementMode::ScaleToFit << QPoint(-64, 0);
    QTest::newRow("Scale to fill") << "ScaleToFillButton" << TPlacementMode::ScaleToFill << QPoint(0, 32);
}

void PlacementTest::modeStartsItsOwnPlaceAndToolbar()
{
    QFETCH(QString, button);
    QFETCH(TPlacementMode, mode);
    QFETCH(QPoint, offset);

    const QImage source = Picture(QSize(800, 400));
    TPicturePlacementDialog dialog(source, Transparent, {TPlacementMode::TopLeft, {7, 9}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TToolbarView* preview = PlacedPreview(dialog);
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(308, 90));
    QCOMPARE(preview->Zoom(), 1);
    const QImage before = preview->Shown();

    auto* radio = dialog.findChild<QRadioButton*>(button);
    QVERIFY(radio);
    QTest::mouseClick(radio, Qt::LeftButton);
    QVERIFY(radio->isChecked());
    QCOMPARE(dialog.Placement(), (TPicturePlacement{mode, offset}));
    const QImage expected = PlacePicture(source, {mode, offset}, Transparent);
    QCOMPARE(dialog.Placed(), expected);
    QCOMPARE(preview->Shown(), KnockedOut(expected));
    QVERIFY(preview->Shown() != before);
    // The see-through block shows the checkers in every mode.
    QVERIFY(preview->Shown().hasAlphaChannel());
    // Back to the frame: the arrows go on moving it.
    QCOMPARE(dialog.focusWidget(), FrameView(dialog));
}

void PlacementTest::startsFromTheGivenPlacementClamped()
{
    const QImage source = Picture(QSize(800, 400));
    TPicturePlacementDialog dialog(source, Transparent, {TPlacementMode::Centre, {9999, -9999}});
    QCOMPARE(dialog.Placement(), (TPicturePlacement{TPlacementMode::Centre, {492, 0}}));
    // Not where Centre puts the frame.
    QCOMPARE(Checked(dialog), QStringLiteral("CustomButton"));
    QCOMPARE(dialog.Placed(), PlacePicture(source, dialog.Placement(), Transparent));

    TPicturePlacementDialog fresh(source, Transparent, TPicturePlacement());
    QVERIFY(fresh.findChild<QRadioButton*>(QStringLiteral("TopLeftButton"))->isChecked());
    QCOMPARE(fresh.Placed(), source.copy(0, 0, 308, 90).convertToFormat(QImage::Format_RGB32));
}

void PlacementTest::fittedZoomShowsEverythingAndOthersScroll()
{
    TPicturePlacementDialog dialog(Picture(QSize(800, 400)), Transparent, TPicturePlacement());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* scroll = dialog.findChild<QScrollArea*>();
    TPlacementFrameView* view = FrameView(dialog);
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ZoomBox"))->currentText(), QStringLiteral("Fit"));
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QVERIFY(view->Scale() < 1);

    SetZoom(dialog, QStringLiteral("200%"));
    QCOMPARE(view->Scale(), 2.0);
    QCOMPARE(view->size(), QSize(1600, 800));
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);

    // A smaller picture has room around it for the frame to move in.
    TPicturePlacementDialog smaller(Picture(QSize(100, 40)), Transparent, TPicturePlacement());
    smaller.show();
    SetZoom(smaller, QStringLiteral("100%"));
    QCOMPARE(FrameView(smaller)->size(), QSize(2 * 308 - 100, 2 * 90 - 40));
}

void PlacementTest::frameShowsThePictureAndDimsTheRest()
{
    const QRgb paper = qRgb(0x40, 0xA0, 0x60);
    QImage source(800, 400, QImage::Format_RGB32);
    source.fill(paper);
    TPicturePlacementDialog dialog(source, Transparent, {TPlacementMode::TopLeft, {100, 200}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SetZoom(dialog, QStringLiteral("100%"));
    TPlacementFrameView* view = FrameView(dialog);
    QCOMPARE(view->size(), QSize(800, 400));
    const QImage shown = view->grab().toImage();
    // Inside the frame the picture as it is, a little way outside it darker.
    QCOMPARE(shown.pixel(100 + 154, 200 + 45), paper);
    QCOMPARE(shown.pixel(100 + 5, 200 + 5), paper);
    for (const QPoint outside : {QPoint(90, 245), QPoint(420, 245), QPoint(254, 190), QPoint(254, 300)}) {
        const QColor dimmed(shown.pixel(outside));
        QVERIFY2(dimmed.green() < 0xA0 && dimmed.green() > 0x20,
                 qPrintable(QStringLiteral("(%1, %2)").arg(outside.x()).arg(outside.y())));
    }
}

void PlacementTest::okGivesThePlacedPictureCancelNothing()
{
    const QImage source = Picture(QSize(600, 50));
    TScriptedDialogs dialogs;
    dialogs.modalAnswer = [](QDialog& shown) {
        shown.show();
        auto& dialog = static_cast<TPicturePlacementDialog&>(shown);
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("ScaleToFillButton")),
                          Qt::LeftButton);
        QTest::keyClick(FrameView(dialog), Qt::Key_Right);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        return shown.result();
    };
    TPicturePlacementDialog dialog(source, Transparent, TPicturePlacement());
    QCOMPARE(dialogs.ShowModal(dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.Placement(), (TPicturePlacement{TPlacementMode::ScaleToFill, {387, 0}}));
    QCOMPARE(dialog.Placed(), PlacePicture(source, dialog.Placement(), Transparent));
    QCOMPARE(dialog.Placed().size(), QSize(308, 90));
    QCOMPARE(dialog.Placed().format(), QImage::Format_RGB32);

    TPicturePlacementDialog cancelled(source, Transparent, TPicturePlacement());
    cancelled.show();
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

void PlacementTest::everyControlIsNamed()
{
    TPicturePlacementDialog dialog(Picture(QSize(800, 400)), Transparent, TPicturePlacement());
    QVERIFY(!dialog.windowTitle().isEmpty());
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<TToolbarView*>(control))
            continue;
        // A spin box's own line edit, which the spin box speaks for.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(control);
        const bool named = !control->accessibleName().isEmpty() || (button && !button->text().isEmpty());
        QVERIFY2(named, qPrintable(control->metaObject()->className() + QStringLiteral(" ") +
                                   control->objectName()));
    }
}

void PlacementTest::choiceFollowsTheFrame_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("customOffered");

    const QKeyCombination right(Qt::Key_Right), left(Qt::Key_Left), down(Qt::Key_Down);
    const QSize larger(800, 400), wider(600, 50);
    QTest::newRow("Top-left moved") << "TopLeftButton" << larger << QList{down} << "CustomButton" << true;
    QTest::newRow("Top-left held at its corner")
        << "TopLeftButton" << larger << QList{left} << "TopLeftButton" << false;
    QTest::newRow("Centre moved") << "CentreButton" << larger << QList{right} << "CustomButton" << true;
    QTest::newRow("Centre moved and back")
        << "CentreButton" << larger << QList{right, left} << "CentreButton" << true;
    QTest::newRow("Scale to fill moved") << "ScaleToFillButton" << wider << QList{left} << "CustomButton" << true;
    QTest::newRow("Scale to fit does not move")
        << "ScaleToFitButton" << larger << QList{right, down} << "ScaleToFitButton" << false;
}

// The checked choice is the one that puts the frame where it is, Custom where none does;
// the placement itself stays as the frame was moved.
void PlacementTest::choiceFollowsTheFrame()
{
    QFETCH(QString, button);
    QFETCH(QSize, size);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, checked);
    QFETCH(bool, customOffered);

    const QImage source = Picture(size);
    TPicturePlacementDialog dialog(source, Transparent, TPicturePlacement());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* custom = dialog.findChild<QRadioButton*>(QStringLiteral("CustomButton"));
    QVERIFY(custom);
    QVERIFY(!custom->isEnabled());
    QTest::mouseClick(dialog.findChild<QRadioButton*>(button), Qt::LeftButton);
    QCOMPARE(Checked(dialog), button);
    const TPicturePlacement chosen = dialog.Placement();
    QPoint offset = chosen.Offset;
    for (const QKeyCombination key : keys) {
        QTest::keyClick(FrameView(dialog), key.key(), key.keyboardModifiers());
        offset = ClampedOffset(chosen.Mode, size,
                               offset + QPoint(key.key() == Qt::Key_Right ? 1 : key.key() == Qt::Key_Left ? -1 : 0,
                                               key.key() == Qt::Key_Down ? 1 : 0));
    }
    QCOMPARE(dialog.Placement(), (TPicturePlacement{chosen.Mode, offset}));
    QCOMPARE(Checked(dialog), checked);
    // Custom is there to go back to once the frame was somewhere of its own.
    QCOMPARE(custom->isEnabled(), customOffered);
}

// A drag leaves the frame at a place of its own; Top-left takes it back to the corner, and
// Custom back to where it was dragged, and the toolbar shows each.
void PlacementTest::customGoesBackToTheDraggedPlace()
{
    const QImage source = Picture(QSize(800, 400));
    TPicturePlacementDialog dialog(source, Transparent, TPicturePlacement());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SetZoom(dialog, QStringLiteral("100%"));
    TPlacementFrameView* view = FrameView(dialog);
    QCOMPARE(Checked(dialog), QStringLiteral("TopLeftButton"));
    const QPoint from = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, from + QPoint(30, 20));
    // Custom while the drag goes on, not only once it ends.
    QCOMPARE(Checked(dialog), QStringLiteral("CustomButton"));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 20));
    const TPicturePlacement dragged{TPlacementMode::TopLeft, {30, 20}};
    QCOMPARE(dialog.Placement(), dragged);

    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("TopLeftButton")), Qt::LeftButton);
    QCOMPARE(dialog.Placement(), TPicturePlacement());
    QCOMPARE(Checked(dialog), QStringLiteral("TopLeftButton"));
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("CustomButton")), Qt::LeftButton);
    QCOMPARE(dialog.Placement(), dragged);
    QCOMPARE(Checked(dialog), QStringLiteral("CustomButton"));
    QCOMPARE(PlacedPreview(dialog)->Shown(), KnockedOut(PlacePicture(source, dragged, Transparent)));
    QCOMPARE(dialog.focusWidget(), view);

    // A frame given at a place of its own starts as Custom, and Custom goes back to it.
    const TPicturePlacement given{TPlacementMode::ScaleToFill, {5, 0}};
    TPicturePlacementDialog again(Picture(QSize(600, 50)), Transparent, given);
    QCOMPARE(Checked(again), QStringLiteral("CustomButton"));
    again.findChild<QRadioButton*>(QStringLiteral("CentreButton"))->click();
    again.findChild<QRadioButton*>(QStringLiteral("CustomButton"))->click();
    QCOMPARE(again.Placement(), given);
}

void PlacementTest::zoomKeepsTheFrameInSight_data()
{
    QTest::addColumn<TPicturePlacement>("start");
    QTest::addColumn<QString>("zoom");

    // 2000 × 1500: the frame's far corner is at (1692, 1410).
    using M = TPlacementMode;
    for (const QString zoom : {"50%", "100%", "200%", "400%", "Fit"}) {
        QTest::addRow("far corner, %s", qPrintable(zoom)) << TPicturePlacement{M::TopLeft, {1692, 1410}} << zoom;
        QTest::addRow("middle, %s", qPrintable(zoom)) << TPicturePlacement{M::Centre, {846, 705}} << zoom;
        QTest::addRow("top-left, %s", qPrintable(zoom)) << TPicturePlacement{M::TopLeft, {0, 0}} << zoom;
        QTest::addRow("filled, at the bottom, %s", qPrintable(zoom))
            << TPicturePlacement{M::ScaleToFill, {0, 141}} << zoom;
    }
}

// Every zoom shows the frame, as much of it as the view can; the keys and the numbers that
// move it keep it in sight too.
void PlacementTest::zoomKeepsTheFrameInSight()
{
    QFETCH(TPicturePlacement, start);
    QFETCH(QString, zoom);

    TPicturePlacementDialog dialog(Picture(QSize(2000, 1500)), Transparent, start);
    dialog.resize(600, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    SetZoom(dialog, QStringLiteral("Fit"));
    SetZoom(dialog, zoom);
    QCOMPARE(dialog.Placement(), start);
    auto [shown, whole] = FrameInSight(dialog);
    QCOMPARE(shown, whole);

    // Far along with the keys, then back with the numbers.
    for (int press = 0; press < 40; ++press)
        QTest::keyClick(FrameView(dialog), Qt::Key_Left, Qt::ShiftModifier);
    std::tie(shown, whole) = FrameInSight(dialog);
    QCOMPARE(shown, whole);
    QSpinBox* x = SpinBox(dialog, "XBox");
    if (x->isEnabled()) {
        x->setValue(x->maximum());
        std::tie(shown, whole) = FrameInSight(dialog);
        QCOMPARE(shown, whole);
    }
}

void PlacementTest::numbersFollowAndMoveTheFrame_data()
{
    QTest::addColumn<TPicturePlacement>("start");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("range");  // from the least offset to the most

    using M = TPlacementMode;
    QTest::newRow("larger, from the top-left")
        << TPicturePlacement{M::TopLeft, {0, 0}} << QSize(800, 400) << QRect(QPoint(0, 0), QPoint(492, 310));
    QTest::newRow("larger, centred")
        << TPicturePlacement{M::Centre, {246, 155}} << QSize(800, 400) << QRect(QPoint(0, 0), QPoint(492, 310));
    QTest::newRow("smaller, inside the frame")
        << TPicturePlacement{M::Centre, {-104, -25}} << QSize(100, 40) << QRect(QPoint(-208, -50), QPoint(0, 0));
    QTest::newRow("scaled to fill, across only")
        << TPicturePlacement{M::ScaleToFill, {386, 0}} << QSize(600, 50) << QRect(QPoint(0, 0), QPoint(772, 0));
    QTest::newRow("scaled to fit, fixed")
        << TPicturePlacement{M::ScaleToFit, {-64, 0}} << QSize(800, 400) << QRect(QPoint(-64, 0), QPoint(-64, 0));
}

// X and Y say the frame's offset, with the frame's range, as the keys and a drag move it;
// typed, they move the frame, held to the same range, and Enter takes what was typed.
void PlacementTest::numbersFollowAndMoveTheFrame()
{
    QFETCH(TPicturePlacement, start);
    QFETCH(QSize, size);
    QFETCH(QRect, range);

    const QImage source = Picture(size);
    TPicturePlacementDialog dialog(source, Transparent, start);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* x = SpinBox(dialog, "XBox");
    QSpinBox* y = SpinBox(dialog, "YBox");
    QVERIFY(x && y);
    QCOMPARE(QPoint(x->value(), y->value()), start.Offset);
    QCOMPARE(QRect(QPoint(x->minimum(), y->minimum()), QPoint(x->maximum(), y->maximum())), range);
    QCOMPARE(x->isEnabled(), range.left() != range.right());
    QCOMPARE(y->isEnabled(), range.top() != range.bottom());

    TPlacementFrameView* view = FrameView(dialog);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(QPoint(x->value(), y->value()), dialog.Placement().Offset);
    SetZoom(dialog, QStringLiteral("100%"));
    const QPoint from = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, from + QPoint(-7, 5));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(-7, 5));
    QCOMPARE(QPoint(x->value(), y->value()), dialog.Placement().Offset);

    // Typed with the keyboard, past the end too, then Enter.
    for (QSpinBox* box : {x, y}) {
        if (!box->isEnabled())
            continue;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("%1").arg(box->minimum() + 3));
        QCOMPARE(box == x ? dialog.Placement().Offset.x() : dialog.Placement().Offset.y(), box->minimum() + 3);
        box->setValue(box->maximum() + 1000);
    }
    const QPoint typed(x->isEnabled() ? range.right() : range.left(), y->isEnabled() ? range.bottom() : range.top());
    QCOMPARE(dialog.Placement(), (TPicturePlacement{start.Mode, typed}));
    QCOMPARE(PlacedPreview(dialog)->Shown(), KnockedOut(PlacePicture(source, {start.Mode, typed}, Transparent)));
    if (x->isEnabled()) {
        x->setFocus();
        QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(x, QStringLiteral("%1").arg(range.left() + 1));
        QTest::keyClick(x, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Placement().Offset.x(), range.left() + 1);
        QCOMPARE(dialog.Placed(), PlacePicture(source, dialog.Placement(), Transparent));
    }
}

void PlacementTest::firstSizeShowsTheFrameLarge_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("zoom");       // on a screen of 800 × 800, the offscreen one
    QTest::addColumn<QString>("largeZoom");  // on one of 1600 × 1200
    QTest::addColumn<TPlacementMode>("mode");

    QTest::newRow("a little larger than the frame") << QSize(800, 400) << "Fit" << "Fit" << TPlacementMode::TopLeft;
    QTest::newRow("smaller than the frame") << QSize(100, 40) << "Fit" << "Fit" << TPlacementMode::TopLeft;
    QTest::newRow("a strip of 1200 x 300") << QSize(1200, 300) << "Fit" << "Fit" << TPlacementMode::TopLeft;
    QTest::newRow("a strip of 2000 x 300") << QSize(2000, 300) << "50%" << "Fit" << TPlacementMode::TopLeft;
    QTest::newRow("a tall picture") << QSize(400, 3000) << "50%" << "50%" << TPlacementMode::TopLeft;
    QTest::newRow("a photo") << QSize(4000, 3000) << "50%" << "50%" << TPlacementMode::TopLeft;
    QTest::newRow("a photo, the frame in the middle")
        << QSize(4000, 3000) << "50%" << "50%" << TPlacementMode::Centre;
}

// At its first size the dialog shows the frame at no less than half its size, all of it, and
// the dialog lies within the screen; a picture the usual room shows well keeps that room.
void PlacementTest::firstSizeShowsTheFrameLarge()
{
    QFETCH(QSize, size);
    QFETCH(QString, zoom);
    QFETCH(QString, largeZoom);
    QFETCH(TPlacementMode, mode);

    QWidget main;
    main.resize(300, 200);
    main.show();
    TPicturePlacementDialog dialog(Picture(size), Transparent, {mode, DefaultOffset(mode, size)}, &main);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    const bool large = screen.width() >= 1600;
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ZoomBox"))->currentText(), large ? largeZoom : zoom);
    QVERIFY(dialog.width() <= screen.width() && dialog.height() <= screen.height());
    const QRect frame = FrameView(dialog)->FrameOnScreen();
    QVERIFY2(frame.width() >= 154 && frame.height() >= 45,
             qPrintable(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height())));
    const auto [shown, whole] = FrameInSight(dialog);
    QCOMPARE(shown, frame.size());
    if (size == QSize(800, 400))
        QCOMPARE(dialog.size(), dialog.sizeHint());
}

void PlacementTest::mnemonicThenEnterTakesTheChoice_data()
{
    QTest::addColumn<TPicturePlacement>("start");
    QTest::addColumn<QList<Qt::Key>>("mnemonics");
    QTest::addColumn<TPicturePlacement>("expected");

    using M = TPlacementMode;
    const QSize size(800, 400);
    QTest::newRow("Centre") << TPicturePlacement() << QList{Qt::Key_C}
                            << TPicturePlacement{M::Centre, DefaultOffset(M::Centre, size)};
    QTest::newRow("Scale to fit") << TPicturePlacement() << QList{Qt::Key_F}
                                  << TPicturePlacement{M::ScaleToFit, DefaultOffset(M::ScaleToFit, size)};
    QTest::newRow("Scale to fill") << TPicturePlacement() << QList{Qt::Key_S}
                                   << TPicturePlacement{M::ScaleToFill, DefaultOffset(M::ScaleToFill, size)};
    QTest::newRow("Top-left") << TPicturePlacement{M::Centre, {10, 10}} << QList{Qt::Key_T} << TPicturePlacement();
    QTest::newRow("Custom after Top-left")
        << TPicturePlacement{M::Centre, {10, 10}} << QList{Qt::Key_T, Qt::Key_U}
        << TPicturePlacement{M::Centre, {10, 10}};
}

// Alt and a choice's letter, then Enter at once: OK takes the placement chosen.
void PlacementTest::mnemonicThenEnterTakesTheChoice()
{
    QFETCH(TPicturePlacement, start);
    QFETCH(QList<Qt::Key>, mnemonics);
    QFETCH(TPicturePlacement, expected);

    const QImage source = Picture(QSize(800, 400));
    TPicturePlacementDialog dialog(source, Transparent, start);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (const Qt::Key key : mnemonics)
        QTest::keyClick(dialog.focusWidget(), key, Qt::AltModifier);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Placement(), expected);
    QCOMPARE(dialog.Placed(), PlacePicture(source, expected, Transparent));
}

namespace {

QString Description(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

}  // namespace

// The frame's description says where it is on the placed picture, as it moves; the
// numbers are named.
void PlacementTest::frameTellsItsPlace()
{
    TPicturePlacementDialog dialog(Picture(QSize(2000, 300)), Transparent, {TPlacementMode::TopLeft, {120, 40}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TPlacementFrameView* view = FrameView(dialog);
    QVERIFY(Description(view).startsWith(QStringLiteral("Frame at 120, 40 of 2000 × 300. ")));
    // The way to move it stays told.
    QVERIFY(Description(view).endsWith(QStringLiteral("Shift moves it by 10 pixels")));

    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(Description(view).startsWith(QStringLiteral("Frame at 130, 40 of 2000 × 300. ")));
    SpinBox(dialog, "YBox")->setValue(7);
    QVERIFY(Description(view).startsWith(QStringLiteral("Frame at 130, 7 of 2000 × 300. ")));
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("ScaleToFillButton")), Qt::LeftButton);
    // Scaled, in the pixels of the scaled picture.
    QVERIFY(Description(view).startsWith(QStringLiteral("Frame at 146, 0 of 600 × 90. ")));

    for (const char* name : {"XBox", "YBox"}) {
        QSpinBox* box = SpinBox(dialog, name);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                 QStringLiteral("Frame %1").arg(QChar(name[0])));
    }
}

// The dialog, OK and Cancel among it, lies on the screen, also where the screen is small
// for it (run again at scale 1.5, where the offscreen screen is 533 × 533).
void PlacementTest::fitsOnTheScreen()
{
    QWidget main;
    main.resize(300, 200);
    main.show();
    TPicturePlacementDialog dialog(Picture(QSize(4000, 3000)), Transparent, TPicturePlacement(), &main);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(screen.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2 on %3 x %4").arg(dialog.width()).arg(dialog.height()).arg(screen.width()).arg(screen.height())));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
}

namespace {

// Answers the placement dialog: `mode`'s button, then `rights` presses of Right, then OK.
// Keeps each dialog's first placement.
struct TPlacementAnswer
{
    QString modeButton;
    int rights = 0;
    QList<TPicturePlacement> started;
    int operator()(QDialog& shown)
    {
        auto* dialog = qobject_cast<TPicturePlacementDialog*>(&shown);
        if (!dialog)
            return QDialog::Rejected;
        shown.show();
        started.append(dialog->Placement());
        if (!modeButton.isEmpty())
            QTest::mouseClick(dialog->findChild<QRadioButton*>(modeButton), Qt::LeftButton);
        for (int press = 0; press < rights; ++press)
            QTest::keyClick(FrameView(*dialog), Qt::Key_Right);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return shown.result();
    }
};

}  // namespace

// From the main window: the size note's link and Edit ▸ Place Picture... open the dialog on
// the picture file as it was loaded; OK is one step, undone whole; Reload Picture places the
// file painted anew the same way, and Save Picture saves what the skin holds.
void PlacementTest::windowPlacesAsOneStepAndReloadKeepsIt()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QVERIFY(!form.PlacePicture1->isEnabled());
    form.Document->SetTransparentColor(Transparent);
    const QString file = fixture.Path(QStringLiteral("photo.png"));
    const QImage painted = Picture(QSize(800, 400));
    QVERIFY(painted.save(file));
    form.LoadPictureFile(file);
    // Loaded as it is, as always.
    QCOMPARE(form.Document->Picture().size(), QSize(800, 400));
    QVERIFY(form.PlacePicture1->isEnabled());
    QVERIFY(form.PictureSizeNote->text().contains(QStringLiteral("href=\"place\"")));
    const int steps = form.Document->History()->count();

    TPlacementAnswer answer{QStringLiteral("CentreButton"), 3, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    emit form.PictureSizeNote->linkActivated(QStringLiteral("place"));
    QCOMPARE(answer.started, QList<TPicturePlacement>{TPicturePlacement()});
    const TPicturePlacement centre{TPlacementMode::Centre, DefaultOffset(TPlacementMode::Centre, {800, 400}) + QPoint(3, 0)};
    QCOMPARE(form.Document->Picture(), PlacePicture(painted.convertToFormat(form.Document->Picture().format()), centre, Transparent));
    QCOMPARE(form.Document->History()->count(), steps + 1);
    QVERIFY(form.PictureSizeNote->text().isEmpty());
    QVERIFY(form.PlacePicture1->isEnabled());

    // Undone whole, and done again.
    form.Undo1->trigger();
    QCOMPARE(form.Document->Picture().size(), QSize(800, 400));
    form.Redo1->trigger();
    QCOMPARE(form.Document->Picture().size(), QSize(308, 90));

    // Painted anew at the same size: placed the same way. At another size, a frame the user
    // moved stays where it was as far as it can.
    QImage repainted = Picture(QSize(800, 400)).mirrored(true, false);
    QTest::qWait(20);
    QVERIFY(repainted.save(file));
    form.ReloadPicture1Click();
    const QImage reloaded = QImage(file).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(form.Document->Picture(), PlacePicture(reloaded, centre, Transparent));
    repainted = Picture(QSize(400, 120));
    QVERIFY(repainted.save(file));
    form.ReloadPicture1Click();
    const TPicturePlacement clamped{TPlacementMode::Centre, ClampedOffset(TPlacementMode::Centre, {400, 120}, centre.Offset)};
    QCOMPARE(form.Document->Picture(), PlacePicture(QImage(file).convertToFormat(QImage::Format_RGB32), clamped, Transparent));

    // The dialog opens again on the file as read, where the user left the frame.
    answer = TPlacementAnswer{QStringLiteral("ScaleToFitButton"), 0, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QCOMPARE(answer.started, QList<TPicturePlacement>{clamped});
    const TPicturePlacement fit{TPlacementMode::ScaleToFit, DefaultOffset(TPlacementMode::ScaleToFit, {400, 120})};
    QCOMPARE(form.Document->Picture(), PlacePicture(QImage(file).convertToFormat(QImage::Format_RGB32), fit, Transparent));
    // A frame left where its way of placing put it goes where that way puts it at the new size.
    QVERIFY(Picture(QSize(300, 300)).save(file));
    form.ReloadPicture1Click();
    const TPicturePlacement fitNew{TPlacementMode::ScaleToFit, DefaultOffset(TPlacementMode::ScaleToFit, {300, 300})};
    QCOMPARE(form.Document->Picture(), PlacePicture(QImage(file).convertToFormat(QImage::Format_RGB32), fitNew, Transparent));

    answer = TPlacementAnswer{QStringLiteral("CentreButton"), 0, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QVERIFY(Picture(QSize(600, 300)).save(file));
    form.ReloadPicture1Click();
    const TPicturePlacement centred{TPlacementMode::Centre, DefaultOffset(TPlacementMode::Centre, {600, 300})};
    QCOMPARE(form.Document->Picture(), PlacePicture(QImage(file).convertToFormat(QImage::Format_RGB32), centred, Transparent));

    // Save Picture saves what the skin holds.
    const QString saved = fixture.Path(QStringLiteral("saved.bmp"));
    fixture.dialogs.fileAnswers = {saved};
    form.Button2Click();
    QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), form.Document->Picture().convertToFormat(QImage::Format_RGB32));

    // Cancel changes nothing.
    const int before = form.Document->History()->count();
    fixture.dialogs.modalAnswer = [](QDialog&) { return int(QDialog::Rejected); };
    form.PlacePicture1->trigger();
    QCOMPARE(form.Document->History()->count(), before);
}

// Another picture file, a skin opened or a new one start without a placement.
void PlacementTest::otherPictureFileOrSkinForgetsThePlacement()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString first = fixture.Path(QStringLiteral("first.png"));
    const QString second = fixture.Path(QStringLiteral("second.png"));
    QVERIFY(Picture(QSize(800, 400)).save(first));
    QVERIFY(Picture(QSize(500, 200)).save(second));
    form.LoadPictureFile(first);
    TPlacementAnswer answer{QStringLiteral("CentreButton"), 0, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QCOMPARE(form.Document->Picture().size(), QSize(308, 90));
    form.LoadPictureFile(second);
    QCOMPARE(form.Document->Picture().size(), QSize(500, 200));

    // An opened skin's picture is its 308 × 90: nothing to place until a picture is loaded.
    auto skin = MakeSkin(400, 100);
    const QString skinFile = fixture.Path(QStringLiteral("large.tws"));
    WriteSkinFile(skinFile, *skin);
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.OpenSkinFile(skinFile);
    QVERIFY(!form.PlacePicture1->isEnabled());
    form.LoadPictureFile(first);
    QCOMPARE(form.Document->Picture().size(), QSize(800, 400));
    answer = TPlacementAnswer{QString(), 0, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QCOMPARE(answer.started, QList<TPicturePlacement>{TPicturePlacement()});

    // A new skin: 308 × 90, nothing to place.
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.New1Click();
    QVERIFY(!form.PlacePicture1->isEnabled());
}

// An undo past the picture's load: the placing forgets the picture it read unless the user
// placed it, while the file stays for Reload Picture and is still followed; the reload uses
// the file as it is, or placed as the user chose.
void PlacementTest::undoPastTheLoadKeepsTheFile()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Document->SetTransparentColor(Transparent);
    const QImage start = form.Document->Picture();
    const QString file = fixture.Path(QStringLiteral("photo.png"));
    QVERIFY(Picture(QSize(800, 400)).save(file));
    form.LoadPictureFile(file);
    QVERIFY(form.PlacePicture1->isEnabled());

    form.Undo1->trigger();
    QCOMPARE(form.Document->Picture(), start);
    QVERIFY(!form.PlacePicture1->isEnabled());
    QVERIFY(form.ReloadPicture1->isEnabled());
    QVERIFY(form.PictureSizeNote->text().isEmpty());
    // Painted anew: the note offers the reload, which takes the file as it is.
    QTest::qWait(50);
    QVERIFY(Picture(QSize(600, 300)).save(file));
    QTRY_VERIFY(form.PictureSizeNote->text().contains(QStringLiteral("photo.png has changed on disk")));
    emit form.PictureSizeNote->linkActivated(QStringLiteral("reload"));
    QCOMPARE(form.Document->Picture(), QImage(file).convertToFormat(form.Document->Picture().format()));
    QVERIFY(form.PlacePicture1->isEnabled());

    // Placed, then undone past the placing and the load: the placing keeps its picture, and
    // the reload places the file the same way.
    TPlacementAnswer answer{QStringLiteral("CentreButton"), 2, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QCOMPARE(answer.started, QList<TPicturePlacement>{TPicturePlacement()});
    const TPicturePlacement centre{TPlacementMode::Centre,
                                   DefaultOffset(TPlacementMode::Centre, {600, 300}) + QPoint(2, 0)};
    const QImage placed = PlacePicture(QImage(file).convertToFormat(QImage::Format_RGB32), centre, Transparent);
    QCOMPARE(form.Document->Picture(), placed);
    form.Undo1->trigger();
    form.Undo1->trigger();
    QCOMPARE(form.Document->Picture(), start);
    QVERIFY(form.PlacePicture1->isEnabled());
    QVERIFY(form.ReloadPicture1->isEnabled());
    form.ReloadPicture1Click();
    QCOMPARE(form.Document->Picture(), placed);
    answer = TPlacementAnswer{QString(), 0, {}};
    fixture.dialogs.modalAnswer = std::ref(answer);
    form.PlacePicture1->trigger();
    QCOMPARE(answer.started, QList<TPicturePlacement>{centre});

    // The same file named another way is the same file: its placement stays.
    form.LoadPictureFile(fixture.Path(QStringLiteral(".")) + QStringLiteral("/./photo.png"));
    QCOMPARE(form.Document->Picture(), placed);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
