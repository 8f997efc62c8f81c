// The skins of the gallery's folder as a list for its view: every file with what its read
// told, those the search and the program filter let through, in the chosen order. The
// thumbnails of the files shown last are kept decoded; the others are asked of the loader
// again when the view needs them.
#pragma once

#include "gallery/galleryloader.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class TGalleryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        ThumbnailRole,   // QImage; null while it is being read or when there is none
        ValidRole,       // false for a file that cannot be read as a skin
        ExaminedRole,    // the file's read has told its verdict
        VerdictRole,
        DetailsRole,     // the second line: author, version and program (for a screen reader
                         // with their names: Qt::AccessibleDescriptionRole)
        OpenRole,        // the skin open in the editor
    };
    enum class Sort { Name, Author, Modified };
    // Which skins the program filter lets through: all of them, those for one program, or
    // those for any program the editor does not offer (targetprograms.h).
    struct ProgramFilter {
        enum class Kind { All, One, Other };
        Kind What = Kind::All;
        std::int32_t Id = 0;  // the program of One
        bool operator==(const ProgramFilter& other) const
        {
            return What == other.What && (What != Kind::One || Id == other.Id);
        }
    };

    explicit TGalleryModel(TGalleryLoader* loader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // The folder's files, as listed; those already known keep what is known of them.
    void SetFiles(const QStringList& paths);
    void Apply(const QVector<TGalleryResult>& results);

    void SetSearch(const QString& text);
    void SetProgram(ProgramFilter program);
    void SetSort(Sort sort);
    Sort CurrentSort() const { return sort_; }
    // The rows the view shows now (first to last, -1 for none): the thumbnails that come
    // for them are kept.
    void SetShownRows(int first, int last);
    // The file the editor has open; empty for none.
    void SetOpenFile(const QString& path);

    QString PathAt(int row) const;
    int RowOf(const QString& path) const;  // -1 when not shown
    QStringList Files() const;
    int FileCount() const { return int(entries_.size()); }
    int BrokenCount() const { return broken_; }
    int ExaminedCount() const { return examined_; }
    int ThumbnailsKept() const { return int(thumbnails_.size()); }

    // A program as the tiles and the program filter name it: its name, or "program 7" for an
    // id no program has.
    static QString ProgramText(std::int32_t programId);

    // How many decoded thumbnails stay, the shown ones and a few screens about them; on a
    // screen that shows more, twice as many as it shows.
    static constexpr int ThumbnailsToKeep = 160;
    // Rows whose thumbnails are kept before the view first says which it shows: about a
    // screenful.
    static constexpr int FirstRows = 48;

signals:
    void CountsChanged();

private:
    struct TEntry {
        QString Path;
        QString FileName;
        twFileIdentity Identity;
        TGalleryFacts Facts;
        bool Examined = false;
        QString NameKey;    // the shown name and the author case-folded, for sorting
        QString AuthorKey;
    };
    void SetKeys(TEntry& entry) const;
    bool Matches(const TEntry& entry) const;
    bool Before(int a, int b) const;
    // Filters and sorts anew; the view hears of it as a new layout or, when the rows shown
    // are others, as a reset.
    void Arrange();
    void KeepThumbnail(const QString& path, const QImage& thumbnail);
    // Whether the view shows the entry, or will show it first when it has shown nothing yet.
    bool Shown(int entry) const;
    void Count();
    QString DisplayName(const TEntry& entry) const;

    TGalleryLoader* loader_;
    std::vector<TEntry> entries_;
    QHash<QString, int> entryOf_;  // path → index in entries_
    std::vector<int> rows_;        // the entries shown, in order
    QString search_;
    ProgramFilter program_;
    Sort sort_ = Sort::Name;
    QString openFile_;
    int broken_ = 0;
    int examined_ = 0;
    // Decoded thumbnails, the least recently used first.
    QHash<QString, QImage> thumbnails_;
    mutable QList<QString> thumbnailUse_;
    mutable QHash<QString, bool> asked_;  // thumbnails asked of the loader and not come yet
    QSet<QString> none_;                  // valid skins that came back with no thumbnail
    QSet<QString> shown_;                 // the files of the rows the view shows
    bool shownKnown_ = false;             // the view has shown rows since the files came
};
