// The toolbar as the notes program draws it: the skin's 308 × 90 picture with every pixel
// of the transparent colour knocked out, over a light, dark or checkered background, at
// 1×, 2× or 4×. A click or a drag in it picks the pixel under the pointer.
#pragma once

#include "colorref.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <functional>

class QButtonGroup;
class QLabel;
class QScrollArea;

// One tile of the checkered background that shows where a picture is see-through.
QImage CheckersTile();

// The zoomed picture itself.
class TToolbarView : public QWidget
{
    Q_OBJECT

public:
    enum class Background { Light, Dark, Checkered };

    explicit TToolbarView(QWidget* parent = nullptr);

    // `picture` is the toolbar's picture, already the skin's size.
    void SetPicture(const QImage& picture);
    void SetTransparentColor(COLORREF color);
    COLORREF TransparentColor() const { return transparent_; }
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    void SetBackground(Background background);
    Background CurrentBackground() const { return background_; }
    // What is shown: the picture with the transparent colour knocked out.
    const QImage& Shown() const { return shown_; }

    QSize sizeHint() const override;

signals:
    // A press, or a move with the left button held, over picture pixel (x, y).
    void Picked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PickAt(QPointF at);
    void KnockOut();

    QImage picture_;
    QImage shown_;
    COLORREF transparent_ = InvalidColor;
    int zoom_ = 2;
    Background background_ = Background::Checkered;
};

// Where the preview's frame goes, `size` large (bounded to `available`), beside the main
// window's frame `beside`, all in global coordinates and inside `available` (the free part
// of the main window's screen): right of the main window where it fits whole, else left,
// else below, else above. Where it fits on no side, the side whose place, pushed inside
// `available`, covers the least of `keepClear` (the swatch and the hex field, which show the
// colour just picked), then the least of the main window, in that same order.
QRect PreviewPlacement(const QRect& available, const QRect& beside, const QRect& keepClear, QSize size);

class TToolbarPreview : public QDialog
{
    Q_OBJECT

public:
    explicit TToolbarPreview(QWidget* parent = nullptr);

    // The main window's controls that the preview leaves in sight where the screen has room.
    void KeepInSight(const QList<QWidget*>& controls);
    void setVisible(bool visible) override;

    // Shows `picture` (the window's picture) as a skin saved now would hold it: its top-left
    // `size`, white where it does not reach.
    void Show(const QImage& picture, QSize size, COLORREF transparent);

    TToolbarView* View() const { return view_; }

signals:
    void Picked(int x, int y);

private:
    void FitToView();
    // Places the window beside the main window while it stands where it was last put,
    // and otherwise (the user moved it) only keeps it on the screen.
    void Place();
    QRect Available() const;
    QMargins FrameMargins() const;

    QList<QPointer<QWidget>> keepInSight_;
    bool placed_ = false;
    bool movedByUser_ = false;
    QPoint placedAt_;
    qint64 pictureKey_ = 0;
    TToolbarView* view_;
    QScrollArea* scroll_;
    QButtonGroup* backgrounds_;
    QButtonGroup* zooms_;
};
