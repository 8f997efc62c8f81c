// A bar inside the main window, over its central widget: a warning icon, a text that wraps,
// and the bar's own buttons. Hidden until it has something to say; the window keeps its
// size while it is hidden.
#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QMainWindow;

class TWindowBar : public QFrame
{
    Q_OBJECT

public:
    QLabel* Text() const { return text_; }

protected:
    explicit TWindowBar(const QString& objectName, QWidget* parent = nullptr);
    // Puts `bar` over the window's central widget.
    static void Place(QMainWindow* window, TWindowBar* bar);
    void AddButton(QWidget* button);

    QLabel* text_;

private:
    QHBoxLayout* layout_;
};
