/*
 * Writes into a label how the toolbar uses a picture that is not of the saved size, and leaves the
 * label empty for one that is. The text is set once at construction and again at each picture
 * change or skin load, so it follows the document with no call from outside.
 */
#include "picturesizenote.h"

#include "skindocument.h"

#include <QCoreApplication>
#include <QLabel>

TPictureSizeNote::TPictureSizeNote(QLabel* label, const TSkinDocument* document)
    : QObject(label), label_(label), document_(document)
{
    connect(document, &TSkinDocument::PictureChanged, this, &TPictureSizeNote::Update);
    connect(document, &TSkinDocument::Loaded, this, &TPictureSizeNote::Update);
    Update();
}

QString TPictureSizeNote::Text(QSize size)
{
    if (size == QSize(SavedPictureWidth, SavedPictureHeight))
        return QString();
    // One short side is enough for the second text: 308 × 60 leaves rows 60 to 89 white.
    const bool larger = size.width() >= SavedPictureWidth && size.height() >= SavedPictureHeight;
    const char* const text =
        larger ? QT_TRANSLATE_NOOP("TPictureSizeNote",
                                   "The picture is %1 \u00D7 %2 pixels. The toolbar uses its top-left %3 \u00D7 %4.")
               : QT_TRANSLATE_NOOP("TPictureSizeNote",
                                   "The picture is %1 \u00D7 %2 pixels. The toolbar uses its top-left %3 \u00D7 %4, "
                                   "white where the picture does not reach.");
    return QCoreApplication::translate("TPictureSizeNote", text)
        .arg(size.width())
        .arg(size.height())
        .arg(SavedPictureWidth)
        .arg(SavedPictureHeight);
}

void TPictureSizeNote::Update()
{
    label_->setText(Text(document_->Picture().size()));
}
