#include "gallery/skingallery.h"

#include "settings/editorsettings.h"
#include "gallery/gallerymodel.h"
#include "gallery/gallerywatch.h"
#include "layername.h"
#include "targetprograms.h"
#include "ui_skingallery.h"
#include "widgets/userdialogs.h"
#include "widgets/windowplace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace {

constexpr int ThumbnailWidth = 256;
constexpr int ThumbnailHeight = 80;  // a 308 × 90 picture at 256 is 256 × 75
constexpr int Margin = 8;
constexpr int RecentFolderCount = 10;

// One skin: its thumbnail, a line with its name and a line with its author, version and
// program, or why it cannot be read.
class TGalleryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const int line = option.fontMetrics.height();
        return {ThumbnailWidth + 2 * Margin, ThumbnailHeight + 2 * line + 3 * Margin};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem frame = option;
        initStyleOption(&frame, index);
        frame.text.clear();
        frame.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &frame, painter, widget);

        painter->save();
        const QRect cell = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
        const QRect pictureArea(cell.left(), cell.top(), ThumbnailWidth, ThumbnailHeight);
        const bool valid = index.data(TGalleryModel::ValidRole).toBool();
        const bool open = index.data(TGalleryModel::OpenRole).toBool();
        const QImage thumbnail = index.data(TGalleryModel::ThumbnailRole).value<QImage>();
        if (!valid) {
            // Stands out: a broken file is what a check of a folder is for.
            painter->fillRect(pictureArea, QColor(0xFB, 0xE3, 0xE4));
            painter->setPen(QPen(QColor(0xC0, 0x1C, 0x28), 2));
            painter->drawRect(pictureArea.adjusted(1, 1, -1, -1));
            const QIcon warning = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
            const int side = std::min(32, ThumbnailHeight - 8);
            warning.paint(painter, QRect(pictureArea.center() - QPoint(side / 2, side / 2), QSize(side, side)));
        } else if (!thumbnail.isNull()) {
            const QSize shown = thumbnail.size().scaled(pictureArea.size(), Qt::KeepAspectRatio)
                                    .boundedTo(thumbnail.size() * 2);
            const QRect target(pictureArea.left() + (pictureArea.width() - shown.width()) / 2,
                               pictureArea.top() + (pictureArea.height() - shown.height()) / 2, shown.width(),
                               shown.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, thumbnail);
        } else {
            painter->fillRect(pictureArea, option.palette.alternateBase());
        }
        if (open) {
            painter->setPen(QPen(option.palette.highlight(), 3));
            painter->drawRect(pictureArea.adjusted(-3, -3, 3, 3));
        }

        const QPalette::ColorRole textRole =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        const int line = option.fontMetrics.height();
        QRect nameLine(cell.left(), pictureArea.bottom() + 1 + Margin, cell.width(), line);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(option.palette.color(textRole));
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(name, Qt::ElideRight, nameLine.width()));
        painter->setFont(option.font);
        QRect detailsLine = nameLine.translated(0, line);
        if (!valid && !(option.state & QStyle::State_Selected))
            painter->setPen(QColor(0xC0, 0x1C, 0x28));
        const QString details = index.data(TGalleryModel::DetailsRole).toString();
        painter->drawText(detailsLine, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(details, Qt::ElideRight, detailsLine.width()));
        painter->restore();
    }
};

// A screen reader's view of the gallery: a window of its own, as the main window is (a
// plain widget would pass for a filler inside another window).
QAccessibleInterface* GalleryAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSkinGallery") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

