#include "picture/toolbarpreview.h"

#include "settings/editorsettings.h"
#include "widgets/windowplace.h"

#include "knockout.h"
#include "skinimage.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int CheckSize = 8;

qint64 Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}


}  // namespace

QImage CheckersTile()
{
    QImage tile(2 * CheckSize, 2 * CheckSize, QImage::Format_RGB32);
    tile.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter(&tile);
    painter.fillRect(0, 0, CheckSize, CheckSize, QColor(0xCC, 0xCC, 0xCC));
    painter.fillRect(CheckSize, CheckSize, CheckSize, CheckSize, QColor(0xCC, 0xCC, 0xCC));
    return tile;
}

QRect PreviewPlacement(const QRect& available, const QRect& beside, const QRect& keepClear, QSize size)
{
    size = size.boundedTo(available.size());
    if (beside.isEmpty())
        return QRect(available.topLeft() +
                         QPoint(available.width() - size.width(), available.height() - size.height()) / 2,
                     size);
    // Right, left, below and above the main window, lined up with its top or left edge.
    const QRect sides[] = {
        QRect(QPoint(beside.right() + 1, beside.top()), size),
        QRect(QPoint(beside.left() - size.width(), beside.top()), size),
        QRect(QPoint(beside.left(), beside.bottom() + 1), size),
        QRect(QPoint(beside.left(), beside.top() - size.height()), size),
    };
    QRect best;
    std::pair<qint64, qint64> bestCover(-1, -1);
    for (const QRect& side : sides) {
        const QRect place = FittedFrame(side, {available});
        // Whole beside it: pushed along the main window's edge only, never onto it.
        if (!place.intersects(beside))
            return place;
        const std::pair<qint64, qint64> cover(Area(place & keepClear), Area(place & beside));
        if (bestCover.first < 0 || cover < bestCover) {
            best = place;
            bestCover = cover;
        }
    }
    return best;
}

TToolbarView::TToolbarView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setAccessibleName(tr("Toolbar preview"));
    setAccessibleDescription(tr("Click or drag to pick the transparent color"));
}

void TToolbarView::SetPicture(const QImage& picture)
{
    const QSize before = picture_.size();
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    KnockOut();
    if (picture_.size() != before) {
        updateGeometry();
        adjustSize();
    }
}

void TToolbarView::SetTransparentColor(COLORREF color)
{
    if (color == transparent_)
        return;
    transparent_ = color;
    KnockOut();
}

// Only the pixels whose see-through state changes are repainted, so that a drag that
// picks a new colour at every move stays as quick at 4x as on the picture itself.
void TToolbarView::KnockOut()
{
    if (shown_.size() != picture_.size()) {
        shown_ = picture_.convertToFormat(QImage::Format_ARGB32);
        update();
    }
    QRegion changed;
    std::vector<QRgb> knockedOut(static_cast<std::size_t>(shown_.width()));
    for (int y = 0; y < shown_.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        KnockOutRow(source, shown_.width(), transparent_, knockedOut.data());
        auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
        int left = shown_.width(), right = -1;
        for (int x = 0; x < shown_.width(); ++x) {
            // A pixel that stays shows as the picture holds it, top byte and all.
            const QRgb pixel = knockedOut[x] == 0 ? 0 : source[x];
            if (line[x] == pixel)
                continue;
            line[x] = pixel;
            left = std::min(left, x);
            right = x;
        }
        if (right >= 0)
            changed += QRect(left * zoom_, y * zoom_, (right - left + 1) * zoom_, zoom_);
    }
    if (!changed.isEmpty())
        update(changed);
}

void TToolbarView::SetZoom(int zoom)
{
    zoom_ = zoom;
    updateGeometry();
    adjustSize();
    update();
}

void TToolbarView::SetBackground(Background background)
{
    background_ = background;
    update();
}

QSize TToolbarView::sizeHint() const
{
    return picture_.size() * zoom_;
}

