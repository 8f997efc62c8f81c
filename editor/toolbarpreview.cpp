/*
 * Shows a toolbar picture enlarged over a chosen background, with the pixels of the transparent
 * colour left out, and reports the picture pixel under a click or drag. TToolbarView keeps the
 * picture as given in picture_ and a see-through copy in shown_; KnockOut brings the copy up to
 * date whenever the picture or the colour changes. Painting uses the copy, while picking checks
 * against the original. TToolbarPreview is the dialog around the view: its buttons set background
 * and zoom, Show supplies picture and colour, and picks are passed on as its own signal.
 */
#include "toolbarpreview.h"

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
#include <algorithm>
#include <cmath>

namespace {

const int CheckSize = 8;

QImage Checkers()
{
    // Two squares each way, 16 × 16 pixels, is the smallest tile that repeats without a seam.
    QImage tile(2 * CheckSize, 2 * CheckSize, QImage::Format_RGB32);
    tile.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter(&tile);
    painter.fillRect(0, 0, CheckSize, CheckSize, QColor(0xCC, 0xCC, 0xCC));
    painter.fillRect(CheckSize, CheckSize, CheckSize, CheckSize, QColor(0xCC, 0xCC, 0xCC));
    return tile;
}

}  // namespace

TToolbarView::TToolbarView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole exposed
    // area with each background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setAccessibleName(tr("Toolbar preview"));
    setAccessibleDescription(tr("Click or drag to pick the transparent colour"));
}

void TToolbarView::SetPicture(const QImage& picture)
{
    const QSize before = picture_.size();
    // KnockOut reads the rows as QRgb and compares whole pixels, so the picture must be in a
    // 32-bit format.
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
    // A new size starts from a full copy and a full repaint. At the same size the old copy stays,
    // and the loop below finds the pixels that differ, whether the picture or the colour changed.
    if (shown_.size() != picture_.size()) {
        shown_ = picture_.convertToFormat(QImage::Format_ARGB32);
        update();
    }
    const QRgb knockedOut = RgbFromColorRef(transparent_);
    QRegion changed;
    for (int y = 0; y < shown_.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
        int left = shown_.width(), right = -1;
        for (int x = 0; x < shown_.width(); ++x) {
            // Zero is a fully transparent pixel. The others are taken from the source, which
            // brings back pixels knocked out for an earlier colour.
            const QRgb wanted = source[x] == knockedOut ? 0 : source[x];
            if (line[x] == wanted)
                continue;
            line[x] = wanted;
            left = std::min(left, x);
            right = x;
        }
        // Each row adds one rectangle from its first to its last changed pixel; right stays -1 in
        // a row without any. Changes at pixels 3 and 7 of row 5 at zoom 4 give x 12, y 20, width
        // 20, height 4.
        if (right >= 0)
            changed += QRect(left * zoom_, y * zoom_, (right - left + 1) * zoom_, zoom_);
    }
    if (!changed.isEmpty())
        update(changed);
}

void TToolbarView::SetZoom(int zoom)
{
    // The zoom must be at least 1, since painting and picking divide by it.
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
        // The offset ties the pattern to the widget's corner, so a partial repaint meets the
        // squares already there. An area starting at x 20 begins 4 pixels into the 16-pixel tile.
        painter.drawTiledPixmap(event->rect(), QPixmap::fromImage(Checkers()), event->rect().topLeft());
        break;
    }
    // The picture's pixels under the area to paint, each drawn as a zoom × zoom square.
    const QRect area = event->rect();
    // Rounding down to whole pixels covers those only partly exposed. At zoom 4, an area from x 6
    // to 13 needs pixels 1 to 3, drawn from 4 to 15.
    const QRect pixels = QRect(QPoint(area.left() / zoom_, area.top() / zoom_),
                               QPoint(area.right() / zoom_, area.bottom() / zoom_))
                             .intersected(shown_.rect());
    if (pixels.isEmpty())
        return;
    // Smoothing would blur the enlarged pixels into each other.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(pixels.topLeft() * zoom_, pixels.size() * zoom_), shown_, pixels);
}

void TToolbarView::PickAt(QPointF at)
{
    // A drag can leave the widget and give negative positions. At zoom 4, x -1 becomes -0.25,
    // which floor makes -1 and valid() rejects; a plain cast would make it 0 and pick the first
    // column.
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
    // The button's id is the enum value, which the idClicked handler below casts back.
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
        // Here the id is the zoom factor itself, handed straight to SetZoom.
        zooms_->addButton(button, zoom);
        button->setChecked(zoom == view_->Zoom());
        controls->addWidget(button);
    }
    controls->addStretch();

    // The view was created without a parent; the scroll area takes ownership of it here, as the
    // dialog does of the scroll area through the layout.
    scroll_->setWidget(view_);
    // The view keeps the size it gives itself from picture and zoom, instead of being stretched to
    // the scroll area.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* hint = new QLabel(tr("Click or drag on the toolbar to pick the transparent colour."));
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(scroll_, 1);
    layout->addWidget(hint);

    // idClicked answers the user's clicks only, so setting a button's check from code does not
    // reach these handlers.
    connect(backgrounds_, &QButtonGroup::idClicked, this,
            [this](int id) { view_->SetBackground(static_cast<TToolbarView::Background>(id)); });
    connect(zooms_, &QButtonGroup::idClicked, this, [this](int zoom) {
        view_->SetZoom(zoom);
        FitToView();
    });
    connect(view_, &TToolbarView::Picked, this, &TToolbarPreview::Picked);
}

// Room for the whole toolbar at its zoom where the screen has it; scroll bars beyond.
void TToolbarPreview::FitToView()
{
    const int frame = 2 * scroll_->frameWidth();
    QSize wanted = view_->sizeHint() + QSize(frame, frame);
    // On an available area of 1920 × 1040, nine tenths is 1728 × 936, and less 48 × 160 for the
    // rest of the dialog the view gets at most 1680 × 776.
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10 - QSize(48, 160));
    // The minimum size is what makes adjustSize() grow the dialog to fit.
    scroll_->setMinimumSize(wanted);
    adjustSize();
}

void TToolbarPreview::Show(const QImage& picture, QSize size, COLORREF transparent)
{
    // The cache key changes with the image's content, so repeated calls with the same picture skip
    // the conversion and the refit. The size is compared too, because one image can be shown at
    // another width and height.
    if (picture.cacheKey() != pictureKey_ || view_->Shown().size() != size) {
        pictureKey_ = picture.cacheKey();
        // Through the skin's own picture, so that what shows is what a save stores.
        twSkinPicture toolbar;
        toolbar.SetSize(size.width(), size.height());
        CopyImageToSkinPicture(picture, toolbar);
        view_->SetPicture(SkinPictureToImage(toolbar));
        FitToView();
    }
    // The colour is passed on at every call, even when the picture was kept; the view returns
    // early if it is the same.
    view_->SetTransparentColor(transparent);
}
