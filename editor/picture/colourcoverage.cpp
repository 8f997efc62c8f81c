/*
 * Counts the pixels that match the transparent colour and keeps a label showing the result.
 * Document signals lead to Update, which recounts, rewrites the label through Text when the
 * wording differs, and switches the warning colour on or off. The event filter picks that colour
 * again when the label's palette changes.
 */
#include "picture/colourcoverage.h"

#include "savedskin.h"
#include "document/skindocument.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QScopedValueRollback>

TColourCoverage::TColourCoverage(QLabel* label, const TSkinDocument* document)
    : QObject(label), label_(label), document_(document)
{
    // Text can return "<1 %", whose "<" must be shown as it is and not read as markup.
    label_->setTextFormat(Qt::PlainText);
    // A translation longer than the line goes on to a second rather than being cut.
    label_->setWordWrap(true);
    label_->installEventFilter(this);
    const auto touched = [this] {
        blank_ = false;
        Update();
    };
    connect(document, &TSkinDocument::PictureChanged, this, touched);
    connect(document, &TSkinDocument::TransparentColorChanged, this, touched);
    connect(document, &TSkinDocument::Loaded, this, [this] {
        blank_ = BlankSkin();
        Update();
    });
    blank_ = BlankSkin();
    // Changed has no listeners during construction, so the first text can only be read from the
    // label.
    Update();
}

QString TColourCoverage::Text(int count)
{
    if (count <= 0)
        return tr("does not occur in the picture: nothing will be see-through");
    // No-break spaces before "pixels" and "%", so that a wrapped line never starts with
    // either.
    if (count == 1)
        return tr("1\u00A0pixel, <1\u00A0%");
    // Rounds to the nearest percent by adding half the divisor: of 27720 pixels, 138 give 0 and
    // 139 give 1, while 27582 already give 100.
    const int percent = (count * 100 + SavedPicturePixels / 2) / SavedPicturePixels;
    if (percent == 0)
        return tr("%Ln\u00A0pixels, <1\u00A0%", nullptr, count);
    if (percent == 100 && count < SavedPicturePixels)
        return tr("%Ln\u00A0pixels, >99\u00A0%", nullptr, count);
    return tr("%Ln\u00A0pixels, %1\u00A0%", nullptr, count).arg(QLocale().toString(percent));
}

bool TColourCoverage::eventFilter(QObject*, QEvent* event)
{
    // Another palette (a dark theme taken on) asks for another red.
    if (event->type() == QEvent::PaletteChange && warning_ && !colouring_)
        ShowWarningColour();
    return false;
}

bool TColourCoverage::BlankSkin() const
{
    return document_->SkinFileName().isEmpty() && document_->HoldsBlankPicture();
}

void TColourCoverage::Update()
{
    const int count = TransparentPixelCount(document_->Picture(), document_->TransparentColor());
    const bool quiet = count == 0 && blank_;
    const QString text = quiet ? QString() : Text(count);
    if (label_->text() != text) {
        label_->setText(text);
        emit Changed(text);
    }
    // The palette is touched only when the warning starts or ends.
    if (warning_ == (count == 0 && !quiet))
        return;
    warning_ = count == 0 && !quiet;
    if (warning_) {
        ShowWarningColour();
    } else {
        const QScopedValueRollback<bool> colouring(colouring_, true);
        label_->setPalette(QPalette());  // the window's own text colour again
    }
}

void TColourCoverage::ShowWarningColour()
{
    // setPalette sends PaletteChange to the event filter before it returns; the flag keeps that
    // from re-entering here.
    const QScopedValueRollback<bool> colouring(colouring_, true);
    const QColor background = label_->palette().color(QPalette::Window);
    const QColor red = background.lightnessF() >= 0.5 ? QColor(0xB0, 0x00, 0x00) : QColor(0xFF, 0x9C, 0x9C);
    // Only WindowText is set, so the background read above still follows the theme.
    QPalette palette;
    palette.setColor(QPalette::WindowText, red);
    label_->setPalette(palette);
}