void TToolbarView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    switch (background_) {
    case Background::Light:
        painter.fillRect(event->rect(), QColor(0xF4, 0xF4, 0xF4));
        break;
    case Background::Dark:
        painter.fillRect(event->rect(), QColor(0x20, 0x20, 0x20));
        break;
    case Background::Checkered:
        painter.drawTiledPixmap(event->rect(), QPixmap::fromImage(CheckersTile()), event->rect().topLeft());
        break;
    }
    // The picture's pixels under the area to paint, each drawn as a zoom × zoom square.
    const QRect area = event->rect();
    const QRect pixels = QRect(QPoint(area.left() / zoom_, area.top() / zoom_),
                               QPoint(area.right() / zoom_, area.bottom() / zoom_))
                             .intersected(shown_.rect());
    if (pixels.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(pixels.topLeft() * zoom_, pixels.size() * zoom_), shown_, pixels);
}

void TToolbarView::PickAt(QPointF at)
{
    const int x = static_cast<int>(std::floor(at.x() / zoom_));
    const int y = static_cast<int>(std::floor(at.y() / zoom_));
    if (picture_.valid(x, y))
        emit Picked(x, y);
}

void TToolbarView::mousePressEvent(QMouseEvent* event)
{
    PickAt(event->position());
}

void TToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position());
}

TToolbarPreview::TToolbarPreview(QWidget* parent)
    : QDialog(parent), view_(new TToolbarView), scroll_(new QScrollArea),
      backgrounds_(new QButtonGroup(this)), zooms_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ToolbarPreview"));
    setWindowTitle(tr("Toolbar Preview"));
    // Placed before the window manager frames it, by the main window's frame: the frame it
    // then has is checked once more.
    KeepOnScreen(*this);

    // The background and the zoom the user chose last, also in an earlier run.
    {
        const TEditorSettings settings;
        const int background = settings.Value(SettingKeys::PreviewBackground);
        if (background >= static_cast<int>(TToolbarView::Background::Light) &&
            background <= static_cast<int>(TToolbarView::Background::Checkered))
            view_->SetBackground(static_cast<TToolbarView::Background>(background));
        const int zoom = settings.Value(SettingKeys::PreviewZoom);
        if (zoom == 1 || zoom == 2 || zoom == 4)
            view_->SetZoom(zoom);
    }

    auto* controls = new QHBoxLayout;
    auto* backgroundLabel = new QLabel(tr("Background:"));
    controls->addWidget(backgroundLabel);
    const struct
    {
        const char* text;
        TToolbarView::Background background;
    } backgrounds[] = {{QT_TR_NOOP("&Light"), TToolbarView::Background::Light},
                       {QT_TR_NOOP("&Dark"), TToolbarView::Background::Dark},
                       {QT_TR_NOOP("&Checkered"), TToolbarView::Background::Checkered}};
    for (const auto& [text, background] : backgrounds) {
        auto* button = new QRadioButton(tr(text));
        backgrounds_->addButton(button, static_cast<int>(background));
        button->setChecked(background == view_->CurrentBackground());
        controls->addWidget(button);
    }
    controls->addSpacing(16);
    controls->addWidget(new QLabel(tr("Zoom:")));
    for (int zoom : {1, 2, 4}) {
        auto* button = new QRadioButton(QStringLiteral("&%1\u00D7").arg(zoom));
        button->setAccessibleName(tr("Zoom %n times", nullptr, zoom));
        zooms_->addButton(button, zoom);
        button->setChecked(zoom == view_->Zoom());
        controls->addWidget(button);
    }
    controls->addStretch();

    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* hint = new QLabel(tr("Click or drag on the toolbar to pick the transparent color."));
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(scroll_, 1);
    layout->addWidget(hint);

    connect(backgrounds_, &QButtonGroup::idClicked, this,
            [this](int id) {
                view_->SetBackground(static_cast<TToolbarView::Background>(id));
                TEditorSettings().SetValue(SettingKeys::PreviewBackground, id);
            });
    connect(zooms_, &QButtonGroup::idClicked, this, [this](int zoom) {
        view_->SetZoom(zoom);
        TEditorSettings().SetValue(SettingKeys::PreviewZoom, zoom);
        FitToView();
    });
    connect(view_, &TToolbarView::Picked, this, &TToolbarPreview::Picked);
}

