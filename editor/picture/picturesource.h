// The picture file the skin's picture was last loaded from, for Reload Picture: while the
// author paints it in another program, each save there is one Ctrl+R away, and the line
// under the swatch offers the reload as soon as the file changes. Opening a skin or
// starting a new one forgets the file; nothing else does, not even an undo past the load.
// The one keeper of the file: the placing of the picture (TPicturePlacer) asks it too.
#pragma once

#include "watch/filewatch.h"

#include <QObject>
#include <QString>

class TPictureSizeNote;
class TSkinDocument;

class TPictureSource : public QObject
{
    Q_OBJECT

public:
    TPictureSource(TSkinDocument* document, TPictureSizeNote* note, QObject* parent = nullptr);

    // The picture was just loaded from `path`.
    void Loaded(const QString& path);
    // The file to reload; empty when the picture came from no picture file.
    QString Path() const { return path_; }
    // `path` names that file (the same absolute path).
    bool Is(const QString& path) const;

signals:
    void PathChanged(const QString& path);

private:
    void Forget();

    TSkinFileWatch watch_;
    TPictureSizeNote* note_;
    QString path_;
};
