/*
 * Remembers one picture file, has the watch follow it, and turns a change on disk into the note's
 * reload offer, until a skin load drops the file.
 */
#include "picture/picturesource.h"

#include "picture/picturesizenote.h"
#include "document/skindocument.h"

#include <QFileInfo>

TPictureSource::TPictureSource(TSkinDocument* document, TPictureSizeNote* note, QObject* parent)
    : QObject(parent), note_(note)
{
    connect(document, &TSkinDocument::Loaded, this, &TPictureSource::Forget);
    connect(&watch_, &TSkinFileWatch::ChangedOnDisk, this,
            [this] { note_->OfferReload(QFileInfo(path_).fileName()); });
}

void TPictureSource::Loaded(const QString& path)
{
    // Kept absolute, so that Is() can compare plain strings.
    path_ = QFileInfo(path).absoluteFilePath();
    watch_.Note(path_);
    emit PathChanged(path_);
}

bool TPictureSource::Is(const QString& path) const
{
    return QFileInfo(path).absoluteFilePath() == path_;
}

void TPictureSource::Forget()
{
    // With no file kept, PathChanged stays silent.
    if (path_.isEmpty())
        return;
    path_.clear();
    watch_.Note(QString());
    emit PathChanged(path_);
}
