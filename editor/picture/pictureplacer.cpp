#include "picture/pictureplacer.h"

#include "picture/pictureplacementdialog.h"
#include "picture/picturesource.h"
#include "savedskin.h"
#include "document/skindocument.h"
#include "widgets/userdialogs.h"

TPicturePlacer::TPicturePlacer(TSkinDocument* document, const TPictureSource* file, QObject* parent)
    : QObject(parent), document_(document), file_(file)
{
    connect(document, &TSkinDocument::Loaded, this, &TPicturePlacer::Forget);
    connect(document, &TSkinDocument::PictureChanged, this, &TPicturePlacer::Update);
    Update();
}

namespace {

bool Same(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.cacheKey() == b.cacheKey();
}

}  // namespace

QImage TPicturePlacer::Loaded(const QString& path, const QImage& picture)
{
    if (!file_->Is(path))
        placement_.reset();
    const QSize before = source_.size();
    source_ = picture;
    if (!placement_)
        return picture;
    // The file painted anew at another size: a frame the user left where the way of placing
    // put it goes where that way puts it now; one the user moved stays, as far as it can.
    TPicturePlacement placement = *placement_;
    if (before != picture.size() && placement.Offset == DefaultOffset(placement.Mode, before))
        placement.Offset = DefaultOffset(placement.Mode, picture.size());
    placement.Offset = ClampedOffset(placement.Mode, picture.size(), placement.Offset);
    placement_ = placement;
    return PlacePicture(picture, placement, document_->TransparentColor());
}

bool TPicturePlacer::CanPlace() const
{
    return canPlace_;
}

bool TPicturePlacer::Place(QWidget* parent, TUserDialogs& dialogs)
{
    if (!CanPlace())
        return false;
    // The picture file as it was read while the skin shows it, placed or not; otherwise the
    // skin's own picture (one that came with the skin file).
    const QImage& picture = document_->Picture();
    const bool fromFile = !source_.isNull();
    const QImage source = fromFile ? source_ : picture;
    const TPicturePlacement initial = fromFile && placement_ ? *placement_ : TPicturePlacement();
    TPicturePlacementDialog dialog(source, document_->TransparentColor(), initial, parent);
    if (dialogs.ShowModal(dialog) != QDialog::Accepted)
        return false;
    if (fromFile)
        placement_ = dialog.Placement();
    else
        Forget();
    document_->SetPicture(dialog.Placed());
    return true;
}

void TPicturePlacer::Forget()
{
    source_ = QImage();
    placement_.reset();
    Update();
}

void TPicturePlacer::Update()
{
    const QImage& picture = document_->Picture();
    // A picture the skin no longer shows (an undo went past its load) is no source any more.
    if (!source_.isNull() && !placement_ && !Same(source_, picture))
        source_ = QImage();
    const bool canPlace =
        !source_.isNull() || (!picture.isNull() && picture.size() != QSize(SavedPictureWidth, SavedPictureHeight));
    if (canPlace != canPlace_) {
        canPlace_ = canPlace;
        emit CanPlaceChanged(canPlace);
    }
}
