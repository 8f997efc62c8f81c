/*
 * Builds a framed strip that starts hidden and shows itself when a caller reports a file as
 * changed or removed. Both reports set the text, decide whether the reload button is on offer, and
 * then show the strip. Either button hides it again; reading the file is left to whoever is
 * connected to the Reload signal.
 */
#include "changedondiskbar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TChangedOnDiskBar::TChangedOnDiskBar(QWidget* parent)
    : QFrame(parent), text_(new QLabel), reload_(new QPushButton(tr("&Reload"))),
      ignore_(new QPushButton(tr("&Ignore")))
{
    setObjectName(QStringLiteral("ChangedOnDiskBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAccessibleName(tr("The skin file was changed on disk"));
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    text_->setWordWrap(true);
    // A path can hold characters such as & or <, which must not be read as markup.
    text_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // The widgets were made without a parent; the layout hands them to this bar, which then owns
    // them.
    layout->addWidget(icon);
    layout->addWidget(text_, 1);
    layout->addWidget(reload_);
    layout->addWidget(ignore_);
    connect(reload_, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so a slot that shows the bar again has the last word.
        hide();
        emit Reload();
    });
    connect(ignore_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void TChangedOnDiskBar::ShowChanged(const QString& path, bool unsavedChanges)
{
    const QString file = QDir::toNativeSeparators(path);
    text_->setText(unsavedChanges ? tr("%1 was changed by another program. Reload drops your unsaved changes.")
                                        .arg(file)
                                  : tr("%1 was changed by another program.").arg(file));
    // An earlier ShowRemoved may have hidden the button.
    reload_->show();
    show();
}

void TChangedOnDiskBar::ShowRemoved(const QString& path)
{
    text_->setText(tr("%1 was deleted or moved away. Save writes it anew.").arg(QDir::toNativeSeparators(path)));
    reload_->hide();
    show();
}
