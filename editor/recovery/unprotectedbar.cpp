/*
 * Shows the warning that copies are not being kept, and hides it when they are kept again or the
 * user closes it.
 */
#include "recovery/unprotectedbar.h"

#include "recovery/recoverycopies.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

TUnprotectedBar::TUnprotectedBar(TRecoveryCopies* copies, QWidget* parent)
    : TWindowBar(QStringLiteral("UnprotectedBar"), parent), close_(new QPushButton(tr("&Close")))
{
    AddButton(close_);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    // Each new failure replaces the text and shows the bar again, even after the user closed it.
    // With `this` as context, the connection ends with the bar.
    connect(copies, &TRecoveryCopies::CopiesNotKept, this, [this](const QString& title, const QString& detail) {
        text_->setText(title + u'\n' + detail);
        setAccessibleName(title);
        show();
    });
    connect(copies, &TRecoveryCopies::CopiesKeptAgain, this, &QWidget::hide);
}

TUnprotectedBar* TUnprotectedBar::AddTo(QMainWindow* window, TRecoveryCopies* copies)
{
    auto* bar = new TUnprotectedBar(copies);
    Place(window, bar);
    return bar;
}