TSkinGallery::TSkinGallery(TUserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), ui_(std::make_unique<Ui::TSkinGallery>()),
      facts_(std::make_unique<TGalleryFactsCache>(TGalleryFactsCache::DefaultFile()))
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(GalleryAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    loader_ = new TGalleryLoader(facts_.get(), this);
    model_ = new TGalleryModel(loader_, this);
    watch_ = new TGalleryWatch(this);

    QListView* list = ui_->SkinList;
    list->setModel(model_);
    list->setItemDelegate(new TGalleryDelegate(list));
    // Wrapping rows of equal cells: the list's own layout, far quicker than the icon mode's
    // free placement with thousands of items.
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setSpacing(4);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setDefaultDropAction(Qt::CopyAction);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setMouseTracking(true);

    connect(list, &QAbstractItemView::activated, this, &TSkinGallery::Open);
    connect(list, &QWidget::customContextMenuRequested, this, &TSkinGallery::ShowContextMenu);
    connect(loader_, &TGalleryLoader::Listed, this, &TSkinGallery::Listed);
    connect(loader_, &TGalleryLoader::Examined, model_, &TGalleryModel::Apply);
    connect(loader_, &TGalleryLoader::Idle, this, [this] {
        if (Loaded()) {
            facts_->Save();
            emit AllKnown();
        }
    });
    connect(model_, &TGalleryModel::CountsChanged, this, &TSkinGallery::ShowCounts);
    // The current item stays current, and the view where it was, when the rows shown
    // change.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        currentBeforeReset_ = ui_->SkinList->currentIndex().data(TGalleryModel::PathRole).toString();
        scrollBeforeReset_ = ui_->SkinList->verticalScrollBar()->value();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = model_->RowOf(currentBeforeReset_);
        if (row >= 0)
            ui_->SkinList->selectionModel()->setCurrentIndex(model_->index(row),
                                                             QItemSelectionModel::ClearAndSelect);
        // The view lays its items out again first.
        QTimer::singleShot(0, this, [this, scroll = scrollBeforeReset_] {
            ui_->SkinList->verticalScrollBar()->setValue(scroll);
        });
        ShowCounts();
    });
    // A tooltip stays only while its skin is still where it was shown.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TSkinGallery::CheckToolTip);
    connect(model_, &QAbstractItemModel::modelReset, this, &TSkinGallery::CheckToolTip);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &TSkinGallery::CheckToolTip);
    connect(watch_, &TGalleryWatch::FoldersChanged, this, &TSkinGallery::Relist);
    connect(watch_, &TGalleryWatch::FilesChanged, this, [this](const QStringList& paths) { loader_->Examine(paths); });
    connect(watch_, &TGalleryWatch::FollowingChanged, this, &TSkinGallery::ShowCounts);

    connect(ui_->SearchField, &QLineEdit::textChanged, model_, &TGalleryModel::SetSearch);
    // Between "All" and "Other", a choice of each program, by the name its tiles show; "Other"
    // holds the skins for an id no program has.
    int choice = 1;
    for (const TTargetProgram& program : TargetPrograms)
        ui_->ProgramBox->insertItem(choice++, TGalleryModel::ProgramText(program.Id), program.Id);
    connect(ui_->ProgramBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        using Kind = TGalleryModel::ProgramFilter::Kind;
        const QVariant id = ui_->ProgramBox->itemData(index);
        if (id.isValid())
            model_->SetProgram({Kind::One, id.toInt()});
        else
            model_->SetProgram({index <= 0 ? Kind::All : Kind::Other});
    });
    connect(ui_->SortBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_->SetSort(TGalleryModel::Sort(index)); });
    connect(ui_->SubfoldersBox, &QCheckBox::toggled, this, [this] {
        const QString folder = folder_;
        folder_.clear();
        SetFolder(folder);
    });
    connect(ui_->BrowseButton, &QPushButton::clicked, this, &TSkinGallery::Browse);
    connect(ui_->FolderBox, &QComboBox::activated, this, [this] { FolderEntered(); });
    // The combo box has the keys of its field (the field's focus goes to it).
    ui_->FolderBox->installEventFilter(this);
    ui_->FolderBox->lineEdit()->installEventFilter(this);
    ui_->FolderBox->lineEdit()->setAccessibleName(tr("Folder"));
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    ui_->SearchField->installEventFilter(this);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        ui_->SearchField->setFocus(Qt::ShortcutFocusReason);
        ui_->SearchField->selectAll();
    });

    const TEditorSettings settings;
    ui_->FolderBox->addItems(settings.Value(SettingKeys::GalleryRecentFolders));
    {
        const QSignalBlocker blocker(ui_->SubfoldersBox);
        ui_->SubfoldersBox->setChecked(settings.Value(SettingKeys::GallerySubfolders));
    }
    ui_->SortBox->setCurrentIndex(std::clamp(settings.Value(SettingKeys::GallerySort), 0, 2));
    placeRemembered_ = restoreGeometry(settings.Value(SettingKeys::GalleryGeometry));
    if (!placeRemembered_)
        resize(900, 640);
    // Wherever it was placed or restored, whole on the screen, frame included.
    KeepOnScreen(*this);
    // The skins take the keys first: the arrows move, Enter opens, Ctrl+F finds.
    list->setFocus(Qt::OtherFocusReason);
    ShowCounts();
}

