/*
 * Turns drags of files over a window into calls of the three actions. The event filter sees drag
 * events before the watched widget does. It has Accepted name the kind of file, which KindOf reads
 * from the drag's data and Accepted then checks against the picture area. Only the drop itself
 * starts an action; the enter and move events before it just answer whether one would be taken.
 */
#include "widgets/filedrop.h"

#include "picturefile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

TFileDrop::TFileDrop(QWidget* window, QWidget* pictureArea, Actions actions)
    : QObject(window), window_(window), pictureArea_(pictureArea), actions_(std::move(actions))
{
    window_->setAcceptDrops(true);
    // The loop below finds only the children that exist now, so the window's fields must be built
    // before this object is.
    window_->installEventFilter(this);
    // Text fields take drops themselves; a file dragged onto one would become its path.
    for (QWidget* child : window_->findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

TFileDrop::Kind TFileDrop::KindOf(const QMimeData* data, QString* path)
{
    if (!data || !data->hasUrls())
        return Kind::NotOurs;
    const QList<QUrl> urls = data->urls();
    // Several files at once are refused as a whole, even if one of them would do.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return Kind::NotOurs;
    const QString file = urls.first().toLocalFile();
    const QString suffix = QFileInfo(file).suffix().toLower();
    Kind kind = Kind::NotOurs;
    if (suffix == QLatin1String("tws"))
        kind = Kind::Skin;
    else if (PictureFileSuffixes().contains(suffix))
        kind = Kind::Picture;
    else if (QFileInfo(file).isDir())
        kind = Kind::Folder;
    if (kind != Kind::NotOurs && path)
        *path = file;
    return kind;
}

TFileDrop::Kind TFileDrop::Accepted(QWidget* target, const QDropEvent* event, QString* path) const
{
    const Kind kind = KindOf(event->mimeData(), path);
    if (kind != Kind::Picture)
        return kind;
    // The event's position is relative to the watched widget, so both sides are brought to window
    // coordinates: (5, 5) in a field at (100, 40) becomes (105, 45).
    const QPoint at = target->mapTo(window_, event->position().toPoint());
    const QRect area(pictureArea_->mapTo(window_, QPoint(0, 0)), pictureArea_->size());
    return area.contains(at) ? kind : Kind::NotOurs;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // The enter and move events derive from QDropEvent too, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    // Plain text goes on to the field under it.
    if (!drop->mimeData() || !drop->mimeData()->hasUrls())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    QString path;
    const Kind kind = Accepted(target, drop, &path);
    if (kind == Kind::NotOurs) {
        drop->ignore();
        // True ends the event here; passed on, a field could still take the file's path as text.
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // Opened once the drop has finished, so that the source is not kept waiting
        // while a question or an error box is up.
        const auto action = kind == Kind::Skin      ? actions_.OpenSkin
                            : kind == Kind::Picture ? actions_.LoadPicture
                                                    : actions_.ShowFolder;
        // The window is the timer's context, so nothing runs if it is destroyed first. The action
        // and path are copied because both locals are gone by then.
        QTimer::singleShot(0, window_, [action, path] { action(path); });
    }
    return true;
}
