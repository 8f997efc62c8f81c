// The bar inside the main window that says the current skin file was changed or removed by
// another program, with Reload and Ignore: no modal box stops the user's work. It watches
// the file the document was loaded from or last saved to, as the document's facts say it
// was (read again only when they are not known), and Save asks it first. The bar follows
// each notice: Reload shows while the file holds other bytes, and the bar goes once the
// file is back with the bytes noted.
#pragma once

#include "fileresult.h"

#include "widgets/windowbar.h"

class QLabel;
class QMainWindow;
class QPushButton;
class TSkinDocument;
class TSkinFileWatch;
class TUserDialogs;

class TChangedOnDiskBar : public TWindowBar
{
    Q_OBJECT

public:
    TChangedOnDiskBar(TSkinDocument* document, QWidget* parent = nullptr);
    // A bar over the window's central widget, which keeps its size while the bar is hidden.
    static TChangedOnDiskBar* AddTo(QMainWindow* window, TSkinDocument* document);

    // Whether a save may write `path`: when another program changed it since it was opened
    // or saved, the user is asked, and the safe answer keeps the other program's version.
    bool MayReplace(const QString& path, TUserDialogs& dialogs, QWidget* parent);
    // The document was saved to `path`: that is what the file is now, as `facts` say when
    // they are known, else as it is read now.
    void Saved(const QString& path, const TFileFacts& facts = {});
    // The watched file as the watch last knows it (see TSkinFileWatch::Noted).
    TFileFacts Noted() const;

    // "<file> was changed by another program.", and that Reload drops `unsavedChanges`.
    void ShowChanged(const QString& path, bool unsavedChanges);
    // "<file> was deleted or moved away.": there is nothing to reload.
    void ShowRemoved(const QString& path);
    // "Changes to <file> by other programs cannot be followed...": a watch could not be
    // set. Not over a notice of a change, which matters more; gone once the watch is set.
    void ShowCannotFollow(const QString& path);

    QPushButton* ReloadButton() const { return reload_; }
    QPushButton* IgnoreButton() const { return ignore_; }

signals:
    void Reload();

private:
    TSkinDocument* document_;
    TSkinFileWatch* watch_;
    QPushButton* reload_;
    QPushButton* ignore_;
    bool showsCannotFollow_ = false;  // the text shown is ShowCannotFollow's
};
