// The line under the swatch that says how the toolbar uses a picture that is not 308 × 90:
// its top-left part, and white where a smaller one does not reach.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QLabel;
class TSkinDocument;

class TPictureSizeNote : public QObject
{
public:
    // Keeps `label` saying it for the document's picture.
    TPictureSizeNote(QLabel* label, const TSkinDocument* document);

    // The note for a picture of `size`; empty at 308 × 90.
    static QString Text(QSize size);

private:
    void Update();

    QLabel* label_;
    const TSkinDocument* document_;
};