TSkinGallery::~TSkinGallery()
{
    if (isVisible())
        SaveSettings();
    loader_->Restart();
    loader_->WaitForDone();
    facts_->Save();
}

QString TSkinGallery::RememberedFolder()
{
    const QString folder = TEditorSettings().Value(SettingKeys::GalleryFolder);
    return QFileInfo(folder).isDir() ? folder : QString();
}

void TSkinGallery::SetFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    {
        const QSignalBlocker blocker(ui_->FolderBox);
        ui_->FolderBox->setEditText(QDir::toNativeSeparators(absolute));
    }
    // A folder that could not be read is tried again.
    if (absolute == folder_ && folderError_.isEmpty())
        return;
    folder_ = absolute;
    folderError_.clear();
    unreadable_.clear();
    listed_ = false;
    watchDue_ = false;
    filesWatched_ = false;
    loader_->Restart();
    watch_->Stop();
    model_->SetFiles({});
    setWindowTitle(tr("Skin Gallery - %1").arg(ShownFileName(QFileInfo(folder_).fileName().isEmpty()
                                                                  ? folder_
                                                                  : QFileInfo(folder_).fileName())));
    AddRecentFolder();
    Relist();
}

void TSkinGallery::Relist()
{
    if (!folder_.isEmpty())
        loader_->List(folder_, ui_->SubfoldersBox->isChecked());
}

void TSkinGallery::Listed(const QString& folder, const QStringList& files, const QStringList& unreadable,
                          const QStringList& folders, const QString& error)
{
    if (folder != folder_)
        return;
    listed_ = true;
    folderError_ = error;
    unreadable_ = unreadable;
    // The same files again (the watch saw a change that added or removed none) keep the
    // view as it is.
    if (files != model_->Files())
        model_->SetFiles(files);
    // The loader looks at every file listed again: the cache answers for those that did
    // not change. Every folder read is watched, empty ones too, for the files to come; of
    // the files, the first ones, for the system's watches are few and the user's to share.
    // Thousands of watches take a while: the files' are set once the list has painted them
    // (at once for a list not on the screen, which paints nothing). The folders', a few,
    // are set now the first time, so that no file added meanwhile goes unseen.
    if (error.isEmpty()) {
        if (!filesWatched_)
            watch_->Watch(folders, {});
        watchFolders_ = folders;
        watchFiles_ = files.mid(0, TGalleryWatch::MaxFileWatches);
        watchDue_ = true;
        if (ui_->SkinList->viewport()->isVisible())
            ui_->SkinList->viewport()->update();
        else
            WatchListed();
    }
    if (files.isEmpty())
        ShowCounts();
}

void TSkinGallery::WatchListed()
{
    watchSoon_ = false;
    if (!std::exchange(watchDue_, false))
        return;
    watch_->Watch(watchFolders_, watchFiles_);
    filesWatched_ = true;
    watchFolders_.clear();
    watchFiles_.clear();
}

bool TSkinGallery::Loaded() const
{
    return listed_ && !loader_->Busy() && model_->ExaminedCount() == model_->FileCount();
}

QString TSkinGallery::CountText() const
{
    if (!folderError_.isEmpty())
        return tr("%1: %2").arg(ShownFileName(folder_), folderError_);
    if (!listed_)
        return folder_.isEmpty() ? tr("Choose a folder of skins.") : tr("Looking for skins...");
    const int files = model_->FileCount();
    const int broken = model_->BrokenCount();
    QString text = files == 1 ? tr("1 skin") : tr("%n skins", nullptr, files);
    if (broken > 0)
        text = tr("%1, %n cannot be read", nullptr, broken).arg(text);
    if (model_->ExaminedCount() < files)
        text = tr("%1 (reading %2 of %3)")
                   .arg(text, QLocale().toString(model_->ExaminedCount()), QLocale().toString(files));
    if (model_->rowCount() < files)
        text = tr("%1; %n shown", nullptr, model_->rowCount()).arg(text);
    if (!unreadable_.isEmpty())
        text = tr("%1; %n subfolders cannot be read", nullptr, int(unreadable_.size())).arg(text);
    if (watch_->UnwatchedFolders() > 0)
        text = tr("%1; changes to %2 by other programs cannot be followed: the system has no file watches left")
                   .arg(text, ShownFileName(folder_));
    else if (watch_->UnwatchedFiles() > 0)
        text = tr("%1; changes to %n of its skins by other programs cannot be followed: the system has no file "
                  "watches left",
                  nullptr, watch_->UnwatchedFiles())
                   .arg(text);
    return text;
}

