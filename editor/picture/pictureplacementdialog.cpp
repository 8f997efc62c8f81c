#include "picture/pictureplacementdialog.h"

#include "ui_pictureplacementdialog.h"

#include "knockout.h"
#include "savedskin.h"
#include "picture/toolbarpreview.h"
#include "widgets/windowplace.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Offsets past any the frame can reach, to find the ends of its range.
constexpr int FarAway = 1 << 30;
// The room the picture gets when it is fitted into the window.
const QSize FittedRoom(560, 280);
// The zoom box's entries: screen pixels for a pixel of the picture, 0 to fit.
constexpr double Zooms[] = {0, 0.5, 1, 2, 4};

}  // namespace

TPlacementFrameView::TPlacementFrameView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlacementFrameView::SetPicture(const QImage& source, COLORREF transparent)
{
    shown_ = KnockedOut(source, transparent);
    ForgetScaled();
    SetPlacement(TPicturePlacement());
    updateGeometry();
    update();
}

void TPlacementFrameView::SetPlacement(const TPicturePlacement& placement)
{
    const TPicturePlacement clamped{placement.Mode,
                                    ClampedOffset(placement.Mode, shown_.size(), placement.Offset)};
    const bool modeChanged = clamped.Mode != placement_.Mode;
    const bool moved = clamped != placement_;
    placement_ = clamped;
    setCursor(FrameMoves() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    if (!moved)
        return;
    if (modeChanged) {
        ForgetScaled();
        updateGeometry();
    }
    update();
    emit PlacementChanged();
}

void TPlacementFrameView::SetZoom(double zoom)
{
    zoom_ = zoom;
    ForgetScaled();
    updateGeometry();
    update();
}

bool TPlacementFrameView::FrameMoves() const
{
    const QSize size = shown_.size();
    return ClampedOffset(placement_.Mode, size, {-FarAway, -FarAway}) !=
           ClampedOffset(placement_.Mode, size, {FarAway, FarAway});
}

// For the scaled modes the offset counts pixels of the scaled picture, so the frame is
// smaller or larger than 308 × 90 of the picture's own pixels.
QRectF TPlacementFrameView::FrameRect(QPoint offset) const
{
    const QSize placed = PlacedPictureSize(placement_.Mode, shown_.size());
    if (placed.isEmpty())
        return QRectF(0, 0, SavedPictureWidth, SavedPictureHeight);
    const double across = double(shown_.width()) / placed.width();
    const double down = double(shown_.height()) / placed.height();
    return QRectF(offset.x() * across, offset.y() * down, SavedPictureWidth * across,
                  SavedPictureHeight * down);
}

// Stays the same while the frame moves, so that the picture stands still under it.
QRectF TPlacementFrameView::World() const
{
    const QSize size = shown_.size();
    return QRectF(QPointF(0, 0), QSizeF(size)) |
           FrameRect(ClampedOffset(placement_.Mode, size, {-FarAway, -FarAway})) |
           FrameRect(ClampedOffset(placement_.Mode, size, {FarAway, FarAway}));
}

double TPlacementFrameView::Scale() const
{
    if (zoom_ > 0)
        return zoom_;
    const QRectF world = World();
    return std::max(1e-3, std::min(width() / world.width(), height() / world.height()));
}

// The world drawn in the middle of the view.
QPointF TPlacementFrameView::ToScreen(QPointF at) const
{
    const QRectF world = World();
    const double scale = Scale();
    const QPointF corner((width() - world.width() * scale) / 2, (height() - world.height() * scale) / 2);
    return corner + (at - world.topLeft()) * scale;
}

void TPlacementFrameView::ForgetScaled()
{
    scaledShown_ = QImage();
    scaledAt_ = 0;
}

QSize TPlacementFrameView::sizeHint() const
{
    if (zoom_ > 0)
        return minimumSizeHint();
    const QSizeF world = World().size();
    const double scale = std::min(FittedRoom.width() / world.width(), FittedRoom.height() / world.height());
    return (world * scale).toSize().expandedTo(QSize(1, 1));
}

QSize TPlacementFrameView::minimumSizeHint() const
{
    if (zoom_ > 0)
        return QSize(static_cast<int>(std::ceil(World().width() * zoom_)),
                     static_cast<int>(std::ceil(World().height() * zoom_)));
    return QSize(64, 32);
}

void TPlacementFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const double scale = Scale();
    const QRectF picture(ToScreen(QPointF(0, 0)), QSizeF(shown_.size()) * scale);
    const QRect pictureOnScreen = picture.toAlignedRect();
    const QRectF frameRect = FrameRect(placement_.Offset);
    const QRect frame = QRectF(ToScreen(frameRect.topLeft()), frameRect.size() * scale).toRect();
    // See-through wherever the toolbar will be: in the frame where the picture does not
    // reach, and the picture's own pixels of the transparent colour.
    painter.save();
    painter.setClipRegion(QRegion(frame) + QRegion(pictureOnScreen));
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(CheckersTile()));
    painter.restore();
    if (!shown_.isNull()) {
        // A large picture is scaled once for each zoom, not at every move of the frame.
        if (scaledAt_ != scale || scaledShown_.isNull()) {
            scaledShown_ = shown_.scaled(pictureOnScreen.size().expandedTo(QSize(1, 1)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaledAt_ = scale;
        }
        painter.drawImage(pictureOnScreen.topLeft(), scaledShown_);
    }

    // Outside the frame the picture is dimmed; the frame is drawn black and white, so that
    // it shows on any picture, and thicker while it has the focus.
    painter.save();
    painter.setClipRegion(QRegion(rect()) - QRegion(frame));
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    painter.restore();
    const int thickness = hasFocus() ? 2 : 1;
    painter.setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(frame.adjusted(-thickness, -thickness, 0, 0));
    painter.setPen(QPen(Qt::white, thickness, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(frame.adjusted(-thickness, -thickness, 0, 0));
}

void TPlacementFrameView::MoveFrameTo(QPoint offset)
{
    SetPlacement({placement_.Mode, offset});
}

void TPlacementFrameView::keyPressEvent(QKeyEvent* event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        by = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        by = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        by = QPoint(0, step);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Where the frame cannot move, an arrow still does nothing else.
    MoveFrameTo(placement_.Offset + by);
}

void TPlacementFrameView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    pressedAt_ = event->position();
    pressedOffset_ = placement_.Offset;
}

// The frame follows the pointer from where it was pressed, in pixels of the placed picture.
void TPlacementFrameView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QSize placed = PlacedPictureSize(placement_.Mode, shown_.size());
    if (placed.isEmpty())
        return;
    const QPointF moved = (event->position() - pressedAt_) / Scale();
    MoveFrameTo(pressedOffset_ +
                QPoint(static_cast<int>(std::lround(moved.x() * placed.width() / shown_.width())),
                       static_cast<int>(std::lround(moved.y() * placed.height() / shown_.height()))));
}

void TPlacementFrameView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

TPicturePlacementDialog::TPicturePlacementDialog(const QImage& source, COLORREF transparent,
                                                 const TPicturePlacement& initial, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TPicturePlacementDialog>()), source_(source),
      transparent_(transparent), modes_(new QButtonGroup(this))
{
    ui_->setupUi(this);
    ui_->HintLabel->setText(ui_->HintLabel->text().arg(SavedPictureWidth).arg(SavedPictureHeight));
    ui_->FrameView->SetPicture(source, transparent);
    modes_->addButton(ui_->TopLeftButton, static_cast<int>(TPlacementMode::TopLeft));
    modes_->addButton(ui_->CentreButton, static_cast<int>(TPlacementMode::Centre));
    modes_->addButton(ui_->ScaleToFitButton, static_cast<int>(TPlacementMode::ScaleToFit));
    modes_->addButton(ui_->ScaleToFillButton, static_cast<int>(TPlacementMode::ScaleToFill));

    // The toolbar at its real size, its transparent colour see-through over checkers; it
    // picks nothing here.
    TToolbarView* toolbar = ui_->ToolbarView;
    toolbar->SetZoom(1);
    toolbar->SetBackground(TToolbarView::Background::Checkered);
    toolbar->SetTransparentColor(transparent);
    toolbar->unsetCursor();

    ui_->FrameView->SetPlacement(initial);
    modes_->button(static_cast<int>(Placement().Mode))->setChecked(true);
    ShowPlaced();
    ui_->FrameView->setFocus();

    connect(ui_->FrameView, &TPlacementFrameView::PlacementChanged, this,
            &TPicturePlacementDialog::ShowPlaced);
    connect(ui_->ZoomBox, &QComboBox::currentIndexChanged, this, &TPicturePlacementDialog::ChooseZoom);
    connect(modes_, &QButtonGroup::idClicked, this,
            [this](int id) { ChooseMode(static_cast<TPlacementMode>(id)); });
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Large enough for the picture where the screen has room, and never larger than the
    // screen, so that OK and Cancel stay in reach at any scale.
    if (const QScreen* screen = parent ? parent->screen() : this->screen())
        resize(sizeHint().boundedTo(screen->availableGeometry().size() * 9 / 10));
    // Centred over the main window, and then whole on the screen once it has its frame.
    KeepOnScreen(*this);
}

TPicturePlacementDialog::~TPicturePlacementDialog() = default;

TPicturePlacement TPicturePlacementDialog::Placement() const
{
    return ui_->FrameView->Placement();
}

// Each mode starts from its own place: a choice of Centre centres the frame again.
void TPicturePlacementDialog::ChooseMode(TPlacementMode mode)
{
    ui_->FrameView->SetPlacement({mode, DefaultOffset(mode, source_.size())});
    SizeView();
    ui_->FrameView->setFocus();
}

void TPicturePlacementDialog::ChooseZoom(int index)
{
    ui_->FrameView->SetZoom(Zooms[std::clamp(index, 0, int(std::size(Zooms)) - 1)]);
    SizeView();
}

// Fitted, the view takes the scroll area's room; zoomed, its own size, scrolled. Every
// mode has its own room for the frame to move in.
void TPicturePlacementDialog::SizeView()
{
    const bool fitted = ui_->ZoomBox->currentIndex() <= 0;
    ui_->PictureArea->setWidgetResizable(fitted);
    if (!fitted)
        ui_->FrameView->resize(ui_->FrameView->minimumSizeHint());
}

void TPicturePlacementDialog::ShowPlaced()
{
    placed_ = PlacePicture(source_, Placement(), transparent_);
    ui_->ToolbarView->SetPicture(placed_);
}
