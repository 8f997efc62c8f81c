// Which part of a loaded picture the skin uses, when the user chose one: Edit ▸ Place
// Picture... (or the link in the size note) shows the picture file as it was loaded, with
// the toolbar's frame over it; OK puts the placed 308 × 90 picture into the skin as one
// step. The choice stays with the picture file, so that Reload Picture places the file as
// painted anew the same way. Until the user chooses, a picture is used as it was loaded.
// Opening a skin, starting a new one or loading another picture file forgets the choice.
// Which file the picture came from is the picture source's to say (TPictureSource).
#pragma once

#include "pictureplacement.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;
class TPictureSource;
class TSkinDocument;
class TUserDialogs;

class TPicturePlacer : public QObject
{
    Q_OBJECT

public:
    TPicturePlacer(TSkinDocument* document, const TPictureSource* file, QObject* parent = nullptr);

    // The picture file at `path` was read as `picture`: what the skin takes of it, placed
    // as the user chose for this file, or as it is. Told before `file` hears of the load,
    // so that it still names the file loaded before.
    QImage Loaded(const QString& path, const QImage& picture);
    // There is a picture to place: one not 308 × 90 in the skin, or a picture file placed
    // before.
    bool CanPlace() const;
    // Asks where the picture goes; OK puts it into the skin as one step. False when the
    // user cancelled or there is nothing to place.
    bool Place(QWidget* parent, TUserDialogs& dialogs);
    // The choice kept for the picture file; none before the user made one.
    const std::optional<TPicturePlacement>& Placement() const { return placement_; }

signals:
    void CanPlaceChanged(bool canPlace);

private:
    void Forget();
    void Update();

    TSkinDocument* document_;
    const TPictureSource* file_;
    QImage source_;   // the picture file last loaded, as it was read
    std::optional<TPicturePlacement> placement_;
    bool canPlace_ = false;
};
