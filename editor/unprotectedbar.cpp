/*
 * Shows a warning bar over the main window's content while recovery copies cannot be kept. Signals
 * of the copies object drive it: one fills in the text and shows the bar, the other hides it, as
 * does Close. AddTo wraps the window's present central widget, so that widget must be set first.
 */
#include "unprotectedbar.h"

#include "recoverycopies.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TUnprotectedBar::TUnprotectedBar(TRecoveryCopies* copies, QWidget* parent)
    : QFrame(parent), text_(new QLabel), close_(new QPushButton(tr("&Close")))
{
    setObjectName(QStringLiteral("UnprotectedBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    text_->setWordWrap(true);
    // As plain text, markup characters in a title or detail show as written, and the newline
    // between the two still breaks the line.
    text_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(icon);
    layout->addWidget(text_, 1);
    layout->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    connect(copies, &TRecoveryCopies::CopiesNotKept, this, [this](const QString& title, const QString& detail) {
        text_->setText(title + u'\n' + detail);
        setAccessibleName(title);
        show();
    });
    connect(copies, &TRecoveryCopies::CopiesKeptAgain, this, &QWidget::hide);
    hide();
}

TUnprotectedBar* TUnprotectedBar::AddTo(QMainWindow* window, TRecoveryCopies* copies)
{
    auto* bar = new TUnprotectedBar(copies);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Taking the widget out passes it on undeleted; setCentralWidget alone would delete the one it
    // replaces.
    layout->addWidget(window->takeCentralWidget());
    window->setCentralWidget(column);
    return bar;
}
