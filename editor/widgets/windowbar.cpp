/*
 * Builds a framed strip with a warning icon and a wrapping text, hidden from the start, and stacks
 * it above a main window's central widget. Place() needs that widget to be set already, since it
 * moves it into a new column under the bar.
 */
#include "widgets/windowbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>
#include <QVBoxLayout>

TWindowBar::TWindowBar(const QString& objectName, QWidget* parent)
    : QFrame(parent), text_(new QLabel), layout_(new QHBoxLayout(this))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->addWidget(icon);
    layout_->addWidget(text_, 1);
    hide();
}

void TWindowBar::Place(QMainWindow* window, TWindowBar* bar)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Taken out of the window first, so that setCentralWidget() finds no old widget to delete.
    layout->addWidget(window->takeCentralWidget());
    window->setCentralWidget(column);
}

void TWindowBar::AddButton(QWidget* button)
{
    layout_->addWidget(button);
}