void TSkinGallery::ShowCounts()
{
    ui_->CountLabel->setText(CountText());
}

void TSkinGallery::PlaceBeside(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect beside = window.frameGeometry();
    // The frame the window manager adds, as the main window has it.
    const QSize frame = beside.size() - window.size();
    QSize size = this->size() + frame;
    size = size.boundedTo(free.size());
    const int gap = 8;
    const QPoint places[] = {
        {beside.right() + 1 + gap, beside.top()},
        {beside.left() - gap - size.width(), beside.top()},
        {beside.left(), beside.bottom() + 1 + gap},
    };
    for (QPoint place : places) {
        QRect wanted(place, size);
        // Down to the free area's bottom, as far as the window lets it.
        if (wanted.bottom() > free.bottom())
            wanted.moveBottom(free.bottom());
        if (wanted.top() < free.top())
            wanted.moveTop(free.top());
        if (free.contains(wanted)) {
            // By its inside, which every window manager places as asked.
            setGeometry(wanted.marginsRemoved(FrameMargins(window)));
            return;
        }
    }
    // No room beside it: the window manager places it, whole on the screen.
    resize(this->size().boundedTo(free.size() * 9 / 10 - frame));
}

void TSkinGallery::SetOpenFile(const QString& path)
{
    model_->SetOpenFile(path);
}

void TSkinGallery::Open(const QModelIndex& index)
{
    const QString path = index.data(TGalleryModel::PathRole).toString();
    if (!path.isEmpty())
        emit OpenSkin(path);
}

void TSkinGallery::Browse()
{
    TFileDialogRequest request;
    request.FileMode = QFileDialog::Directory;
    request.Options = QFileDialog::ShowDirsOnly;
    request.InitialFolder = folder_;
    QString chosen;
    if (dialogs_.GetFileName(this, request, chosen))
        SetFolder(chosen);
}

void TSkinGallery::FolderEntered()
{
    const QString typed = QDir::fromNativeSeparators(ui_->FolderBox->currentText().trimmed());
    if (typed.isEmpty())
        return;
    const QString expanded = typed.startsWith(QLatin1Char('~')) ? QDir::homePath() + typed.mid(1) : typed;
    // As a folder chosen with Browse...: one that cannot be read says why over the list.
    SetFolder(expanded);
}

void TSkinGallery::AddRecentFolder()
{
    QComboBox* box = ui_->FolderBox;
    const QString shown = QDir::toNativeSeparators(folder_);
    QStringList recent;
    recent << shown;
    for (int i = 0; i < box->count() && recent.size() < RecentFolderCount; ++i)
        if (box->itemText(i) != shown)
            recent << box->itemText(i);
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(recent);
    box->setCurrentIndex(0);
}

void TSkinGallery::ShowContextMenu(const QPoint& at)
{
    const QModelIndex index = ui_->SkinList->indexAt(at);
    if (!index.isValid())
        return;
    const QString path = index.data(TGalleryModel::PathRole).toString();
    QMenu menu(this);
    QAction* open = menu.addAction(tr("&Open"));
    menu.setDefaultAction(open);
    QAction* show = menu.addAction(tr("Show in &Folder"));
    QAction* copy = menu.addAction(tr("&Copy Path"));
    QAction* chosen = menu.exec(ui_->SkinList->viewport()->mapToGlobal(at));
    if (chosen == open)
        emit OpenSkin(path);
    else if (chosen == show)
        dialogs_.ShowInFolder(this, path);
    else if (chosen == copy)
        QApplication::clipboard()->setText(QDir::toNativeSeparators(path));
}

