// The main window: one skin being edited, its texts on the left, its picture and
// transparent colour on the right, and the Skin and About menus.
#pragma once

#include "colorref.h"
#include "settings/editorsettings.h"
#include "widgets/filedialogrequests.h"
#include "widgets/userdialogs.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class TTntEdit;
class TTntImage;
class TTntMemo;
class TChangedOnDiskBar;
class TColourPicker;
class TUnprotectedBar;
class TPicturePlacer;
class TPictureSource;
class TRecentSkins;
class TRecoveryCopies;
class TRecoveryOffer;
class TSkinGallery;
class TSkinUndo;
class TSkinDocument;
class TToolbarPreview;
class twJDSkin;
struct TFileFacts;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The window asks the user through `dialogs`, which must outlive it.
    explicit TForm1(TUserDialogs& dialogs, QWidget* parent = nullptr);
    // The same with the platform's own dialogs and message boxes.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder where FormCreate looks for the start-up skin; the executable's folder
    // unless set before FormCreate runs.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    // A skin file to open in place of the start-up skin, as Open would, once FormCreate
    // has run and the event loop runs.
    void SetStartupSkinFile(const QString& path) { startupSkinFile_ = path; }
    // The box that "About Peltwright..." shows; the window does not own it.
    void SetAboutBox(QDialog* aboutBox) { aboutBox_ = aboutBox; }
    // A folder whose skins the gallery shows beside the window once it has opened.
    void SetStartupGalleryFolder(const QString& folder) { startupGalleryFolder_ = folder; }

    // Components, named as the form names them.
    QMenuBar* TntMainMenu1;
    QMenu* Skin1;
    QAction* New1;
    QAction* Load1;
    QMenu* Recent1;
    QAction* Save1;
    QAction* SaveToSameFile1;  // saves to the skin's own file, without the dialog
    QAction* TransparentColour1;
    QAction* N1;
    QAction* Exit1;
    QMenu* EditMenu1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* ReloadPicture1;
    QAction* RecoverUnsaved1;
    QAction* PlacePicture1;
    QMenu* View1;
    QAction* Preview1;
    QAction* Gallery1;
    QMenu* About1;
    QAction* AboutPeltwright1;
    QAction* Help1;
    QAction* N2;
    QAction* JotterDeskLink1;
    QAction* RallyDeskLink1;
    QLabel* TntLabel1;
    QComboBox* TntComboBox1;
    QLabel* TntLabel2;
    TTntEdit* TntEdit1;
    QLabel* TntLabel3;
    TTntEdit* TntEdit2;
    QLabel* TntLabel4;
    TTntEdit* TntEdit3;
    QLabel* TntLabel5;
    TTntEdit* TntEdit4;
    QLabel* TntLabel6;
    TTntEdit* TntEdit5;
    QLabel* TntLabel7;
    TTntMemo* TntMemo1;
    QLabel* TntLabel8;
    QFrame* TntBevel1;
    TTntImage* TntImage1;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* TntLabel9;
    TTntImage* TntImage2;
    QLabel* TntLabel10;
    QLineEdit* Edit1;
    QLabel* PictureSizeNote;  // says how the toolbar uses a picture that is not 308 × 90
    QLabel* ColourCoverage;   // says how much of the toolbar the transparent colour covers

    // The window's state: the skin being edited, with its file and change flag, lives in
    // the document; the window shows it.
    QString BaseFolder;  // the program's folder, ending in a separator
    TSkinDocument* Document;
    TRecoveryCopies* Recovery;  // copies of unsaved edits, and what gone editors left
    TRecoveryOffer* RecoveryOffer;  // offers the user what gone editors left
    TChangedOnDiskBar* ChangedOnDiskBar;  // says when another program changed the skin file
    TUnprotectedBar* UnprotectedBar;  // says when unsaved edits have no recovery copy
    TSkinUndo* Undo;  // the one undo history of the skin
    TRecentSkins* Recent;  // Open Recent
    TPictureSource* PictureSource;
    TPicturePlacer* PicturePlacer;  // which part of a loaded picture the skin uses  // the picture file that Reload Picture reads again
    std::unique_ptr<twJDSkin> SkinRecord;  // what the last GatherSkin made for a save

    // ShowSkin shows the whole document in the controls; GatherSkin makes SkinRecord the
    // skin exactly as Save writes it, from the document.
    void ShowSkin();
    void GatherSkin();
    void ShowTransparentColor(COLORREF color);

    // Every way of opening a skin goes through here: while the skin holds unsaved changes
    // the user is asked first (Yes saves, and opens only when the save succeeded), and a
    // file that fails leaves the window, the skin and the file name as they were.
    void OpenSkinFile(const QString& path);
    // Loads the picture file at `path` into the window's picture, as Load Picture does.
    void LoadPictureFile(const QString& path);

    // Event handlers. Each shows an exception that leaves it through the standard
    // display and returns normally.
    void FormCreate();
    void FormClose(bool& closeAllowed);
    void FormDestroy();
    void TntEdit1Change();
    void TntImage1MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            int X, int Y);
    void TntImage1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int X, int Y);
    void TntImage2Click();
    void Edit1Change();
    void Button1Click();
    void Button2Click();
    void New1Click();
    void Load1Click();
    void Save1Click();
    // Saves to the skin's own file without the dialog; nothing while it has none.
    void SaveToSameFile1Click();
    void ReloadPicture1Click();
    // Offers the copies of unsaved skins that editors no longer running left, as at start;
    // asks first when the skin in the window is unsaved.
    void RecoverUnsaved1Click();
    // Asks which part of the picture the toolbar shows.
    void PlacePicture1Click();
    void Exit1Click();
    void Preview1Click();
    void Gallery1Click();
    // Shows the gallery on `folder`; empty: the open skin's folder, else the last one shown.
    void ShowGallery(const QString& folder = QString());
    TSkinGallery* Gallery() const { return gallery_; }
    void AboutPeltwright1Click();
    void JotterDeskLink1Click();
    void RallyDeskLink1Click();

    // The settings the five dialogs are shown with, before the current file is filled in.
    static TFileDialogRequest SkinOpenDialog() { return TFileDialogRequests::SkinOpen(); }
    static TFileDialogRequest SkinSaveDialog() { return TFileDialogRequests::SkinSave(); }
    static TFileDialogRequest PictureOpenDialog() { return TFileDialogRequests::PictureOpen(); }
    static TFileDialogRequest PictureSaveDialog() { return TFileDialogRequests::PictureSave(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();
    void ConnectHandlers();
    void AttachEdit1Change();
    void DetachEdit1Change();
    void ConnectDocument();
    void ShowText(int field);
    void ShowProgram();
    void ShowPicture();
    void UpdatePreview();
    void SetUpAccessibility();
    void SetUpEditMenu();
    void UpdateTitle();
    // Save's steps once `path` is chosen: asks before replacing another program's change.
    void SaveSkinTo(const QString& path);
    // Asks `question` while the skin holds unsaved changes: Yes saves (true once saved), No
    // drops them (true), Cancel keeps them (false).
    bool AskToSaveChanges(const QString& question);
    void ReloadSkinFile();
    TSkinGallery* MakeGallery();
    bool ReadSkinFileInto(const QString& path, std::unique_ptr<twJDSkin>& skin, TFileFacts& facts);
    template <class Work> void Guarded(Work&& work) { RunGuarded(dialogs_, this, work); }

    std::unique_ptr<TStandardUserDialogs> ownDialogs_;
    TUserDialogs& dialogs_;
    std::unique_ptr<Ui::TForm1> ui_;
    QDialog* aboutBox_ = nullptr;
    TToolbarPreview* preview_ = nullptr;
    TSkinGallery* gallery_ = nullptr;
    TColourPicker* colourPicker_ = nullptr;  // the transparent colour from the picture or the dialog
    QString startupGalleryFolder_;
    QString programFolder_;
    QString startupSkinFile_;
    bool shown_ = false;
    bool showing_ = false;  // the controls are being filled from the document
    bool editing_ = false;  // a control is writing its value into the document
};
