// The skin gallery: every skin of a folder at a glance, as its thumbnail with its name and,
// below, its author, version and program; a file that is not a valid skin shows why. It
// finds (search, program, order), checks (every file is read whole) and opens skins
// (Enter, a double-click, or a drag onto the main window), and follows the folder as
// other programs change it.
#pragma once

#include "gallery/galleryfacts.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

class QModelIndex;
class TGalleryLoader;
class TGalleryModel;
class TGalleryWatch;
class TUserDialogs;

namespace Ui {
class TSkinGallery;
}

class TSkinGallery : public QWidget
{
    Q_OBJECT

public:
    // A window of its own beside `parent`; it asks the user through `dialogs`.
    TSkinGallery(TUserDialogs& dialogs, QWidget* parent = nullptr);
    ~TSkinGallery() override;

    // Shows the folder's skins; the same folder again keeps what is shown.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // The folder the gallery starts in when nothing names one: the last one shown.
    static QString RememberedFolder();
    // Whether it was put where it was last closed, as it was made.
    bool PlaceRemembered() const { return placeRemembered_; }
    // Beside `window` (to its right, else its left, else below it) where that lies on the
    // window's screen; otherwise where the window manager puts it, no larger than the
    // screen.
    void PlaceBeside(const QWidget& window);
    // Marks the skin the editor has open.
    void SetOpenFile(const QString& path);

    TGalleryModel* Model() const { return model_; }
    TGalleryLoader* Loader() const { return loader_; }
    // Every file listed has been read, or told by the cache (tests, benchmarks).
    bool Loaded() const;
    // The line over the view: "212 skins, 3 cannot be read".
    QString CountText() const;

signals:
    // The user asked to open the skin file.
    void OpenSkin(const QString& path);
    // Everything listed is known.
    void AllKnown();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relist();
    void Listed(const QString& folder, const QStringList& files, const QStringList& unreadable,
                const QStringList& folders, const QString& error);
    void ShowCounts();
    void Browse();
    void FolderEntered();
    void AddRecentFolder();
    void ShowContextMenu(const QPoint& at);
    void Open(const QModelIndex& index);
    // Makes a skin current and selected, the first when none is; with `scroll`, scrolls to it.
    void ShowCurrent(bool scroll);
    // Hides the tooltip of a skin that is no longer where it was shown.
    void CheckToolTip();
    void SaveSettings() const;
    // Sets the watches of the folders and files listed last, unless another folder came since.
    void WatchListed();

    TUserDialogs& dialogs_;
    std::unique_ptr<Ui::TSkinGallery> ui_;
    std::unique_ptr<TGalleryFactsCache> facts_;
    TGalleryLoader* loader_;
    TGalleryModel* model_;
    TGalleryWatch* watch_;
    QString folder_;
    QString folderError_;
    QStringList unreadable_;
    bool listed_ = false;
    // What the listing asks to be watched, set once the list has painted it.
    QStringList watchFolders_;
    QStringList watchFiles_;
    bool watchDue_ = false;   // set on the next turn after a paint of the list
    bool watchSoon_ = false;  // that turn is planned
    bool filesWatched_ = false;  // since the folder was chosen
    QString currentBeforeReset_;
    int scrollBeforeReset_ = 0;
    bool placeRemembered_ = false;
    QString toolTipPath_;  // the skin whose tooltip was asked for last, its text and where
    QString toolTipText_;
    QPoint toolTipAt_;
};
