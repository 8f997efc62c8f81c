/*
 * Presents the gallery's files to a view as a flat list that can be searched, filtered and sorted.
 * The files sit in entries_ in the order given, entryOf_ finds one by its path, and rows_ holds
 * the indexes of the entries that match, in sorted order. SetFiles replaces the files, Apply
 * merges what the loader read of them, and a change of facts, filter or order ends in Arrange,
 * which rebuilds rows_ and tells the view. Thumbnails are fetched on demand: when the view asks
 * for one that is not kept, the loader is asked for it, and the picture comes back through Apply.
 */
#include "gallery/gallerymodel.h"

#include "layername.h"
#include "skinreport.h"
#include "targetprograms.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <numeric>

TGalleryModel::TGalleryModel(TGalleryLoader* loader, QObject* parent) : QAbstractListModel(parent), loader_(loader)
{
}

int TGalleryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QString TGalleryModel::ProgramText(std::int32_t programId)
{
    if (const char* name = ProgramName(programId))
        return QString::fromLatin1(name);
    return tr("program %1").arg(programId);
}

QString TGalleryModel::DisplayName(const TEntry& entry) const
{
    // Until a file is read, or when it is broken or has no name of its own, the file name stands
    // in. The name, and with it the sort key, can therefore change once a result arrives.
    if (entry.Examined && entry.Facts.Valid() && !entry.Facts.Name.isEmpty())
        return entry.Facts.Name;
    return ShownFileName(entry.FileName);
}

