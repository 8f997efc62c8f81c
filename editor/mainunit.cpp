#include "mainunit.h"

#include "about.h"
#include "watch/changedondiskbar.h"
#include "picture/colourcoverage.h"
#include "picture/colourpicker.h"
#include "settings/editorsettings.h"
#include "widgets/filedrop.h"
#include "help/helpwindow.h"
#include "helpfacts.h"
#include "fields/hexfieldmark.h"
#include "fields/programlist.h"
#include "widgets/menukeys.h"
#include "picturefile.h"
#include "picture/picturesizenote.h"
#include "picture/pictureplacer.h"
#include "picture/picturesource.h"
#include "settings/recentskins.h"
#include "recovery/recoverycopies.h"
#include "recovery/recoveryoffer.h"
#include "document/skindocument.h"
#include "skinfile.h"
#include "skinimage.h"
#include "targetprograms.h"
#include "document/skinundo.h"
#include "gallery/galleryfolder.h"
#include "gallery/skingallery.h"
#include "save/skinsave.h"
#include "startup/startupskin.h"
#include "widgets/afterpaint.h"
#include "widgets/captionfont.h"
#include "widgets/messageboxes.h"
#include "widgets/windowplace.h"
#include "fields/unicodefields.h"
#include "picture/toolbarpreview.h"
#include "twskin.h"
#include "ui_mainunit.h"
#include "recovery/unprotectedbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUndoStack>
#include <new>
#include <utility>

namespace {

const int TextLimit = 256;
const int CommentsLimit = 450;
const int HexLimit = 6;

}  // namespace

