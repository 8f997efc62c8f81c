#include "fields/unicodefields.h"

#include "skinimage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// The limit as a validator sees it: a user's edit may grow the text up to the limit, or
// up to the length it had, whichever is more. What goes over is cut from the end of the
// inserted part (the cursor stands right after it), never between the two halves of a
// surrogate pair. QLineEdit's own maxLength would also cut the texts the program sets.
class TTypingLimit : public QValidator
{
public:
    explicit TTypingLimit(QLineEdit* edit) : QValidator(edit)
    {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { acceptedLength_ = static_cast<int>(text.size()); });
    }

    int limit = std::numeric_limits<int>::max();
    bool programSetting = false;

    State validate(QString& input, int& pos) const override
    {
        if (programSetting)
            return Acceptable;
        const int allowed = std::max(limit, acceptedLength_);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess <= 0)
            return Acceptable;
        if (excess > pos)
            return Invalid;
        int cut = pos - excess;
        if (cut > 0 && input.at(cut - 1).isHighSurrogate() && input.at(cut).isLowSurrogate())
            --cut;
        input.remove(cut, pos - cut);
        pos = cut;
        return Acceptable;
    }

private:
    int acceptedLength_ = 0;
};

TTntEdit::TTntEdit(QWidget* parent) : QLineEdit(parent), limit_(new TTypingLimit(this))
{
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    setValidator(limit_);
}

int TTntEdit::TypingLimit() const
{
    return limit_->limit;
}

void TTntEdit::SetTypingLimit(int limit)
{
    limit_->limit = limit;
}

void TTntEdit::SetSkinText(const QString& text)
{
    if (text == QLineEdit::text())
        return;
    limit_->programSetting = true;
    setText(text);
    limit_->programSetting = false;
}

namespace {

const qsizetype LongTextLength = 16384;
// A text longer than this shows its first HeadLength characters until the user reaches
// into the field: laying out one paragraph of millions of characters takes seconds.
const qsizetype VeryLongTextLength = 65536;
const qsizetype HeadLength = 4096;

// The line break that ends a paragraph, kept as the paragraph's user state. A paragraph
// the user made by typing has the document's default state, -1, which is stored as CR LF.
enum LineBreak : int { TypedBreak = -1, CrLf = 0, Lf, Cr, LineSeparator, ParagraphSeparator };

QStringView LineBreakText(int lineBreak)
{
    switch (lineBreak) {
    case Lf:
        return u"\n";
    case Cr:
        return u"\r";
    case LineSeparator:
        return u"\u2028";
    case ParagraphSeparator:
        return u"\u2029";
    default:
        return u"\r\n";
    }
}

bool IsLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Length in stored characters of a paragraph's text; a line break typed inside it
// (Shift+Enter) is stored as CR LF.
int StoredLengthOf(QStringView text)
{
    int length = static_cast<int>(text.size());
    for (QChar c : text)
        if (IsLineBreak(c))
            ++length;
    return length;
}

void AppendStored(QString& out, QStringView text)
{
    // Whole runs at a time: a skin's comments can be millions of characters long.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i]))
            continue;
        out += text.mid(start, i - start);
        out += QStringLiteral("\r\n");
        start = i + 1;
    }
    out += text.mid(start);
}

}  // namespace

