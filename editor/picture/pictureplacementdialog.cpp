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
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyle>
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
// The least scale at which the dialog first shows the frame, one of the zooms: smaller, the
// frame is too small to see what it holds.
constexpr double ComfortableScale = 0.5;
constexpr int ComfortableZoom = 1;
static_assert(Zooms[ComfortableZoom] == ComfortableScale);
// The radio button of a frame that none of the ways of placing puts where it is.
constexpr int CustomChoice = 100;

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

QRect TPlacementFrameView::FrameOnScreen() const
{
    const QRectF frameRect = FrameRect(placement_.Offset);
    return QRectF(ToScreen(frameRect.topLeft()), frameRect.size() * Scale()).toRect();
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
    const QRect frame = FrameOnScreen();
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

    modes_->addButton(ui_->CustomButton, CustomChoice);
    // A mnemonic takes its choice at once, not after the button's animation, so that Enter
    // straight after it accepts the choice made.
    for (QAbstractButton* button : modes_->buttons())
        button->installEventFilter(this);
    frameHelp_ = ui_->FrameView->accessibleDescription();

    ui_->FrameView->SetPlacement(initial);
    ShowPlaced();
    ui_->FrameView->setFocus();

    connect(ui_->FrameView, &TPlacementFrameView::PlacementChanged, this,
            &TPicturePlacementDialog::ShowPlaced);
    connect(ui_->ZoomBox, &QComboBox::currentIndexChanged, this, &TPicturePlacementDialog::ChooseZoom);
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == CustomChoice)
            ChooseCustom();
        else
            ChooseMode(static_cast<TPlacementMode>(id));
    });
    connect(ui_->XBox, &QSpinBox::valueChanged, this, &TPicturePlacementDialog::ChooseOffset);
    connect(ui_->YBox, &QSpinBox::valueChanged, this, &TPicturePlacementDialog::ChooseOffset);
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ChooseFirstSize();
    // Centred over the main window, and then whole on the screen once it has its frame.
    KeepOnScreen(*this);
}

TPicturePlacementDialog::~TPicturePlacementDialog() = default;

TPicturePlacement TPicturePlacementDialog::Placement() const
{
    return ui_->FrameView->Placement();
}

// Large enough for the picture where the screen has room, and never larger than the
// screen, so that OK and Cancel stay in reach at any scale. Where the picture fitted into
// the usual room would show the frame small (a long strip, a large photo), the view is made
// as large as showing it at a comfortable scale needs, and where the screen has no room for
// that, the picture is zoomed to that scale and scrolled to the frame.
void TPicturePlacementDialog::ChooseFirstSize()
{
    const QWidget* parent = parentWidget();
    const QScreen* screen = parent ? parent->screen() : this->screen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    QSize size = sizeHint();
    const QSizeF world = ui_->FrameView->World().size();
    const QSize fitted = ui_->FrameView->sizeHint();
    if (!world.isEmpty() && fitted.width() < world.width() * ComfortableScale &&
        fitted.height() < world.height() * ComfortableScale) {
        // What the dialog takes around the picture's view.
        const QMargins margins = layout()->contentsMargins();
        const int border = 2 * ui_->PictureArea->frameWidth();
        const QSize around(margins.left() + margins.right() + border,
                           size.height() - ui_->PictureArea->sizeHint().height() + border);
        QSize wanted(static_cast<int>(std::ceil(world.width() * ComfortableScale)),
                     static_cast<int>(std::ceil(world.height() * ComfortableScale)));
        const QSize left = (room - around).expandedTo(QSize(0, 0));
        if (wanted.width() > left.width() || wanted.height() > left.height()) {
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            wanted = (wanted + QSize(bar, bar)).boundedTo(left);
            ui_->ZoomBox->setCurrentIndex(ComfortableZoom);
        }
        size = size.expandedTo(around + wanted);
    }
    resize(size.boundedTo(room));
}

void TPicturePlacementDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        KeepFrameInView(true);
    }
}

bool TPicturePlacementDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && button->group() == modes_ && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each mode starts from its own place: a choice of Centre centres the frame again.
void TPicturePlacementDialog::ChooseMode(TPlacementMode mode)
{
    ui_->FrameView->SetPlacement({mode, DefaultOffset(mode, source_.size())});
    SizeView();
    KeepFrameInView(true);
    ui_->FrameView->setFocus();
}

// Back to where the user last put the frame.
void TPicturePlacementDialog::ChooseCustom()
{
    if (custom_)
        ui_->FrameView->SetPlacement(*custom_);
    SizeView();
    KeepFrameInView(true);
    ui_->FrameView->setFocus();
}

void TPicturePlacementDialog::ChooseZoom(int index)
{
    ui_->FrameView->SetZoom(Zooms[std::clamp(index, 0, int(std::size(Zooms)) - 1)]);
    SizeView();
    KeepFrameInView(true);
}

void TPicturePlacementDialog::ChooseOffset()
{
    ui_->FrameView->SetPlacement({Placement().Mode, QPoint(ui_->XBox->value(), ui_->YBox->value())});
}

// Zoomed, the frame stays in sight: in the middle after a change of zoom or of the way of
// placing, and just inside the view's edge as the keys or the numbers move it (a drag moves
// the frame under the pointer, which sees to that itself).
void TPicturePlacementDialog::KeepFrameInView(bool centred)
{
    if (ui_->PictureArea->widgetResizable())
        return;
    const QRect frame = ui_->FrameView->FrameOnScreen();
    const QSize viewport = ui_->PictureArea->viewport()->size();
    constexpr int Room = 8;
    const int across = centred ? viewport.width() / 2 : std::min(viewport.width() / 2, frame.width() / 2 + Room);
    const int down = centred ? viewport.height() / 2 : std::min(viewport.height() / 2, frame.height() / 2 + Room);
    ui_->PictureArea->ensureVisible(frame.center().x(), frame.center().y(), across, down);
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
    ShowPlace();
    if (!ui_->FrameView->Dragging())
        KeepFrameInView(false);
}

// The choice the frame follows, Custom where it is not where its way of placing put it,
// and its offset in numbers, each kept to the range the frame moves in.
void TPicturePlacementDialog::ShowPlace()
{
    const TPicturePlacement placement = Placement();
    const QSize size = source_.size();
    const bool followsMode = placement.Offset == DefaultOffset(placement.Mode, size);
    if (!followsMode)
        custom_ = placement;
    ui_->CustomButton->setEnabled(custom_.has_value());
    modes_->button(followsMode ? static_cast<int>(placement.Mode) : CustomChoice)->setChecked(true);

    const QPoint least = ClampedOffset(placement.Mode, size, {-FarAway, -FarAway});
    const QPoint most = ClampedOffset(placement.Mode, size, {FarAway, FarAway});
    const auto show = [](QSpinBox* box, int from, int to, int value) {
        const QSignalBlocker blocked(box);
        box->setRange(from, to);
        if (box->value() != value)
            box->setValue(value);
        box->setEnabled(from != to);
    };
    show(ui_->XBox, least.x(), most.x(), placement.Offset.x());
    show(ui_->YBox, least.y(), most.y(), placement.Offset.y());

    const QSize placed = PlacedPictureSize(placement.Mode, size);
    const QString place = tr("Frame at %1, %2 of %3 × %4")
                              .arg(placement.Offset.x())
                              .arg(placement.Offset.y())
                              .arg(placed.width())
                              .arg(placed.height());
    ui_->FrameView->setAccessibleDescription(frameHelp_.isEmpty() ? place : place + QStringLiteral(". ") + frameHelp_);
}
