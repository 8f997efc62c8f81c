// The toolbar as the notes program draws it: the skin's 308 × 90 picture with every pixel
// of the transparent colour knocked out, over a light, dark or checkered background, at
// 1×, 2× or 4×. A click or a drag in it picks the pixel under the pointer.
#pragma once

#include "colorref.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QButtonGroup;
class QLabel;
class QScrollArea;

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

class TToolbarPreview : public QDialog
{
    Q_OBJECT

public:
    explicit TToolbarPreview(QWidget* parent = nullptr);

    // Shows `picture` (the window's picture) as a skin saved now would hold it: its top-left
    // `size`, white where it does not reach.
    void Show(const QImage& picture, QSize size, COLORREF transparent);

    TToolbarView* View() const { return view_; }

signals:
    void Picked(int x, int y);

private:
    void FitToView();

    qint64 pictureKey_ = 0;
    TToolbarView* view_;
    QScrollArea* scroll_;
    QButtonGroup* backgrounds_;
    QButtonGroup* zooms_;
};
