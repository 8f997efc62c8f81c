// The main window's own controls: text fields that keep a skin's texts exactly, and the
// image that holds the window's picture.
#pragma once

#include "colorref.h"

#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QPlainTextEdit>
#include <QWidget>
#include <optional>

class TMemoFrame;
class TTypingLimit;

// A single-line field whose length limit holds for typing, pasting and dropping only:
// a longer text set by the program is kept whole, and a cut never splits a surrogate pair.
class TTntEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TTntEdit(QWidget* parent = nullptr);

    int TypingLimit() const;
    void SetTypingLimit(int limit);

    // Sets the text only when it differs, so that the change signal means a change.
    void SetSkinText(const QString& text);
    QString SkinText() const { return text(); }

private:
    TTypingLimit* limit_;
};

// The comments field. Its text is kept with the line breaks a skin carries: each line
// break read from a skin (CR LF, LF, CR, U+2028 or U+2029) stays as it was while the user
// edits elsewhere, and a line break the user types becomes "\r\n". The typing limit counts
// a typed line break as two characters.
class TTntMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TTntMemo(QWidget* parent = nullptr);

    int TypingLimit() const { return typingLimit_; }
    void SetTypingLimit(int limit) { typingLimit_ = limit; }

    void SetSkinText(const QString& text);
    QString SkinText() const;
    // The length of SkinText() as the user's edits would store it.
    int StoredLength() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TMemoFrame;
    // Fills the document from `text`, wrapped as a text of `fullLength` characters is.
    void ShowText(const QString& text, qsizetype fullLength);
    void ShowPendingText();
    // Puts only the beginning of a very long pending text in the document, enough to fill
    // the field; the rest waits until the user reaches into the field.
    void ShowPendingHead();
    bool HeadFillsField();
    QString DisplayedSkinText() const;
    // The part of `text` that fits when it replaces the selection.
    QString FittingPart(const QString& text) const;
    // Keeps each paragraph's line break with the text that came before it in the skin.
    void KeepLineBreaks(int position, int removed, int added);

    TMemoFrame* frameOnTop_;
    int typingLimit_ = 0;
    bool settingText_ = false;
    std::optional<QString> heldText_;     // a skin's text that the document cannot hold exactly
    // A long text set while hidden, shown with the field; or a very long one of which the
    // field shows only the beginning (headShown_) until the user reaches into it.
    std::optional<QString> pendingText_;
    bool headShown_ = false;              // the document holds only the beginning of pendingText_
};

// An image control: shows its picture from the top-left corner, unscaled and opaque,
// clipped to the control; where a smaller picture does not reach, it shows white, as a
// skin saved from it holds there. To a screen reader it is a graphic.
class TTntImage : public QWidget
{
    Q_OBJECT

public:
    explicit TTntImage(QWidget* parent = nullptr);

    // The picture by keyboard: the control takes the focus by Tab (a click leaves the focus
    // where it is) and, while it has it, shows a cross-hair over one pixel. The arrow keys
    // move it a pixel, ten with Shift, never out of the control; Space or Enter asks for a
    // pick there. Off at first.
    void SetKeyboardCursor(bool on);
    bool HasKeyboardCursor() const { return keyboardCursor_; }
    // The pixel under the cross-hair, in the control's pixels; it starts at the top-left.
    QPoint CrossHair() const { return Inside(crossHair_); }
    void SetCrossHair(QPoint pixel);
    // What a screen reader says of the control beside its name: the description it was
    // given and, with the keyboard cursor, where the cross-hair is and the colour there.
    QString SpokenDescription() const;

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // Draws `image` opaquely at (0, 0) onto the picture, which keeps its size.
    void DrawPicture(const QImage& image);
    // Makes the picture the control's size, filled with `color`.
    void FillPicture(COLORREF color);

    // The colour at (x, y) of the picture, or InvalidColor outside it.
    COLORREF Pixel(int x, int y) const;

signals:
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                   int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    // The left button was let go, wherever it was pressed.
    void MouseUp();
    // A left-button press and release, both on the control.
    void Click();
    // The picture was replaced or drawn on.
    void Changed();
    // Space or Enter with the keyboard cursor: pick at the cross-hair's pixel.
    void KeyPick(int x, int y);
    void CrossHairMoved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PictureChanged(const QRect& area);
    void DrawCrossHair(QPainter& painter) const;
    // The nearest pixel of the control to `pixel`.
    QPoint Inside(QPoint pixel) const;
    void TellDescriptionChanged();

    QImage picture_;
    bool leftPressed_ = false;
    bool keyboardCursor_ = false;
    QPoint crossHair_;
};