// The memo's frame, drawn by a child that lies over the text area (the memo itself draws
// none). At a fractional scale (1.25, 1.5, 1.75) a widget's area is rounded to whole device
// pixels: the frame that the style draws along the memo's edge can fall in a row of device
// pixels just outside that area, and the text area, rounded outwards, can paint its
// background over the frame's last row. Which of the four lines goes depends on where the
// memo stands in the window. So at such a scale the frame is drawn as the style draws it
// at one device pixel a pixel, stretched over the device pixels wholly inside the memo,
// and drawn after the text area.
class TMemoFrame : public QWidget
{
public:
    explicit TMemoFrame(TTntMemo* memo) : QWidget(memo), memo_(memo)
    {
        setObjectName(QStringLiteral("MemoFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const QRectF exact = toDevice.mapRect(QRectF(rect()));
        const bool whole = exact == QRectF(exact.toRect());
        if (whole || toDevice.type() > QTransform::TxScale) {
            memo_->drawFrame(&painter);
            return;
        }
        const QRect inside(QPoint(int(std::ceil(exact.left())), int(std::ceil(exact.top()))),
                           QPoint(int(std::floor(exact.right())) - 1, int(std::floor(exact.bottom())) - 1));
        if (inside.isEmpty())
            return;
        QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        {
            QPainter onFrame(&frame);
            memo_->drawFrame(&onFrame);
        }
        QImage stretched = frame.scaled(inside.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Only the frame's band: what lies inside it is the text area's.
        const int band = int(std::ceil(memo_->frameWidth() * toDevice.m22()));
        {
            QPainter clear(&stretched);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(stretched.rect().adjusted(band, band, -band, -band), Qt::transparent);
        }
        painter.setWorldTransform(toDevice.inverted());
        painter.drawImage(inside.topLeft(), stretched);
    }

private:
    TTntMemo* memo_;
};

TTntMemo::TTntMemo(QWidget* parent) : QPlainTextEdit(parent), frameOnTop_(new TMemoFrame(this))
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::contentsChange, this, &TTntMemo::KeepLineBreaks);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_)
            heldText_.reset();
    });
}

// An edit leaves the paragraph where it began with the line break of the last paragraph
// it touched; that break belongs after the edit's last paragraph, and every paragraph
// the edit made before it ends in a typed line break.
void TTntMemo::KeepLineBreaks(int position, int, int added)
{
    if (settingText_)
        return;
    QTextBlock first = document()->findBlock(position);
    QTextBlock last = document()->findBlock(position + added);
    if (!first.isValid() || !last.isValid() || first == last)
        return;
    last.setUserState(first.userState());
    first.setUserState(TypedBreak);
}

QString TTntMemo::DisplayedSkinText() const
{
    QString text;
    text.reserve(document()->characterCount() + 16);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        AppendStored(text, block.text());
        if (block.next().isValid())
            text += LineBreakText(block.userState());
    }
    return text;
}

QString TTntMemo::SkinText() const
{
    if (pendingText_)
        return *pendingText_;
    return heldText_ ? *heldText_ : DisplayedSkinText();
}

void TTntMemo::SetSkinText(const QString& text)
{
    if (text == SkinText())
        return;
    // A long text is laid out in one piece, and a hidden field lays it out again once it
    // has its final size; so it waits until the field is shown or edited. A very long one
    // waits longer: the field shows only its beginning until the user reaches into it.
    if (text.size() > VeryLongTextLength && isVisible()) {
        pendingText_ = text;
        ShowPendingHead();
        emit textChanged();
        return;
    }
    if (text.size() > LongTextLength && !isVisible()) {
        pendingText_ = text;
        headShown_ = false;
        emit textChanged();
        return;
    }
    pendingText_.reset();
    headShown_ = false;
    ShowText(text, text.size());
}

void TTntMemo::ShowPendingText()
{
    if (!pendingText_)
        return;
    const QString text = *std::exchange(pendingText_, std::nullopt);
    headShown_ = false;
    // The change was announced when the text was set.
    const QSignalBlocker quiet(this);
    ShowText(text, text.size());
}

void TTntMemo::ShowPendingHead()
{
    // Where the cut falls never shows: a beginning that ends within sight is replaced by
    // the whole text before it paints.
    const QString& text = *pendingText_;
    const QSignalBlocker quiet(this);
    ShowText(text.left(HeadLength), text.size());
    heldText_.reset();
    headShown_ = true;
}

// Whether the beginning shown reaches below the field's bottom edge, its last line (which
// the cut may have shortened) out of sight.
bool TTntMemo::HeadFillsField()
{
    const QTextBlock last = document()->lastBlock();
    const QRectF box = blockBoundingGeometry(last).translated(contentOffset());
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() == 0)
        return false;
    return box.top() + layout->lineAt(layout->lineCount() - 1).y() >= viewport()->height();
}

void TTntMemo::showEvent(QShowEvent* event)
{
    if (pendingText_ && pendingText_->size() > VeryLongTextLength && !QAccessible::isActive())
        ShowPendingHead();
    else
        ShowPendingText();
    QPlainTextEdit::showEvent(event);
}

