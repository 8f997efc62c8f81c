// The choice of the part of a picture that is not 308 × 90 which the toolbar shows: the
// picture with the toolbar's frame over it, moved by dragging, with the arrow keys or by its
// offset in numbers, the way it is placed (from the top-left, in the middle, scaled to fit,
// scaled to fill, or Custom where the user put the frame), and the toolbar as it comes out,
// at its real size. Shown through TUserDialogs::ShowModal.
#pragma once

#include "colorref.h"
#include "pictureplacement.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>

class QButtonGroup;

namespace Ui {
class TPicturePlacementDialog;
}

// The picture, zoomed, with the frame over it. It takes the focus: the arrow keys move the
// frame by one pixel of the toolbar, with Shift by ten; a drag moves it with the pointer.
class TPlacementFrameView : public QWidget
{
    Q_OBJECT

public:
    explicit TPlacementFrameView(QWidget* parent = nullptr);

    // The picture at its own size; the frame goes back to the top-left.
    void SetPicture(const QImage& source, COLORREF transparent);
    void SetPlacement(const TPicturePlacement& placement);
    const TPicturePlacement& Placement() const { return placement_; }
    // Screen pixels for one pixel of the picture; 0 fits the picture, and every place the
    // frame can go, into the view's size.
    void SetZoom(double zoom);
    // The scale drawn at now.
    double Scale() const;
    // The frame as drawn, in the view's pixels.
    QRect FrameOnScreen() const;
    // The picture with every place of the frame, in the picture's own pixels.
    QRectF World() const;
    bool Dragging() const { return dragging_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PlacementChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MoveFrameTo(QPoint offset);
    bool FrameMoves() const;
    // In the picture's own pixels: the frame, and the picture with every place of the frame.
    QRectF FrameRect(QPoint offset) const;
    QPointF ToScreen(QPointF at) const;
    void ForgetScaled();

    QImage shown_;  // the picture with its transparent colour see-through
    QImage scaledShown_;
    double scaledAt_ = 0;
    TPicturePlacement placement_;
    double zoom_ = 0;
    bool dragging_ = false;
    QPointF pressedAt_;
    QPoint pressedOffset_;
};

// Shown with TUserDialogs::ShowModal; on Accepted, Placed() is the toolbar's new picture
// and Placement() what places another file of the picture the same way (PlacePicture).
class TPicturePlacementDialog : public QDialog
{
    Q_OBJECT

public:
    // `source` at its own size; `initial` with its offset clamped to the picture.
    TPicturePlacementDialog(const QImage& source, COLORREF transparent, const TPicturePlacement& initial,
                            QWidget* parent = nullptr);
    ~TPicturePlacementDialog() override;

    // What the user chose, valid for the source given, and the 308 × 90 picture it makes
    // (PlacePicture's, with the same transparent colour).
    TPicturePlacement Placement() const;
    QImage Placed() const { return placed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseMode(TPlacementMode mode);
    void ChooseCustom();
    void ChooseZoom(int index);
    void ChooseOffset();
    void SizeView();
    void ShowPlaced();
    void ShowPlace();
    void KeepFrameInView(bool centred);
    void ChooseFirstSize();

    std::unique_ptr<Ui::TPicturePlacementDialog> ui_;
    QImage source_;
    COLORREF transparent_;
    QImage placed_;
    QButtonGroup* modes_;
    // The last place the user put the frame that no choice puts it, for Custom to go back to.
    std::optional<TPicturePlacement> custom_;
    QString frameHelp_;
    bool shown_ = false;
};