void TToolbarPreview::KeepInSight(const QList<QWidget*>& controls)
{
    keepInSight_.clear();
    for (QWidget* control : controls)
        keepInSight_.append(control);
}

// The free part of the main window's screen (the preview's own before it has a main window).
QRect TToolbarPreview::Available() const
{
    const QWidget* main = parentWidget() ? parentWidget()->window() : this;
    const QScreen* screen = main->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window manager's frame around the preview. Until the window manager has framed it
// (before it first shows, and for a moment after) it has none, and the main window's
// frame stands for it.
QMargins TToolbarPreview::FrameMargins() const
{
    const auto margins = [](const QWidget* window) {
        const QRect frame = window->frameGeometry();
        const QRect inner = window->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(this);
    if (!own.isNull() || !parentWidget())
        return own;
    return margins(parentWidget()->window());
}

// Room for the whole toolbar at its zoom where the screen has it; scroll bars beyond, so
// that the window is never larger than the free part of the screen.
void TToolbarPreview::FitToView()
{
    const int frame = 2 * scroll_->frameWidth();
    const QSize whole = view_->sizeHint() + QSize(frame, frame);
    scroll_->setMinimumSize(whole);
    layout()->activate();
    const QRect available = Available();
    if (!available.isEmpty()) {
        // The most the scroll area may take: the free screen, less the window's frame and
        // the rest of the window.
        const QSize around = sizeHint().expandedTo(minimumSizeHint()) - whole;
        const QSize most = available.size().shrunkBy(FrameMargins()) - around;
        // A scroll bar, where one is needed, takes room across the other way.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        bool across = whole.width() > most.width();
        const bool down = whole.height() + (across ? bar : 0) > most.height();
        across = across || (down && whole.width() + bar > most.width());
        scroll_->setMinimumSize(std::max(0, std::min(whole.width() + (down ? bar : 0), most.width())),
                                std::max(0, std::min(whole.height() + (across ? bar : 0), most.height())));
        layout()->activate();
    }
    adjustSize();
    Place();
}

void TToolbarPreview::setVisible(bool visible)
{
    if (visible && !placed_) {
        adjustSize();
        Place();
    }
    QDialog::setVisible(visible);
}

// The window is placed by its inner geometry, which every window manager takes as it is
// asked; a position asked for the frame of a window not yet framed lands on its inner
// corner under some.
void TToolbarPreview::Place()
{
    const QRect available = Available();
    if (available.isEmpty())
        return;
    const QMargins margins = FrameMargins();
    if (placed_ && geometry().topLeft() != placedAt_)
        movedByUser_ = true;
    QRect frame = geometry().marginsAdded(margins);
    if (movedByUser_) {
        frame = FittedFrame(frame, {available});
    } else {
        QRect keepClear;
        for (const QPointer<QWidget>& control : keepInSight_)
            if (control)
                keepClear |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
        const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        frame = PreviewPlacement(available, main ? main->frameGeometry() : QRect(), keepClear, frame.size());
    }
    setGeometry(frame.marginsRemoved(margins));
    placedAt_ = geometry().topLeft();
    placed_ = true;
}

void TToolbarPreview::Show(const QImage& picture, QSize size, COLORREF transparent)
{
    if (picture.cacheKey() != pictureKey_ || view_->Shown().size() != size) {
        pictureKey_ = picture.cacheKey();
        // Through the skin's own picture, so that what shows is what a save stores.
        twSkinPicture toolbar;
        toolbar.SetSize(size.width(), size.height());
        CopyImageToSkinPicture(picture, toolbar);
        view_->SetPicture(SkinPictureToImage(toolbar));
        FitToView();
    }
    view_->SetTransparentColor(transparent);
}