bool TTntMemo::viewportEvent(QEvent* event)
{
    // A screen reader reads the whole text, and a field grown taller than the beginning
    // shows more of it.
    if (headShown_ && event->type() == QEvent::Paint && (QAccessible::isActive() || !HeadFillsField()))
        ShowPendingText();
    return QPlainTextEdit::viewportEvent(event);
}

// Whatever lets the user see or touch more than the beginning puts the whole text in.
void TTntMemo::focusInEvent(QFocusEvent* event)
{
    ShowPendingText();
    QPlainTextEdit::focusInEvent(event);
}

void TTntMemo::mousePressEvent(QMouseEvent* event)
{
    ShowPendingText();
    QPlainTextEdit::mousePressEvent(event);
}

void TTntMemo::wheelEvent(QWheelEvent* event)
{
    ShowPendingText();
    QPlainTextEdit::wheelEvent(event);
}

void TTntMemo::contextMenuEvent(QContextMenuEvent* event)
{
    ShowPendingText();
    QPlainTextEdit::contextMenuEvent(event);
}

void TTntMemo::dragEnterEvent(QDragEnterEvent* event)
{
    ShowPendingText();
    QPlainTextEdit::dragEnterEvent(event);
}

bool TTntMemo::event(QEvent* event)
{
    // The frame is frameOnTop_'s to draw; the scroll area's corner never shows.
    if (event->type() == QEvent::Paint)
        return true;
    return QPlainTextEdit::event(event);
}

void TTntMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    frameOnTop_->setGeometry(rect());
    frameOnTop_->raise();
}

void TTntMemo::ShowText(const QString& text, qsizetype fullLength)
{
    // Each line break becomes a paragraph end, its kind remembered with the paragraph.
    QString plain;
    plain.reserve(text.size());
    std::vector<int> breaks;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int lineBreak = TypedBreak;
        qsizetype length = 1;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            lineBreak = CrLf;
            length = 2;
        } else if (c == u'\r') {
            lineBreak = Cr;
        } else if (c == u'\n') {
            lineBreak = Lf;
        } else if (c == QChar::LineSeparator) {
            lineBreak = LineSeparator;
        } else if (c == QChar::ParagraphSeparator) {
            lineBreak = ParagraphSeparator;
        }
        if (lineBreak == TypedBreak)
            continue;
        plain += QStringView(text).mid(start, i - start);
        plain += u'\n';
        breaks.push_back(lineBreak);
        i += length - 1;
        start = i + 1;
    }
    plain += QStringView(text).mid(start);
    // Wrapping at word boundaries takes time that grows with the square of a word's
    // length; a skin's comments can hold millions of characters without a blank.
    setWordWrapMode(fullLength > LongTextLength ? QTextOption::WrapAnywhere
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    settingText_ = true;
    setPlainText(plain);
    QTextBlock block = document()->begin();
    for (int lineBreak : breaks) {
        if (!block.isValid())
            break;
        block.setUserState(lineBreak);
        block = block.next();
    }
    settingText_ = false;
    // The document turns some other characters into its own paragraph ends and cannot
    // give them back as they came; such a text is kept as it is until the user edits it.
    if (DisplayedSkinText() != text)
        heldText_ = text;
    else
        heldText_.reset();
}

int TTntMemo::StoredLength() const
{
    if (pendingText_)
        return static_cast<int>(pendingText_->size());
    int length = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        length += StoredLengthOf(block.text());
        if (block.next().isValid())
            length += static_cast<int>(LineBreakText(block.userState()).size());
    }
    return length;
}

QString TTntMemo::FittingPart(const QString& text) const
{
    const int current = StoredLength();
    const QTextCursor cursor = textCursor();
    // Each paragraph end in the selection is stored as its own kind of line break.
    int selected = 0;
    QTextBlock block = document()->findBlock(cursor.selectionStart());
    for (QChar c : cursor.selectedText()) {
        if (c == QChar::ParagraphSeparator) {
            selected += static_cast<int>(LineBreakText(block.userState()).size());
            block = block.next();
        } else {
            selected += IsLineBreak(c) ? 2 : 1;
        }
    }
    const int room = std::max(typingLimit_, current) - (current - selected);
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        qsizetype units = 1;
        int cost = 1;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            units = 2;
            cost = 2;
        } else if (c == u'\r' || c == u'\n' || IsLineBreak(c)) {
            cost = 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            cost = 2;
        }
        if (used + cost > room)
            break;
        used += cost;
        i += units;
    }
    return text.left(i);
}

