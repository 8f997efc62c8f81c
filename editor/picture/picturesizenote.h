// The line under the swatch that says how the toolbar uses a picture that is not 308 × 90:
// its top-left part, and white where a smaller one does not reach; a link after it offers
// to choose the part.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QLabel;
class TSkinDocument;

class TPictureSizeNote : public QObject
{
    Q_OBJECT

public:
    // Keeps `label` saying it for the document's picture.
    TPictureSizeNote(QLabel* label, const TSkinDocument* document);

    // The note for a picture of `size`; empty at 308 × 90.
    static QString Text(QSize size);
    // The link after it.
    static QString PlaceText();

    // Says, in place of the note, that the picture file `fileName` changed on disk, with a
    // link that reloads it; the offer goes when the picture changes.
    void OfferReload(const QString& fileName);

signals:
    void ReloadClicked();
    void PlaceClicked();

private:
    void Update();

    QLabel* label_;
    const TSkinDocument* document_;
};