bool TSkinGallery::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->SkinList->viewport() && event->type() == QEvent::Paint) {
        // The rows in sight, whose thumbnails are kept as they come.
        QListView* list = ui_->SkinList;
        const QRect area = list->viewport()->rect();
        QModelIndex first = list->indexAt(area.topLeft() + QPoint(1, 1));
        // The corner may fall between two items.
        if (!first.isValid())
            first = list->indexAt(area.topLeft() + QPoint(Margin + 4, Margin + 4));
        int last = first.isValid() ? first.row() : -1;
        while (last + 1 < model_->rowCount() && list->visualRect(model_->index(last + 1)).top() <= area.bottom())
            ++last;
        model_->SetShownRows(first.isValid() ? first.row() : 0, last);
        if (watchDue_ && !std::exchange(watchSoon_, true))
            QTimer::singleShot(0, this, &TSkinGallery::WatchListed);
        return false;
    }
    if (watched == ui_->SkinList && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // By the keyboard the list shows which skin Enter opens: the current one, or the
        // first (a click makes its own current). Back from another window it stays where
        // the user scrolled it.
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
            ShowCurrent(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::ShortcutFocusReason);
        return false;
    }
    if (watched == ui_->SkinList->viewport() && event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = ui_->SkinList->indexAt(at);
        toolTipPath_ = index.data(TGalleryModel::PathRole).toString();
        toolTipText_ = index.data(Qt::ToolTipRole).toString();
        toolTipAt_ = at;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ui_->SearchField) {
        // From the search field straight into the skins it found.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter) {
            QListView* list = ui_->SkinList;
            if (model_->rowCount() == 0)
                return false;
            if (!list->currentIndex().isValid())
                list->setCurrentIndex(model_->index(0));
            list->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Escape && !ui_->SearchField->text().isEmpty()) {
            ui_->SearchField->clear();
            return true;
        }
    } else if (watched == ui_->FolderBox || watched == ui_->FolderBox->lineEdit()) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FolderEntered();
            return true;
        }
    }
    return false;
}

void TSkinGallery::ShowCurrent(bool scroll)
{
    QListView* list = ui_->SkinList;
    if (model_->rowCount() == 0)
        return;
    const QModelIndex current = list->currentIndex().isValid() ? list->currentIndex() : model_->index(0);
    if (current != list->currentIndex() || !list->selectionModel()->isSelected(current)) {
        // A new current item scrolls the view by itself.
        const bool autoScroll = list->hasAutoScroll();
        list->setAutoScroll(scroll && autoScroll);
        list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        list->setAutoScroll(autoScroll);
    }
    if (scroll)
        list->scrollTo(current);
}

void TSkinGallery::CheckToolTip()
{
    if (toolTipPath_.isEmpty())
        return;
    const int row = model_->RowOf(toolTipPath_);
    if (row < 0 || !ui_->SkinList->visualRect(model_->index(row)).contains(toolTipAt_)) {
        toolTipPath_.clear();
        if (QToolTip::isVisible() && QToolTip::text() == toolTipText_)
            QToolTip::hideText();
    }
}

void TSkinGallery::SaveSettings() const
{
    TEditorSettings settings;
    // Kept as the window closes, not as each folder is shown: a start with a folder writes
    // nothing.
    if (!folder_.isEmpty())
        settings.SetValue(SettingKeys::GalleryFolder, folder_);
    QStringList recent;
    for (int i = 0; i < ui_->FolderBox->count(); ++i)
        recent << ui_->FolderBox->itemText(i);
    settings.SetValue(SettingKeys::GalleryRecentFolders, recent);
    settings.SetValue(SettingKeys::GallerySort, ui_->SortBox->currentIndex());
    settings.SetValue(SettingKeys::GallerySubfolders, ui_->SubfoldersBox->isChecked());
    settings.SetValue(SettingKeys::GalleryGeometry, saveGeometry());
}

void TSkinGallery::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    // Nothing works for a gallery no one sees; the folder is read again when it comes back.
    loader_->Restart();
    watchDue_ = false;
    filesWatched_ = false;
    watch_->Stop();
    facts_->Save();
    folder_.clear();
    listed_ = false;
    model_->SetFiles({});
    event->accept();
}
