// The bar inside the main window that says the unsaved edits have no recovery copy, and
// why: a box would stop the user's typing and take the keys typed. It goes once a copy is
// whole again, or when the user closes it.
#pragma once

#include "widgets/windowbar.h"

class QMainWindow;
class QPushButton;
class TRecoveryCopies;

class TUnprotectedBar : public TWindowBar
{
    Q_OBJECT

public:
    TUnprotectedBar(TRecoveryCopies* copies, QWidget* parent = nullptr);
    // A bar over the window's central widget, which keeps its size while the bar is hidden.
    static TUnprotectedBar* AddTo(QMainWindow* window, TRecoveryCopies* copies);

    QPushButton* CloseButton() const { return close_; }

private:
    QPushButton* close_;
};
