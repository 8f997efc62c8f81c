/*
 * Keeps one label in step with the document's picture: a picture change or a skin load rewrites it
 * from the picture's size, as a note with a link or as nothing. A reload offer takes over the same
 * label, so the next such signal wipes it. The name in the clicked link decides which of the two
 * click signals goes out.
 */
#include "picture/picturesizenote.h"

#include "document/skindocument.h"

#include <QCoreApplication>
#include <QLabel>

// The label is the parent, so this object is deleted along with it.
TPictureSizeNote::TPictureSizeNote(QLabel* label, const TSkinDocument* document)
    : QObject(label), label_(label), document_(document)
{
    connect(document, &TSkinDocument::PictureChanged, this, &TPictureSizeNote::Update);
    connect(document, &TSkinDocument::Loaded, this, &TPictureSizeNote::Update);
    connect(label, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String("place"))
            emit PlaceClicked();
        else
            emit ReloadClicked();
    });
    Update();
}

QString TPictureSizeNote::Text(QSize size)
{
    if (size == QSize(SavedPictureWidth, SavedPictureHeight))
        return QString();
    // Both sides must reach: 400 × 60 is wide enough but too low, so it gets the text that
    // mentions white.
    const bool larger = size.width() >= SavedPictureWidth && size.height() >= SavedPictureHeight;
    // No-break spaces around the "×" and before "pixels", so that no size is broken
    // across two lines.
    const char* const text =
        larger ? QT_TRANSLATE_NOOP("TPictureSizeNote",
                                   "The picture is %1\u00A0\u00D7\u00A0%2\u00A0pixels. The toolbar "
                                   "uses its top-left %3\u00A0\u00D7\u00A0%4.")
               : QT_TRANSLATE_NOOP("TPictureSizeNote",
                                   "The picture is %1\u00A0\u00D7\u00A0%2\u00A0pixels. The toolbar "
                                   "uses its top-left %3\u00A0\u00D7\u00A0%4, white where the "
                                   "picture does not reach.");
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of %1 to
    // %4.
    return QCoreApplication::translate("TPictureSizeNote", text)
        .arg(size.width())
        .arg(size.height())
        .arg(SavedPictureWidth)
        .arg(SavedPictureHeight);
}

QString TPictureSizeNote::PlaceText()
{
    return tr("Choose the part...");
}

void TPictureSizeNote::OfferReload(const QString& fileName)
{
    label_->setTextFormat(Qt::RichText);
    // Escaped because the label reads rich text: a file name with "<" or "&" would otherwise be
    // taken as markup.
    label_->setText(tr("%1 has changed on disk.").arg(fileName).toHtmlEscaped() +
                    QStringLiteral(" <a href=\"reload\">%1</a>").arg(tr("Reload the picture").toHtmlEscaped()));
}

void TPictureSizeNote::Update()
{
    const QString text = Text(document_->Picture().size());
    if (text.isEmpty()) {
        label_->setTextFormat(Qt::PlainText);
        label_->clear();
        return;
    }
    label_->setTextFormat(Qt::RichText);
    label_->setText(text.toHtmlEscaped() +
                    QStringLiteral(" <a href=\"place\">%1</a>").arg(PlaceText().toHtmlEscaped()));
}
