// Files dropped on the main window: a skin anywhere opens it, a picture on the picture
// area loads it, a folder shows its skins in the gallery. Anything else that comes as
// files is refused; plain text still drops into the text fields as before.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

class TFileDrop : public QObject
{
public:
    enum class Kind { NotOurs, Skin, Picture, Folder };

    struct Actions
    {
        std::function<void(const QString&)> OpenSkin;
        std::function<void(const QString&)> LoadPicture;
        std::function<void(const QString&)> ShowFolder;  // a folder: its skins in the gallery
    };

    // Watches `window` and every field inside it that takes drops of its own. A drop on
    // `pictureArea` may be a picture.
    TFileDrop(QWidget* window, QWidget* pictureArea, Actions actions);

    // What a drag carries: one local file, a skin (.tws) or a picture the loader reads, or
    // one local folder.
    static Kind KindOf(const QMimeData* data, QString* path = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `event`'s files may be dropped where it points, and as what.
    Kind Accepted(QWidget* target, const QDropEvent* event, QString* path) const;

    QWidget* window_;
    QWidget* pictureArea_;
    Actions actions_;
};