QVariant TGalleryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size()))
        return {};
    const TEntry& entry = entries_[std::size_t(rows_[std::size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayName(entry);
    case PathRole:
        return entry.Path;
    case ValidRole:
        // A file not read yet passes as valid, so that it is not shown as broken before its
        // verdict is known.
        return !entry.Examined || entry.Facts.Valid();
    case ExaminedRole:
        return entry.Examined;
    case VerdictRole:
        return entry.Examined ? entry.Facts.Verdict.Text() : QString();
    case OpenRole:
        return !openFile_.isEmpty() && entry.Path == openFile_;
    case DetailsRole: {
        if (!entry.Examined)
            return tr("Reading...");
        if (!entry.Facts.Valid())
            return entry.Facts.Verdict.Text();
        QStringList parts;
        if (!entry.Facts.Author.isEmpty())
            parts << entry.Facts.Author;
        if (!entry.Facts.Version.isEmpty())
            parts << entry.Facts.Version;
        parts << ProgramText(entry.Facts.ProgramId);
        return parts.join(QStringLiteral(" · "));
    }
    case Qt::AccessibleDescriptionRole: {
        // What the second line and the tooltip show, in words a screen reader can say.
        QStringList parts;
        if (!entry.Examined) {
            parts << tr("Reading...");
        } else if (!entry.Facts.Valid()) {
            parts << tr("Cannot be read: %1").arg(entry.Facts.Verdict.Text());
        } else {
            if (!entry.Facts.Author.isEmpty())
                parts << tr("Author: %1").arg(entry.Facts.Author);
            if (!entry.Facts.Version.isEmpty())
                parts << tr("Version: %1").arg(entry.Facts.Version);
            parts << tr("Program: %1").arg(ProgramText(entry.Facts.ProgramId));
        }
        if (!openFile_.isEmpty() && entry.Path == openFile_)
            parts << tr("Open in the editor");
        return parts.join(QStringLiteral("; "));
    }
    case Qt::ToolTipRole: {
        QStringList lines;
        lines << ShownFileName(entry.Path);
        if (entry.Examined && !entry.Facts.Valid())
            lines << tr("Cannot be read: %1").arg(entry.Facts.Verdict.Text());
        if (entry.Examined && entry.Facts.Valid()) {
            lines << tr("Name: %1").arg(entry.Facts.Name) << tr("Author: %1").arg(entry.Facts.Author)
                  << tr("Version: %1").arg(entry.Facts.Version)
                  << tr("Program: %1").arg(ProgramText(entry.Facts.ProgramId));
            if (!entry.Facts.Comments.isEmpty())
                lines << entry.Facts.Comments.left(300);
        }
        if (!openFile_.isEmpty() && entry.Path == openFile_)
            lines << tr("Open in the editor");
        // Escaping comes before the line breaks become tags: names and comments come from the skin
        // files, and markup in them must show as plain text. In the other order the <br> tags
        // would be escaped too.
        return lines.join(QLatin1Char('\n')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    case ThumbnailRole: {
        const auto found = thumbnails_.constFind(entry.Path);
        if (found != thumbnails_.cend()) {
            // Moves the path to the end of the use list. KeepThumbnail drops from the front, so
            // pictures drawn recently stay longest.
            thumbnailUse_.removeOne(entry.Path);
            thumbnailUse_.append(entry.Path);
            return *found;
        }
        // The view shows the item: its thumbnail goes ahead of all other work.
        if ((!entry.Examined || entry.Facts.Valid()) && !asked_.contains(entry.Path) &&
            !none_.contains(entry.Path)) {
            // Noted before the request, so that further repaints do not ask again while the loader
            // works. Apply takes the note away when the answer comes.
            asked_.insert(entry.Path, true);
            loader_->WantThumbnail(entry.Path);
        }
        // An empty picture for now; the change signalled after Apply makes the view ask again.
        return QImage();
    }
    default:
        return {};
    }
}

Qt::ItemFlags TGalleryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TGalleryModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TGalleryModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        urls << QUrl::fromLocalFile(index.data(PathRole).toString());
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void TGalleryModel::SetFiles(const QStringList& paths)
{
    std::vector<TEntry> entries;
    entries.reserve(std::size_t(paths.size()));
    QHash<QString, int> entryOf;
    entryOf.reserve(paths.size());
    for (const QString& path : paths) {
        // A path listed twice gets one entry, at its first place; entryOf_ can name only one index
        // for a path.
        if (entryOf.contains(path))
            continue;
        // A file already known keeps its facts and identity, so a new listing of the same folder
        // does not fall back to "Reading..." for files read before.
        const auto known = entryOf_.constFind(path);
        if (known != entryOf_.cend()) {
            entries.push_back(entries_[std::size_t(*known)]);
        } else {
            TEntry entry;
            entry.Path = path;
            entry.FileName = QFileInfo(path).fileName();
            SetKeys(entry);
            entries.push_back(entry);
        }
        entryOf.insert(path, int(entries.size()) - 1);
    }
    // Pictures of files no longer listed go from the hash and the use list together; the two must
    // hold the same paths, or the limit in KeepThumbnail would count wrongly.
    for (auto it = thumbnails_.begin(); it != thumbnails_.end();) {
        if (entryOf.contains(it.key())) {
            ++it;
        } else {
            thumbnailUse_.removeOne(it.key());
            it = thumbnails_.erase(it);
        }
    }
    // A thumbnail asked for before may have been dropped with the loader's work.
    asked_.clear();
    // Files that gave no picture before get another chance with the new list.
    none_.clear();
    shown_.clear();
    shownKnown_ = false;
    // The indexes in rows_ and entryOf_ count into entries_, so all three change within one reset;
    // a view reading between them would get wrong files.
    beginResetModel();
    entries_ = std::move(entries);
    entryOf_ = std::move(entryOf);
    rows_.clear();
    for (int i = 0; i < int(entries_.size()); ++i)
        if (Matches(entries_[std::size_t(i)]))
            rows_.push_back(i);
    std::stable_sort(rows_.begin(), rows_.end(), [this](int a, int b) { return Before(a, b); });
    endResetModel();
    Count();
}

void TGalleryModel::Apply(const QVector<TGalleryResult>& results)
{
    bool changed = false;
    for (const TGalleryResult& result : results) {
        // Done before the lookup, so that the request counts as answered even for a file no longer
        // listed.
        if (result.WithThumbnail)
            asked_.remove(result.Path);
        const auto found = entryOf_.constFind(result.Path);
        if (found == entryOf_.cend())
            continue;
        TEntry& entry = entries_[std::size_t(*found)];
        // The file is another than the thumbnail kept of it.
        const bool fileChanged = entry.Examined && result.Identity != entry.Identity;
        // The first result is taken whatever its identity, since a file that could not be looked
        // at comes with an empty one, which may equal what the entry began with.
        if (result.Identity != entry.Identity || !entry.Examined) {
            entry.Identity = result.Identity;
            entry.Facts = result.Facts;
            entry.Examined = true;
            SetKeys(entry);
            changed = true;
        } else if (entry.Facts.Verdict.Text() != result.Facts.Verdict.Text()) {
            // The same file can get another verdict, for example when it could not be opened the
            // first time and the loader tried again.
            entry.Facts = result.Facts;
            SetKeys(entry);
            changed = true;
        }
        if (fileChanged)
            none_.remove(result.Path);
        // A picture nobody asked for is kept only for a file in view. Otherwise the old one goes
        // if the file changed, or if a request brought nothing, as it would no longer match the
        // file.
        if (!result.Thumbnail.isNull() && (result.WithThumbnail || Shown(*found)))
            KeepThumbnail(result.Path, result.Thumbnail);
        else if (result.WithThumbnail || fileChanged)
            thumbnails_.remove(result.Path), thumbnailUse_.removeOne(result.Path);
        // Asked for and none came: not asked again until the file changes.
        if (result.WithThumbnail && result.Thumbnail.isNull())
            none_.insert(result.Path);
    }
    if (changed) {
        Arrange();
        Count();
    } else if (!rows_.empty()) {
        // No facts changed, but thumbnails may have come. One signal over all rows has them
        // redrawn without sorting again.
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
    }
}

// Takes an index into entries_, not a row. Until the view has told which rows it shows, the first
// FirstRows rows count as shown, or the whole list if it is shorter.
bool TGalleryModel::Shown(int entry) const
{
    if (shownKnown_)
        return shown_.contains(entries_[std::size_t(entry)].Path);
    const auto end = rows_.begin() + std::min<std::ptrdiff_t>(FirstRows, std::ptrdiff_t(rows_.size()));
    return std::find(rows_.begin(), end, entry) != end;
}

void TGalleryModel::SetShownRows(int first, int last)
{
    shown_.clear();
    // Rows outside the list are cut off: from -1 to 5 in a list of three, rows 0 to 2 are taken.
    // Paths are stored because Arrange can give a file another row.
    for (int row = std::max(0, first); row <= last && row < int(rows_.size()); ++row)
        shown_.insert(entries_[std::size_t(rows_[std::size_t(row)])].Path);
    shownKnown_ = true;
}

void TGalleryModel::KeepThumbnail(const QString& path, const QImage& thumbnail)
{
    thumbnails_.insert(path, thumbnail);
    thumbnailUse_.removeOne(path);
    thumbnailUse_.append(path);
    // The limit grows with the view: with 300 files shown, at least 600 pictures are kept. Were it
    // smaller than the number shown, drawing one file would push out another still in view, which
    // would then be asked for again without end.
    const int keep = std::max<int>(ThumbnailsToKeep, 2 * int(shown_.size()));
    while (thumbnailUse_.size() > keep)
        thumbnails_.remove(thumbnailUse_.takeFirst());
}

bool TGalleryModel::Matches(const TEntry& entry) const
{
    if (program_.What != ProgramFilter::Kind::All) {
        // With a program filter set, unread files stay out until their result arrives. A broken
        // file stays out too if nothing was learned from it; one that yielded a name or a program
        // is filtered by its program like the rest.
        if (!entry.Examined || (!entry.Facts.Valid() && entry.Facts.Name.isEmpty() && entry.Facts.ProgramId == 0))
            return false;
        const std::int32_t id = entry.Facts.ProgramId;
        if (program_.What == ProgramFilter::Kind::One && id != program_.Id)
            return false;
        if (program_.What == ProgramFilter::Kind::Other && FindTargetProgram(id))
            return false;
    }
    // The texts of an unread file are still empty, so a search finds it by its file name alone.
    if (search_.isEmpty())
        return true;
    const TGalleryFacts& facts = entry.Facts;
    for (const QString* text : {&facts.Name, &facts.Author, &facts.Version, &facts.Comments, &entry.FileName})
        if (text->contains(search_, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TGalleryModel::Before(int a, int b) const
{
    const TEntry& first = entries_[std::size_t(a)];
    const TEntry& second = entries_[std::size_t(b)];
    int order = 0;
    switch (sort_) {
    case Sort::Name:
        order = first.NameKey.compare(second.NameKey);
        break;
    // Files without an author come first, as an empty key sorts before any other; files of one
    // author follow by name.
    case Sort::Author:
        order = first.AuthorKey.compare(second.AuthorKey);
        if (order == 0)
            order = first.NameKey.compare(second.NameKey);
        break;
    case Sort::Modified:
        // Newest first.
        if (first.Identity.ModifiedNs != second.Identity.ModifiedNs)
            return first.Identity.ModifiedNs > second.Identity.ModifiedNs;
        break;
    }
    if (order != 0)
        return order < 0;
    // Paths are unique among the entries, so this settles each tie and the order does not depend
    // on how the files were listed.
    return first.Path < second.Path;
}

// Must run after each change of an entry's facts, since Before compares only these keys. Folding
// case here spares doing it in each comparison of a sort.
void TGalleryModel::SetKeys(TEntry& entry) const
{
    entry.NameKey = DisplayName(entry).toCaseFolded();
    entry.AuthorKey = entry.Facts.Author.toCaseFolded();
}

// Works out the rows anew and sends the mildest signal that fits: a redraw if the rows are the
// same, a layout change if only their order differs, a reset if files came or went.
void TGalleryModel::Arrange()
{
    std::vector<int> rows;
    rows.reserve(entries_.size());
    for (int i = 0; i < int(entries_.size()); ++i)
        if (Matches(entries_[std::size_t(i)]))
            rows.push_back(i);
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return Before(a, b); });
    if (rows == rows_) {
        // The same rows may still hold new facts, such as a version just read, so they are
        // redrawn.
        if (!rows_.empty())
            emit dataChanged(index(0), index(int(rows_.size()) - 1));
        return;
    }
    // Sorted copies tell whether both hold the same files: {2, 0, 1} and {0, 1, 2} do, {0, 1} and
    // {0, 1, 2} do not.
    std::vector<int> sortedOld = rows_, sortedNew = rows;
    std::sort(sortedOld.begin(), sortedOld.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    if (sortedOld != sortedNew) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    // The same rows in another order: the view keeps its current item and selection.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Fetched after the signal above, because a view may make persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    QHash<int, int> rowOfEntry;
    for (int row = 0; row < int(rows.size()); ++row)
        rowOfEntry.insert(rows[std::size_t(row)], row);
    QModelIndexList after;
    after.reserve(before.size());
    // rows_ must still be the old order here. With {2, 0, 1} becoming {0, 1, 2}, an index at row 0
    // stands for entry 2 and moves to row 2.
    for (const QModelIndex& old : before)
        after << index(rowOfEntry.value(rows_[std::size_t(old.row())]), 0);
    rows_ = std::move(rows);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Counts all entries, those hidden by the search or filter included, so only new files or results
// change the numbers.
void TGalleryModel::Count()
{
    broken_ = 0;
    examined_ = 0;
    for (const TEntry& entry : entries_) {
        examined_ += entry.Examined ? 1 : 0;
        broken_ += entry.Examined && !entry.Facts.Valid() ? 1 : 0;
    }
    emit CountsChanged();
}

void TGalleryModel::SetSearch(const QString& text)
{
    if (text == search_)
        return;
    search_ = text;
    Arrange();
}

void TGalleryModel::SetProgram(ProgramFilter program)
{
    if (program == program_)
        return;
    program_ = program;
    Arrange();
}

void TGalleryModel::SetSort(Sort sort)
{
    if (sort == sort_)
        return;
    sort_ = sort;
    Arrange();
}

void TGalleryModel::SetOpenFile(const QString& path)
{
    if (path == openFile_)
        return;
    // The row is looked up before the path changes, as both the file left and the file opened need
    // a redraw. Either may be -1, when it is not listed or is filtered out.
    const int before = RowOf(openFile_);
    openFile_ = path;
    const int after = RowOf(openFile_);
    for (int row : {before, after})
        if (row >= 0)
            emit dataChanged(index(row), index(row));
}

QString TGalleryModel::PathAt(int row) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    return entries_[std::size_t(rows_[std::size_t(row)])].Path;
}

// Gives -1 also for a listed file that the search or filter hides. The search through rows_ is
// linear.
int TGalleryModel::RowOf(const QString& path) const
{
    const auto found = entryOf_.constFind(path);
    if (found == entryOf_.cend())
        return -1;
    const auto row = std::find(rows_.begin(), rows_.end(), *found);
    return row == rows_.end() ? -1 : int(row - rows_.begin());
}

// All files in the order SetFiles received them, hidden ones included, not the order shown.
QStringList TGalleryModel::Files() const
{
    QStringList files;
    files.reserve(int(entries_.size()));
    for (const TEntry& entry : entries_)
        files << entry.Path;
    return files;
}