// The text a key press would type, as the text control decides it; empty for a key
// that types nothing (shortcuts, movement, deletion).
static QString TypedText(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator))
        return QStringLiteral("\n");
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return text;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
        (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return text;
    return {};
}

void TTntMemo::keyPressEvent(QKeyEvent* event)
{
    ShowPendingText();
    const QString typed = TypedText(event);
    if (!typed.isEmpty() && FittingPart(typed).size() < typed.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TTntMemo::insertFromMimeData(const QMimeData* source)
{
    ShowPendingText();
    if (!source || !source->hasText())
        return;
    const QString text = FittingPart(source->text());
    if (text.isEmpty() && !textCursor().hasSelection())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TTntMemo::inputMethodEvent(QInputMethodEvent* event)
{
    ShowPendingText();
    const QString fitting = FittingPart(event->commitString());
    if (fitting.size() == event->commitString().size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

namespace {

// The image as a screen reader sees it: a graphic, focusable when it has the keyboard
// cursor, whose description says where the cross-hair is.
class TTntImageAccessible : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit TTntImageAccessible(TTntImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return Image()->SpokenDescription();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return Image()->size(); }
    QPoint imagePosition() const override { return Image()->mapToGlobal(QPoint(0, 0)); }

private:
    TTntImage* Image() const { return static_cast<TTntImage*>(widget()); }
};

QAccessibleInterface* ImageAccessibility(const QString& key, QObject* object)
{
    if (key == QLatin1String("TTntImage") && object && object->isWidgetType())
        return new TTntImageAccessible(static_cast<TTntImage*>(object));
    return nullptr;
}

}  // namespace

TTntImage::TTntImage(QWidget* parent) : QWidget(parent)
{
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(ImageAccessibility);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
    // Every pixel is painted: the picture, and white where it does not reach.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTntImage::SetKeyboardCursor(bool on)
{
    if (on == keyboardCursor_)
        return;
    keyboardCursor_ = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    if (!on && hasFocus())
        clearFocus();
    update();
}

QPoint TTntImage::Inside(QPoint pixel) const
{
    return QPoint(std::clamp(pixel.x(), 0, std::max(0, width() - 1)),
                  std::clamp(pixel.y(), 0, std::max(0, height() - 1)));
}

void TTntImage::SetCrossHair(QPoint pixel)
{
    const QPoint kept = Inside(pixel);
    if (kept == crossHair_)
        return;
    crossHair_ = kept;
    if (keyboardCursor_ && hasFocus())
        update();
    emit CrossHairMoved(crossHair_);
    TellDescriptionChanged();
}

QString TTntImage::SpokenDescription() const
{
    QStringList parts;
    if (!accessibleDescription().isEmpty())
        parts << accessibleDescription();
    if (keyboardCursor_) {
        const QPoint at = CrossHair();
        const COLORREF color = Pixel(at.x(), at.y());
        if (color == InvalidColor)
            parts << tr("Cross-hair at %1, %2, where the picture has no pixel.").arg(at.x()).arg(at.y());
        else
            parts << tr("Cross-hair at %1, %2, color %3.")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(QString::fromLatin1(ColorRefToText(color)));
        parts << tr("The arrow keys move the cross-hair, with Shift ten pixels; Space or Enter picks its color.");
    }
    return parts.join(u'\n');
}

void TTntImage::TellDescriptionChanged()
{
    if (!keyboardCursor_ || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TTntImage::PictureChanged(const QRect& area)
{
    update(area.intersected(rect()));
    emit Changed();
    // The colour under the cross-hair may be another now.
    TellDescriptionChanged();
}

void TTntImage::SetPicture(const QImage& picture)
{
    const QRect old = picture_.rect();
    picture_ = picture;
    PictureChanged(old.united(picture_.rect()));
}

void TTntImage::DrawPicture(const QImage& image)
{
    if (picture_.isNull()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
    } else if (picture_.format() != QImage::Format_RGB32) {
        // Drawn in full colour, so that a skin's colours are not fitted to a palette.
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
    }
    {
        QPainter painter(&picture_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    PictureChanged(image.rect().intersected(picture_.rect()));
}

void TTntImage::FillPicture(COLORREF color)
{
    const QRgb rgb = RgbFromColorRef(color);
    if (!picture_.isNull() && picture_.size() == size() && picture_.format() == QImage::Format_RGB32 &&
        picture_.pixel(0, 0) == rgb)
        return;
    if (picture_.size() != size() || picture_.format() != QImage::Format_RGB32)
        picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(rgb);
    PictureChanged(rect());
}

COLORREF TTntImage::Pixel(int x, int y) const
{
    if (!picture_.valid(x, y))
        return InvalidColor;
    return ColorRefFromRgb(picture_.pixel(x, y));
}

void TTntImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Where a smaller picture does not reach, a skin takes white: show that.
    if (picture_.width() < width() || picture_.height() < height()) {
        const QRegion uncovered = QRegion(rect()).subtracted(QRegion(picture_.rect()));
        for (const QRect& part : uncovered)
            painter.fillRect(part, Qt::white);
    }
    if (picture_.isNull())
        return;
    if (picture_.hasAlphaChannel()) {
        // Shown opaque, as the pixel read sees it.
        QImage opaque = picture_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < opaque.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            for (int x = 0; x < opaque.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        painter.drawImage(0, 0, opaque);
    } else {
        painter.drawImage(0, 0, picture_);
    }
    if (keyboardCursor_ && hasFocus())
        DrawCrossHair(painter);
}

// Lines through the cross-hair's pixel along the whole control and a box around it, all
// in runs of two black and two white pixels, seen on any picture; the pixel itself and
// its nearest neighbours stay uncovered.
void TTntImage::DrawCrossHair(QPainter& painter) const
{
    const int x = CrossHair().x();
    const int y = CrossHair().y();
    const auto dashedRow = [&](int from, int to, int row) {
        for (int i = from; i <= to; ++i)
            painter.fillRect(i, row, 1, 1, (i / 2) % 2 ? Qt::black : Qt::white);
    };
    const auto dashedColumn = [&](int from, int to, int column) {
        for (int i = from; i <= to; ++i)
            painter.fillRect(column, i, 1, 1, (i / 2) % 2 ? Qt::black : Qt::white);
    };
    const int gap = 3;  // the box's distance from the pixel
    dashedRow(0, x - gap - 1, y);
    dashedRow(x + gap + 1, width() - 1, y);
    dashedColumn(0, y - gap - 1, x);
    dashedColumn(y + gap + 1, height() - 1, x);
    dashedRow(x - gap, x + gap, y - gap);
    dashedRow(x - gap, x + gap, y + gap);
    dashedColumn(y - gap + 1, y + gap - 1, x - gap);
    dashedColumn(y - gap + 1, y + gap - 1, x + gap);
}

namespace {

int PixelCoordinate(qreal value)
{
    return static_cast<int>(std::floor(value));
}

}  // namespace

void TTntImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    emit MouseDown(event->button(), event->buttons(), event->modifiers(),
                   PixelCoordinate(event->position().x()), PixelCoordinate(event->position().y()));
}

void TTntImage::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event->buttons(), event->modifiers(), PixelCoordinate(event->position().x()),
                   PixelCoordinate(event->position().y()));
}

void TTntImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    const bool click = leftPressed_ && inside;
    leftPressed_ = false;
    emit MouseUp();
    if (click)
        emit Click();
}

void TTntImage::keyPressEvent(QKeyEvent* event)
{
    if (!keyboardCursor_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int step = modifiers == Qt::NoModifier ? 1 : modifiers == Qt::ShiftModifier ? 10 : 0;
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        move = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        move = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        move = QPoint(0, step);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier) {
            event->accept();
            emit KeyPick(CrossHair().x(), CrossHair().y());
            return;
        }
        break;
    default:
        break;
    }
    if (step == 0 || move.isNull()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    SetCrossHair(CrossHair() + move);
}

void TTntImage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (keyboardCursor_)
        update();
}

void TTntImage::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (keyboardCursor_)
        update();
}

void TTntImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cross-hair stays on a pixel of the control.
    SetCrossHair(crossHair_);
}