TForm1::TForm1(TUserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ui_(std::make_unique<Ui::TForm1>())
{
    SetUpForm();
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ownDialogs_(std::make_unique<TStandardUserDialogs>()), dialogs_(*ownDialogs_),
      ui_(std::make_unique<Ui::TForm1>())
{
    SetUpForm();
}

TForm1::~TForm1()
{
    if (SkinRecord)
        FormDestroy();
    // The controls outlive this destructor by a little; none of them may reach a handler.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TForm1::SetUpForm()
{
    ui_->setupUi(this);
    TntMainMenu1 = ui_->TntMainMenu1;
    Skin1 = ui_->Skin1;
    New1 = ui_->New1;
    Load1 = ui_->Load1;
    Recent1 = ui_->Recent1;
    Save1 = ui_->Save1;
    SaveToSameFile1 = ui_->SaveToSameFile1;
    TransparentColour1 = ui_->TransparentColour1;
    Exit1 = ui_->Exit1;
    EditMenu1 = ui_->EditMenu1;
    Undo1 = ui_->Undo1;
    Redo1 = ui_->Redo1;
    ReloadPicture1 = ui_->ReloadPicture1;
    RecoverUnsaved1 = ui_->RecoverUnsaved1;
    PlacePicture1 = ui_->PlacePicture1;
    View1 = ui_->View1;
    Preview1 = ui_->Preview1;
    Gallery1 = ui_->Gallery1;
    About1 = ui_->About1;
    AboutPeltwright1 = ui_->AboutPeltwright1;
    Help1 = ui_->Help1;
    JotterDeskLink1 = ui_->JotterDeskLink1;
    RallyDeskLink1 = ui_->RallyDeskLink1;
    TntLabel1 = ui_->TntLabel1;
    TntComboBox1 = ui_->TntComboBox1;
    FillProgramList(TntComboBox1);
    TntLabel2 = ui_->TntLabel2;
    TntEdit1 = ui_->TntEdit1;
    TntLabel3 = ui_->TntLabel3;
    TntEdit2 = ui_->TntEdit2;
    TntLabel4 = ui_->TntLabel4;
    TntEdit3 = ui_->TntEdit3;
    TntLabel5 = ui_->TntLabel5;
    TntEdit4 = ui_->TntEdit4;
    TntLabel6 = ui_->TntLabel6;
    TntEdit5 = ui_->TntEdit5;
    TntLabel7 = ui_->TntLabel7;
    TntMemo1 = ui_->TntMemo1;
    TntLabel8 = ui_->TntLabel8;
    TntBevel1 = ui_->TntBevel1;
    TntImage1 = ui_->TntImage1;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    TntLabel9 = ui_->TntLabel9;
    TntImage2 = ui_->TntImage2;
    TntLabel10 = ui_->TntLabel10;
    Edit1 = ui_->Edit1;
    PictureSizeNote = ui_->PictureSizeNote;
    ColourCoverage = ui_->ColourCoverage;

    // The form file cannot name separators: N1 stands before Exit, N2 after Help.
    const QList<QAction*> skinItems = Skin1->actions();
    N1 = skinItems.at(skinItems.indexOf(Exit1) - 1);
    N1->setObjectName(QStringLiteral("N1"));
    const QList<QAction*> aboutItems = About1->actions();
    N2 = aboutItems.at(aboutItems.indexOf(Help1) + 1);
    N2->setObjectName(QStringLiteral("N2"));
    // Ctrl+Q quits as in most programs; the menu keeps showing Ctrl+F4.
    Exit1->setShortcuts({Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The layout is fixed in pixels, so the platform's font gets a pixel size to match it.
    setFont(TCaptionFont::Fitting({{TntLabel1, TntComboBox1->x()}, {TntLabel2, TntEdit1->x()}, {TntLabel3, TntEdit2->x()},
                                   {TntLabel4, TntEdit3->x()}, {TntLabel5, TntEdit4->x()}, {TntLabel6, TntEdit5->x()},
                                   {TntLabel7, TntMemo1->x()}, {TntLabel10, Edit1->x()}},
                                  QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
    for (QLabel* label : {TntLabel1, TntLabel2, TntLabel3, TntLabel4, TntLabel5, TntLabel6, TntLabel7,
                          TntLabel8, TntLabel9, TntLabel10})
        label->adjustSize();
    // The client area keeps its size; the window is that plus the menu bar, and fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (TTntEdit* edit : {TntEdit1, TntEdit2, TntEdit3, TntEdit4, TntEdit5})
        edit->SetTypingLimit(TextLimit);
    TntMemo1->SetTypingLimit(CommentsLimit);
    ui_->Edit1->SetTypingLimit(HexLimit);

    Document = new TSkinDocument(this);
    Recovery = new TRecoveryCopies(Document, TRecoveryCopies::DefaultFolder(), this);
    // What gone editors left is offered here, and a recovered copy that cannot be removed told.
    RecoveryOffer = new TRecoveryOffer(Recovery, this);
    RecoveryOffer->SetMessages(this, dialogs_);
    // Each copy's note keeps what its file was as the watch last knew it.
    Recovery->SetFileFacts([this] { return ChangedOnDiskBar->Noted(); });
    ChangedOnDiskBar = TChangedOnDiskBar::AddTo(this, Document);
    UnprotectedBar = TUnprotectedBar::AddTo(this, Recovery);
    SkinRecord = std::make_unique<twJDSkin>();
    ConnectHandlers();
    ConnectDocument();
    auto* hexMark = new THexFieldMark(Edit1);
    auto* coverage = new TColourCoverage(ColourCoverage, Document);
    // A screen reader says the coverage with the hex field, while its text is a colour.
    hexMark->SetNote(ColourCoverage->text());
    connect(coverage, &TColourCoverage::Changed, hexMark, [hexMark](const QString& text) { hexMark->SetNote(text); });
    auto* sizeNote = new TPictureSizeNote(PictureSizeNote, Document);
    PictureSource = new TPictureSource(Document, sizeNote, this);
    connect(sizeNote, &TPictureSizeNote::ReloadClicked, this, &TForm1::ReloadPicture1Click);
    PicturePlacer = new TPicturePlacer(Document, PictureSource, this);
    PlacePicture1->setEnabled(PicturePlacer->CanPlace());
    connect(PicturePlacer, &TPicturePlacer::CanPlaceChanged, PlacePicture1, &QAction::setEnabled);
    connect(sizeNote, &TPictureSizeNote::PlaceClicked, this, &TForm1::PlacePicture1Click);
    Recent = new TRecentSkins(Recent1, this);
    connect(Recent, &TRecentSkins::Open, this, &TForm1::OpenSkinFile);
    SetUpEditMenu();
    colourPicker_ = new TColourPicker(Document, TntImage1, Edit1, Undo, dialogs_, this);
    connect(colourPicker_, &TColourPicker::Picked, this, &TForm1::ShowTransparentColor);
    // The picture by keyboard, last in the tab order.
    TntImage1->SetKeyboardCursor(true);
    QWidget::setTabOrder(Edit1, TntImage1);
    connect(TntImage1, &TTntImage::KeyPick, colourPicker_, &TColourPicker::KeyPicked);
    SetUpAccessibility();
    TAfterPaint::Of(this);
    new TFileDrop(this, TntImage1,
                  {[this](const QString& path) { OpenSkinFile(path); },
                   [this](const QString& path) { LoadPictureFile(path); },
                   [this](const QString& folder) { ShowGallery(folder); }});
}

void TForm1::ConnectHandlers()
{
    connect(TntComboBox1, &QComboBox::activated, this, &TForm1::TntEdit1Change);
    connect(TntEdit1, &QLineEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntEdit2, &QLineEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntEdit3, &QLineEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntEdit4, &QLineEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntEdit5, &QLineEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntMemo1, &QPlainTextEdit::textChanged, this, &TForm1::TntEdit1Change);
    connect(TntImage1, &TTntImage::MouseDown, this, &TForm1::TntImage1MouseDown);
    connect(TntImage1, &TTntImage::MouseMove, this, &TForm1::TntImage1MouseMove);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(TntImage2, &TTntImage::Click, this, &TForm1::TntImage2Click);
    AttachEdit1Change();
    connect(New1, &QAction::triggered, this, &TForm1::New1Click);
    connect(Load1, &QAction::triggered, this, &TForm1::Load1Click);
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(SaveToSameFile1, &QAction::triggered, this, &TForm1::SaveToSameFile1Click);
    TSkinSave::FollowSameFile(SaveToSameFile1, *Document);
    connect(TransparentColour1, &QAction::triggered, this, &TForm1::TntImage2Click);
    connect(ReloadPicture1, &QAction::triggered, this, &TForm1::ReloadPicture1Click);
    connect(RecoverUnsaved1, &QAction::triggered, this, &TForm1::RecoverUnsaved1Click);
    connect(PlacePicture1, &QAction::triggered, this, &TForm1::PlacePicture1Click);
    // Greyed while no editor that is gone left a copy.
    connect(Skin1, &QMenu::aboutToShow, this,
            [this] { RecoverUnsaved1->setEnabled(!Recovery->LeftBehind().isEmpty()); });
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Preview1, &QAction::triggered, this, &TForm1::Preview1Click);
    connect(Gallery1, &QAction::triggered, this, &TForm1::Gallery1Click);
    connect(AboutPeltwright1, &QAction::triggered, this, &TForm1::AboutPeltwright1Click);
    connect(Help1, &QAction::triggered, this, [this] { Guarded([&] { THelpWindow::ShowFor(this); }); });
    THelpWindow::SetFactsOf(this, [this](THelpWindow::TFacts& facts) { FillHelpFacts(*this, facts); });
    connect(JotterDeskLink1, &QAction::triggered, this, &TForm1::JotterDeskLink1Click);
    connect(RallyDeskLink1, &QAction::triggered, this, &TForm1::RallyDeskLink1Click);
}

// The document's changes, shown in the controls.
void TForm1::ConnectDocument()
{
    connect(Document, &TSkinDocument::Loaded, this, &TForm1::ShowSkin);
    connect(Document, &TSkinDocument::ProgramIdChanged, this, &TForm1::ShowProgram);
    connect(Document, &TSkinDocument::TextChanged, this, &TForm1::ShowText);
    connect(Document, &TSkinDocument::PictureChanged, this, &TForm1::ShowPicture);
    connect(Document, &TSkinDocument::TransparentColorChanged, this,
            [this] { ShowTransparentColor(Document->TransparentColor()); });
    connect(Document, &TSkinDocument::SkinFileNameChanged, this, &TForm1::UpdateTitle);
    connect(Document, &TSkinDocument::SkinChangedChanged, this, &TForm1::UpdateTitle);
    connect(ChangedOnDiskBar, &TChangedOnDiskBar::Reload, this, &TForm1::ReloadSkinFile);
}

// One undo history behind Edit ▸ Undo and Redo and every field's Ctrl+Z; the menus by
// keyboard.
void TForm1::SetUpEditMenu()
{
    Undo = new TSkinUndo(Document, this);
    auto* keys = new TMenuKeys(this, TntMainMenu1);
    for (QWidget* field : std::initializer_list<QWidget*>{TntEdit1, TntEdit2, TntEdit3, TntEdit4, TntEdit5,
                                                          TntMemo1, Edit1}) {
        Undo->TakeOverUndoOf(field);
        keys->Guard(field);
    }
    connect(qApp, &QApplication::focusChanged, Undo, &TSkinUndo::EndTyping);
    connect(TntImage1, &TTntImage::MouseUp, Undo, &TSkinUndo::EndDrag);
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(Undo1, &QAction::triggered, Undo, &TSkinUndo::Undo);
    connect(Redo1, &QAction::triggered, Undo, &TSkinUndo::Redo);
    QUndoStack* history = Undo->Stack();
    const auto showSteps = [this, history] {
        Undo1->setEnabled(Undo->CanUndo());
        Redo1->setEnabled(history->canRedo());
        Undo1->setText(Undo->CanUndo() ? tr("&Undo %1").arg(history->undoText()) : tr("&Undo"));
        Redo1->setText(history->canRedo() ? tr("&Redo %1").arg(history->redoText()) : tr("&Redo"));
    };
    connect(history, &QUndoStack::indexChanged, this, showSteps);
    connect(history, &QUndoStack::cleanChanged, this, showSteps);
    connect(Undo, &TSkinUndo::ReachChanged, this, showSteps);
    showSteps();
    ReloadPicture1->setEnabled(false);
    connect(PictureSource, &TPictureSource::PathChanged, this,
            [this](const QString& path) { ReloadPicture1->setEnabled(!path.isEmpty()); });
}

void TForm1::AttachEdit1Change()
{
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change, Qt::UniqueConnection);
}

void TForm1::DetachEdit1Change()
{
    disconnect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
}

// Start-up

void TForm1::FormCreate()
{
    Guarded([&] {
        KeepOfferedPrograms(TntComboBox1);

        BaseFolder = TStartupSkin::BaseFolder(programFolder_);
        const TStartupSkin::TOpening opening = TStartupSkin::Read(BaseFolder, !startupSkinFile_.isEmpty());
        Document->Load(*opening.Skin, opening.File, opening.Facts);
        UpdateTitle();
    });
    // Asked and opened once the event loop runs, so that a question or an error box stands
    // over the window.
    QTimer::singleShot(0, this, [this] {
        TAfterPaint::Of(this)->Then([this] { Recovery->TakeLock(); });
        Guarded([&] { RecoveryOffer->Offer(this, dialogs_); });
        // A file named at start whose unsaved work was just recovered is shown already.
        if (TStartupSkin::OpensNamedFile(startupSkinFile_, *Document))
            OpenSkinFile(startupSkinFile_);
        if (!startupGalleryFolder_.isEmpty())
            ShowGallery(startupGalleryFolder_);
    });
    // The folder's skins are read while the window comes up.
    if (!startupGalleryFolder_.isEmpty())
        Guarded([&] { MakeGallery()->SetFolder(startupGalleryFolder_); });
}

// "blue.tws – Peltwright" while a file is current, marked while it holds unsaved changes.
void TForm1::UpdateTitle()
{
    const QString& fileName = Document->SkinFileName();
    setWindowTitle(fileName.isEmpty() ? ApplicationTitle
                                      : QFileInfo(fileName).fileName() + QStringLiteral("[*] \u2013 ") +
                                            ApplicationTitle);
    // Only a title that names a file carries the mark.
    setWindowModified(!fileName.isEmpty() && Document->SkinChanged());
}

void TForm1::FormDestroy()
{
    SkinRecord.reset();
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        if (!RestoreWindowPlace(*this))
            if (QScreen* screen = this->screen())
                move(screen->availableGeometry().center() - rect().center());
        (new TRunningEditorPlaces(*this))->StepAside();
        KeepOnScreen(*this);
        // The first focus is marked as one moved by the keyboard is, so that the user sees
        // where typing goes before pressing Tab.
        setAttribute(Qt::WA_KeyboardFocusChange);
    }
    QMainWindow::showEvent(event);
}

// Transfers

void TForm1::ShowSkin()
{
    const QScopedValueRollback<bool> showing(showing_, true);
    ShowTransparentColor(Document->TransparentColor());
    ShowPicture();
    for (int field = 0; field < TSkinDocument::TextFieldCount; ++field)
        ShowText(field);
    ShowProgram();
}

void TForm1::ShowProgram()
{
    ShowListProgram(TntComboBox1, Document->ProgramId());
}

void TForm1::ShowText(int field)
{
    // A control writing its own text needs no showing back.
    if (editing_)
        return;
    const QScopedValueRollback<bool> showing(showing_, true);
    const QString& text = Document->Text(TSkinDocument::TextField(field));
    if (field == TSkinDocument::Comments) {
        TntMemo1->SetSkinText(text);
        return;
    }
    TTntEdit* const edits[] = {TntEdit1, TntEdit2, TntEdit3, TntEdit4, TntEdit5};
    edits[field]->SetSkinText(text);
}

void TForm1::ShowPicture()
{
    TntImage1->SetPicture(Document->Picture());
    UpdatePreview();
}

void TForm1::GatherSkin()
{
    SkinRecord = Document->Snapshot();
}

void TForm1::ShowTransparentColor(COLORREF color)
{
    const QScopedValueRollback<bool> showing(showing_, true);
    TntImage2->FillPicture(color);
    Edit1->setText(QString::fromLatin1(ColorRefToText(color)));
    UpdatePreview();
}

// The program list, the five text fields and the comments write into the document.
void TForm1::TntEdit1Change()
{
    if (showing_)
        return;
    const QScopedValueRollback<bool> editing(editing_, true);
    QObject* const control = sender();
    if (control == TntComboBox1) {
        Document->SetProgramId(ChosenProgramId(TntComboBox1));
        return;
    }
    if (control == TntMemo1) {
        Document->SetText(TSkinDocument::Comments, TntMemo1->SkinText());
        return;
    }
    TTntEdit* const edits[] = {TntEdit1, TntEdit2, TntEdit3, TntEdit4, TntEdit5};
    for (int field = 0; field < 5; ++field)
        if (control == edits[field])
            Document->SetText(TSkinDocument::TextField(field), edits[field]->SkinText());
}

// The picture and the transparent colour

void TForm1::TntImage1MouseDown(Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers, int X, int Y)
{
    colourPicker_->MouseDown(button, X, Y);
}

void TForm1::TntImage1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int X, int Y)
{
    colourPicker_->MouseMove(buttons, X, Y);
}

void TForm1::TntImage2Click()
{
    colourPicker_->ChooseInDialog();
}

void TForm1::Edit1Change()
{
    // The handler writes the field back in upper case; detached meanwhile, so that the
    // write does not come back here, and attached again whatever happens.
    DetachEdit1Change();
    struct Reattach
    {
        TForm1* form;
        ~Reattach() { form->AttachEdit1Change(); }
    } reattach{this};

    Guarded([&] {
        if (showing_)
            return;
        const QString text = Edit1->text();
        if (text.size() != 6)
            return;
        COLORREF color = 0;
        if (!ColorRefFromText(text.toLatin1().toStdString(), color))
            return;
        Document->SetTransparentColor(color);
        // Written back in upper case, also when the colour is the one held.
        ShowTransparentColor(color);
    });
}

void TForm1::Button1Click()
{
    Guarded([&] {
        QString path;
        if (!dialogs_.GetFileName(this, TFileDialogRequests::InRememberedFolder(PictureOpenDialog(), TRememberedFolder::Picture), path))
            return;
        LoadPictureFile(path);
    });
}

void TForm1::LoadPictureFile(const QString& path)
{
    Guarded([&] {
        QImage picture;
        const TFileResult read = ReadPictureFile(path, picture);
        if (!read.ok()) {
            dialogs_.ShowMessage(this, TMessageBoxes::PictureFailure(read));
            return;
        }
        Document->SetPicture(PicturePlacer->Loaded(path, picture));
        PictureSource->Loaded(path);
        RememberFolderOf(TRememberedFolder::Picture, path);
    });
}

void TForm1::ReloadPicture1Click()
{
    if (!PictureSource->Path().isEmpty())
        LoadPictureFile(PictureSource->Path());
}

void TForm1::RecoverUnsaved1Click()
{
    Guarded([&] {
        if (Recovery->LeftBehind().isEmpty())
            return;
        if (!AskToSaveChanges(tr("Skin has been changed. Save it before recovering another skin?")))
            return;
        RecoveryOffer->Offer(this, dialogs_);
    });
}

void TForm1::PlacePicture1Click()
{
    Guarded([&] { PicturePlacer->Place(this, dialogs_); });
}

void TForm1::Button2Click()
{
    Guarded([&] {
        QString path;
        if (!dialogs_.GetFileName(this, TFileDialogRequests::InRememberedFolder(PictureSaveDialog(), TRememberedFolder::Picture), path))
            return;
        const TFileResult saved = SavePictureFile(Document->Picture(), path);
        if (!saved.ok()) {
            dialogs_.ShowMessage(this, TMessageBoxes::PictureFailure(saved));
            return;
        }
        RememberFolderOf(TRememberedFolder::Picture, path);
    });
}

// The Skin menu

void TForm1::New1Click()
{
    Guarded([&] {
        if (!AskToSaveChanges(tr("Skin has been changed. Save it before starting a new skin?")))
            return;
        Document->Load(*TSkinDocument::BlankSkin(), QString());
    });
}

void TForm1::Load1Click()
{
    Guarded([&] {
        QString path;
        if (!dialogs_.GetFileName(this, TFileDialogRequests::WithSkinFile(SkinOpenDialog(), Document->SkinFileName()), path))
            return;
        OpenSkinFile(path);
    });
}

bool TForm1::AskToSaveChanges(const QString& question)
{
    if (!Document->SkinChanged())
        return true;
    switch (dialogs_.ShowMessage(this, TMessageBoxes::SavePrompt(question))) {
    case QMessageBox::Yes:
        Save1Click();
        return !Document->SkinChanged();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TForm1::OpenSkinFile(const QString& path)
{
    Guarded([&] {
        if (!AskToSaveChanges(tr("Skin has been changed. Save it before opening another skin?")))
            return;
        std::unique_ptr<twJDSkin> opened;
        TFileFacts facts;
        if (!ReadSkinFileInto(path, opened, facts))
            return;
        // Shown on a blank picture: nothing of an earlier one may show through or cut it.
        Document->Load(*opened, path, facts);
        // The settings are written once the window has shown (a skin named at start).
        TAfterPaint::Of(this)->Then([this, path] {
            Recent->Add(path);
            RememberFolderOf(TRememberedFolder::Skin, path);
        });
    });
}

// Reads into a skin of its own, so that a file that fails leaves the one being edited as
// it was; a failure is shown.
bool TForm1::ReadSkinFileInto(const QString& path, std::unique_ptr<twJDSkin>& skin, TFileFacts& facts)
{
    std::int32_t result = SkinException;
    QString reason;
    try {
        skin = std::make_unique<twJDSkin>();
        const TFileResult loaded = LoadSkinFile(path, *skin);
        result = loaded.SkinResult;
        reason = ReasonText(loaded);
        facts = loaded.Facts;
    } catch (const std::bad_alloc&) {
        // The reader keeps its failures, running out of memory too, in its result; making
        // the record or opening the file may still run out.
        result = SkinException;
        reason = ReasonText(twFileError{twFileProblem::OutOfMemory});
    }
    if (result != SkinOk)
        dialogs_.ShowMessage(this, TMessageBoxes::Error(tr("Skin corrupted or file read error"), path, reason));
    return result == SkinOk;
}

// The bar's Reload: it said that unsaved changes go, so nothing is asked.
void TForm1::ReloadSkinFile()
{
    Guarded([&] {
        const QString path = Document->SkinFileName();
        std::unique_ptr<twJDSkin> reloaded;
        TFileFacts facts;
        if (ReadSkinFileInto(path, reloaded, facts))
            Document->Load(*reloaded, path, facts);
    });
}

void TForm1::Save1Click()
{
    Guarded([&] {
        QString path;
        if (dialogs_.GetFileName(this, TFileDialogRequests::WithSkinFile(SkinSaveDialog(), Document->SkinFileName()), path))
            SaveSkinTo(path);
    });
}

void TForm1::SaveToSameFile1Click()
{
    Guarded([&] {
        const QString path = TSkinSave::SameFile(*Document);
        if (!path.isEmpty())
            SaveSkinTo(path);
    });
}

// Runs inside the command's guard.
void TForm1::SaveSkinTo(const QString& path)
{
    if (!ChangedOnDiskBar->MayReplace(path, dialogs_, this))
        return;
    GatherSkin();
    // A copy that holds what this save writes tells the next start, should the save be
    // cut short, that the file it finishes is this editor's own.
    TFileFacts facts;
    if (!TSkinSave::Write(*SkinRecord, path, dialogs_, this, [this] { Recovery->Flush(); }, facts))
        return;
    Document->MarkSaved(path, facts);
    ChangedOnDiskBar->Saved(path, facts);
    Recent->Add(path);
    RememberFolderOf(TRememberedFolder::Skin, path);
}

void TForm1::Exit1Click()
{
    Guarded([&] { close(); });
}

void TForm1::FormClose(bool& closeAllowed)
{
    closeAllowed = false;
    Guarded([&] {
        closeAllowed = AskToSaveChanges(tr("Skin has been changed. Save it before exit?"));
        // No: the window closes with its changes dropped, and their copy goes with them.
        if (closeAllowed)
            Document->DropChanges();
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool closeAllowed = true;
    FormClose(closeAllowed);
    event->setAccepted(closeAllowed);
    if (closeAllowed && shown_)
        SaveWindowPlace(*this);
    // The gallery belongs to this window and goes with it.
    if (closeAllowed && gallery_)
        gallery_->close();
}

void TForm1::Preview1Click()
{
    Guarded([&] {
        if (!preview_) {
            preview_ = new TToolbarPreview(this);
            preview_->KeepInSight({TntLabel9, TntImage2, TntLabel10, Edit1});
            connect(preview_, &TToolbarPreview::Picked, colourPicker_, &TColourPicker::PreviewPicked);
        }
        preview_->show();
        UpdatePreview();
        preview_->raise();
        preview_->activateWindow();
    });
}

void TForm1::Gallery1Click()
{
    ShowGallery();
}

TSkinGallery* TForm1::MakeGallery()
{
    if (!gallery_) {
        gallery_ = new TSkinGallery(dialogs_, this);
        connect(gallery_, &TSkinGallery::OpenSkin, this, [this](const QString& path) {
            OpenSkinFile(path);
            // The skin opened: the user goes on in the window that shows it.
            raise();
            activateWindow();
        });
        connect(Document, &TSkinDocument::SkinFileNameChanged, gallery_,
                [this] { gallery_->SetOpenFile(Document->SkinFileName()); });
    }
    return gallery_;
}

void TForm1::ShowGallery(const QString& folder)
{
    Guarded([&] {
        MakeGallery();
        const QString shown = TGalleryFolder::Choose(folder, *gallery_, Document->SkinFileName());
        gallery_->SetOpenFile(Document->SkinFileName());
        gallery_->SetFolder(shown);
        if (!gallery_->isVisible() && !gallery_->PlaceRemembered())
            gallery_->PlaceBeside(*this);
        gallery_->show();
        gallery_->raise();
        gallery_->activateWindow();
    });
}

void TForm1::UpdatePreview()
{
    if (preview_ && preview_->isVisible())
        preview_->Show(Document->Picture(), QSize(SavedPictureWidth, SavedPictureHeight),
                       Document->TransparentColor());
}

// Each field is named by its label, so that a screen reader says what it is.
void TForm1::SetUpAccessibility()
{
    const std::pair<QLabel*, QWidget*> labelled[] = {
        {TntLabel1, TntComboBox1}, {TntLabel2, TntEdit1},  {TntLabel3, TntEdit2},
        {TntLabel4, TntEdit3},     {TntLabel5, TntEdit4},  {TntLabel6, TntEdit5},
        {TntLabel7, TntMemo1},     {TntLabel8, TntImage1}, {TntLabel10, Edit1}};
    for (const auto& [label, field] : labelled) {
        label->setBuddy(field);
        QString name = label->text().trimmed();
        if (name.endsWith(u':'))
            name.chop(1);
        field->setAccessibleName(name);
    }
    TntImage1->setAccessibleName(tr("Picture"));
    TntImage1->setAccessibleDescription(TntImage1->toolTip());
    TntImage2->setAccessibleName(tr("Transparent color"));
    TntImage2->setAccessibleDescription(tr("Click to choose the color in the color dialog"));
    Edit1->setAccessibleName(tr("Transparent color, BBGGRR"));
}

// The About menu

void TForm1::AboutPeltwright1Click()
{
    Guarded([&] {
        if (aboutBox_)
            dialogs_.ShowModal(*aboutBox_);
    });
}

void TForm1::JotterDeskLink1Click()
{
    Guarded([&] { dialogs_.OpenUrl(this, QUrl(QString::fromUtf8(JotterDeskPageAddress))); });
}

void TForm1::RallyDeskLink1Click()
{
    Guarded([&] { dialogs_.OpenUrl(this, QUrl(QString::fromUtf8(RallyDeskPageAddress))); });
}
