// The skin gallery: a folder's skins listed and checked in the tool's words, found by
// search, program and order, opened through Open's path, kept in step with the folder,
// and a warm folder shown from the caches without reading the files again.
#include "editortest.h"
#include "fileio.h"
#include "gallery/galleryfacts.h"
#include "gallery/galleryloader.h"
#include "gallery/gallerywatch.h"
#include "gallery/gallerymodel.h"
#include "layername.h"
#include "gallery/skingallery.h"
#include "skinimage.h"
#include "skinreport.h"
#include "skinthumbnail.h"
#include "fields/unicodefields.h"
#include "inchild.h"
#include "targetprograms.h"
#include "thumbnailcache.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// A valid skin file with these texts.
void PutSkin(const QString& path, const QString& name, const QString& author = QStringLiteral("Anna"),
             std::int32_t program = 1, const QString& version = QStringLiteral("1.0"),
             const QString& comments = QString())
{
    auto skin = MakeSkin();
    skin->SkinName = name.toStdU16String();
    skin->AuthorName = author.toStdU16String();
    skin->ProgramId = program;
    skin->SkinVersion = version.toStdU16String();
    skin->Comments = comments.toStdU16String();
    QDir().mkpath(QFileInfo(path).path());
    WriteSkinFile(path, *skin);
}

// The gallery's files by name, as shown (sorted as it sorts them).
QStringList Shown(const TGalleryModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row).data(Qt::DisplayRole).toString();
    return names;
}

QStringList ShownFiles(const TGalleryModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << QFileInfo(model.PathAt(row)).fileName();
    return names;
}

// Whether one of the model's dataChanged signals took in the row.
bool Told(const QSignalSpy& changed, int row)
{
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex first = signal.at(0).value<QModelIndex>();
        const QModelIndex last = signal.at(1).value<QModelIndex>();
        if (row >= 0 && first.row() <= row && row <= last.row())
            return true;
    }
    return false;
}

bool WaitLoaded(TSkinGallery& gallery, int timeout = 20000)
{
    return QTest::qWaitFor([&] { return gallery.Loaded(); }, timeout);
}

// `count` skins named in their order, "Skin 000" on.
void PutNumberedSkins(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i)
        PutSkin(folder + QStringLiteral("/skin%1.tws").arg(i, 3, 10, QLatin1Char('0')),
                QStringLiteral("Skin %1").arg(i, 3, 10, QLatin1Char('0')));
}

// The gallery shown at a size that holds a few rows, over `folder`, read whole.
bool ShowFolder(TSkinGallery& gallery, const QString& folder)
{
    gallery.resize(600, 400);
    gallery.show();
    if (!QTest::qWaitForWindowExposed(&gallery))
        return false;
    gallery.SetFolder(folder);
    return WaitLoaded(gallery);
}

void SetModified(const QString& path, long seconds)
{
    const utimbuf times{seconds, seconds};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

// A skin of its own texts and picture: `shade` turns every pixel's colour inside out, so
// that two versions of one size draw apart.
std::unique_ptr<twJDSkin> Version(const QString& name, int width, int height, bool shade = false)
{
    auto skin = MakeSkin(width, height);
    skin->SkinName = name.toStdU16String();
    if (shade)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                skin->Picture->SetPixel(x, y, TestPixel(x, y) ^ 0x00FFFFFF);
    return skin;
}

// Writes `bytes` over the start of the file, as a writer in place does, leaving it
// `length` bytes long (-1: as long as it was, or as the bytes when longer), then gives it
// the modification time. Only through the system: the file layer is the one watched.
bool WriteInPlace(const std::string& path, const QByteArray& bytes, std::int64_t modifiedNs,
                  std::int64_t length = -1)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), 0) == ssize_t(bytes.size());
    if (length >= 0)
        ok = ok && ::ftruncate(fd, off_t(length)) == 0;
    const timespec times[2] = {{time_t(modifiedNs / 1000000000), long(modifiedNs % 1000000000)},
                               {time_t(modifiedNs / 1000000000), long(modifiedNs % 1000000000)}};
    ok = ok && ::futimens(fd, times) == 0;
    return ::close(fd) == 0 && ok;
}

// Another program that writes a file at the moments a reader of it cannot see, through the
// file layer's table of system calls: just after an open of the file has taken its
// identity (each open looks at the open file twice, fstat; the second look is the identity
// kept), before a byte is read; and just before the next look at the file by its path
// (stat) after that, which is where the loader checks what it read.
class TWriterUnderRead
{
public:
    // `duringRead(n)` for the nth open's identity; `beforeCheck(n)` at the first look by
    // path after it.
    TWriterUnderRead(const QString& path, std::function<void(int)> duringRead,
                     std::function<void(int)> beforeCheck)
        : path_(LayerFileName(path)), duringRead_(std::move(duringRead)), beforeCheck_(std::move(beforeCheck))
    {
        struct stat status = {};
        QVERIFY(::stat(path_.c_str(), &status) == 0);
        device_ = status.st_dev;
        inode_ = status.st_ino;
        current_ = this;
        QVERIFY(twSetSystemCall("fstat", reinterpret_cast<twSystemCall>(&Fstat)));
        QVERIFY(twSetSystemCall("stat", reinterpret_cast<twSystemCall>(&Stat)));
    }
    ~TWriterUnderRead()
    {
        twSetSystemCall("fstat", nullptr);
        twSetSystemCall("stat", nullptr);
        current_ = nullptr;
    }
    int Reads() const { return identities_.load() / 2; }

private:
    static int Fstat(int fd, struct stat* status)
    {
        const int result = ::fstat(fd, status);
        TWriterUnderRead* writer = current_;
        if (result == 0 && writer && status->st_dev == writer->device_ && status->st_ino == writer->inode_) {
            const int looks = ++writer->identities_;
            if (looks % 2 == 0) {
                writer->checkDue_ = true;
                writer->duringRead_(looks / 2);
            }
        }
        return result;
    }
    static int Stat(const char* path, struct stat* status)
    {
        TWriterUnderRead* writer = current_;
        if (writer && path == writer->path_ && writer->checkDue_.exchange(false))
            writer->beforeCheck_(writer->identities_.load() / 2);
        return ::stat(path, status);
    }

    static inline TWriterUnderRead* current_ = nullptr;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::function<void(int)> duringRead_;
    std::function<void(int)> beforeCheck_;
    std::atomic<int> identities_{0};
    std::atomic<bool> checkDue_{false};
};

// Every text of the tool's verdicts, marked, as another language would give them.
class TMarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "SkinTool") != 0)
            return QString();
        return QStringLiteral("\u27E6") + QString::fromUtf8(sourceText) + QStringLiteral("\u27E7");
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

class GalleryTest : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void searchFilterAndSort();
    void programFilterNamesWhatTheTilesSay();
    void enterOpensThroughOpen();
    void openSkinIsMarked();
    void followsTheFolder_data();
    void followsTheFolder();
    void warmFolderNeedsNoReads();
    void thumbnailsOnlyForWhatIsShown();
    void droppedThumbnailComesBackIntoView();
    void subfoldersListAgain();
    void changedWhileRead_data();
    void changedWhileRead();
    void anotherFolderDropsTheOldWork();
    void workEnds_data();
    void workEnds();
    void waysIn();
    void watchesThatCannotBeSet();
    void factsThatCannotBeSaved();
    void typedFolder_data();
    void typedFolder();
    void tabIntoTheList_data();
    void tabIntoTheList();
    void toolTipGoesWithItsSkin_data();
    void toolTipGoesWithItsSkin();
    void screenReader();
};

void GalleryTest::folders_data()
{
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("expected");  // file names shown, as "name=verdict" for broken ones
    QTest::addColumn<QString>("count");
    QTest::newRow("folder") << false
                            << QStringList{"[brackets] ok.tws", "broken-sum.tws", "cut.tws", "not-a-skin.tws",
                                           "plain.tws", "semi;colon.tws", "UPPER.TWS", "with space.tws",
                                           "Снег.tws"}
                            << "9 skins, 3 cannot be read";
    QTest::newRow("with subfolders")
        << true
        << QStringList{"[brackets] ok.tws", "broken-sum.tws", "cut.tws", "deep.tws", "not-a-skin.tws",
                       "plain.tws", "semi;colon.tws", "UPPER.TWS", "with space.tws", "Снег.tws"}
        << "10 skins, 3 cannot be read";
}

// Every .tws file in any letter case, broken ones with the tool's own reason; nothing else.
void GalleryTest::folders()
{
    QFETCH(bool, subfolders);
    QFETCH(QStringList, expected);
    QFETCH(QString, count);
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    for (const char* name : {"plain.tws", "UPPER.TWS", "with space.tws", "[brackets] ok.tws", "semi;colon.tws",
                             "Снег.tws"})
        PutSkin(folder + u'/' + QString::fromUtf8(name), QString::fromUtf8(name).section(u'.', 0, 0));
    PutSkin(folder + QStringLiteral("/sub/deep.tws"), QStringLiteral("deep"));
    WriteFile(folder + QStringLiteral("/not-a-skin.tws"), "this is no skin at all");
    WriteFile(folder + QStringLiteral("/notes.txt"), "not listed");
    auto skin = MakeSkin();
    QByteArray bytes = SkinFileBytes(*skin);
    WriteFile(folder + QStringLiteral("/cut.tws"), bytes.left(bytes.size() / 2));
    for (int i = 100; i < 104; ++i)
        bytes[bytes.size() - i] = char(bytes[bytes.size() - i] ^ 0x55);
    WriteFile(folder + QStringLiteral("/broken-sum.tws"), bytes);

    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    gallery.findChild<QCheckBox*>(QStringLiteral("SubfoldersBox"))->setChecked(subfolders);
    gallery.findChild<QComboBox*>(QStringLiteral("SortBox"))->setCurrentIndex(0);
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    TGalleryModel& model = *gallery.Model();
    QStringList files = ShownFiles(model);
    files.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(files, expected);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString path = model.PathAt(row);
        const SkinFileReport report = ReadSkinFileReport(path);
        QCOMPARE(model.index(row).data(TGalleryModel::VerdictRole).toString(), report.verdict());
        QCOMPARE(model.index(row).data(TGalleryModel::ValidRole).toBool(), report.ok());
    }
    QCOMPARE(gallery.CountText(), count);
    QCOMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(), count);

    // An empty folder says so.
    const QString empty = fixture.Path(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    gallery.SetFolder(empty);
    QVERIFY(WaitLoaded(gallery));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(gallery.CountText(), QStringLiteral("0 skins"));
}

void GalleryTest::searchFilterAndSort()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"), QStringLiteral("Zoe"), 1,
            QStringLiteral("2.1"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"), QStringLiteral("Ben"), 2,
            QStringLiteral("1.0"), QStringLiteral("pink petals"));
    PutSkin(folder + QStringLiteral("/c.tws"), QStringLiteral("cobalt"), QStringLiteral("Anna"), 3,
            QStringLiteral("0.9 beta"));
    SetModified(folder + QStringLiteral("/a.tws"), 1000000000);
    SetModified(folder + QStringLiteral("/b.tws"), 1200000000);
    SetModified(folder + QStringLiteral("/c.tws"), 1100000000);
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    gallery.show();
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    TGalleryModel& model = *gallery.Model();
    auto* search = gallery.findChild<QLineEdit*>(QStringLiteral("SearchField"));
    auto* program = gallery.findChild<QComboBox*>(QStringLiteral("ProgramBox"));
    auto* sort = gallery.findChild<QComboBox*>(QStringLiteral("SortBox"));

    sort->setCurrentIndex(0);
    QCOMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "cobalt"}));
    sort->setCurrentIndex(1);
    QCOMPARE(Shown(model), (QStringList{"cobalt", "Blossom", "Autumn"}));
    sort->setCurrentIndex(2);
    QCOMPARE(Shown(model), (QStringList{"Blossom", "cobalt", "Autumn"}));
    sort->setCurrentIndex(0);

    const struct {
        const char* typed;
        QStringList shown;
    } searches[] = {
        {"blos", {"Blossom"}},    // name, any case
        {"ANNA", {"cobalt"}},     // author
        {"beta", {"cobalt"}},     // version
        {"petals", {"Blossom"}},  // comments
        {"o", {"Autumn", "Blossom", "cobalt"}},
        {"nothing like it", {}},
    };
    for (const auto& row : searches) {
        search->clear();
        QTest::keyClicks(search, QString::fromUtf8(row.typed));
        QCOMPARE(Shown(model), row.shown);
    }
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(search->text().isEmpty());

    const QStringList byProgram[] = {{"Autumn", "Blossom", "cobalt"}, {"Autumn"}, {"Blossom"}, {"cobalt"}, {}};
    QCOMPARE(program->count(), 5);
    for (int choice = 0; choice < 5; ++choice) {
        program->setCurrentIndex(choice);
        QCOMPARE(Shown(model), byProgram[choice]);
    }
    program->setCurrentIndex(0);
    QCOMPARE(gallery.CountText(), QStringLiteral("3 skins"));
    QTest::keyClicks(search, QStringLiteral("blos"));
    QCOMPARE(gallery.CountText(), QStringLiteral("3 skins; 1 shown"));

    // Ctrl+F reaches the search field from the list; Down goes back to the skins.
    gallery.activateWindow();
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(search->hasFocus());
    QCOMPARE(search->selectedText(), QStringLiteral("blos"));
    QTest::keyClick(search, Qt::Key_Down);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Blossom"));
}

// Enter opens the current skin as Open does: asking first while the skin is unsaved.
// Each tile names its program as the filter's choice that shows it does: a choice for every
// program by its name, and "Other" for the ids no program has, which the tiles say by
// number.
void GalleryTest::programFilterNamesWhatTheTilesSay()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    const struct {
        const char* name;
        std::int32_t program;
        const char* tile;    // how its tile ends
        const char* choice;  // the filter's choice that shows it
    } skins[] = {
        {"Jot", 1, "Jotter Desk", "Jotter Desk"},
        {"Rally", 2, "Rally Desk", "Rally Desk"},
        {"Moss", 3, "Moss Desk", "Moss Desk"},
        {"Seven", 7, "program 7", "Other"},
        {"Zero", 0, "program 0", "Other"},
    };
    for (const auto& skin : skins)
        PutSkin(folder + u'/' + QString::fromLatin1(skin.name) + QStringLiteral(".tws"), QString::fromLatin1(skin.name),
                QStringLiteral("Anna"), skin.program);
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    gallery.show();
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    TGalleryModel& model = *gallery.Model();
    auto* program = gallery.findChild<QComboBox*>(QStringLiteral("ProgramBox"));
    QStringList choices;
    for (int choice = 0; choice < program->count(); ++choice)
        choices << program->itemText(choice);
    QCOMPARE(choices, (QStringList{"All", "Jotter Desk", "Rally Desk", "Moss Desk", "Other"}));

    const auto tileOf = [&](const QString& name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row).data(Qt::DisplayRole).toString() == name)
                return model.index(row).data(TGalleryModel::DetailsRole).toString();
        return QString();
    };
    for (const auto& skin : skins) {
        const QString name = QString::fromLatin1(skin.name);
        program->setCurrentIndex(0);
        QVERIFY2(tileOf(name).endsWith(QStringLiteral(" · ") + QString::fromLatin1(skin.tile)), qPrintable(tileOf(name)));
        program->setCurrentIndex(choices.indexOf(QString::fromLatin1(skin.choice)));
        QVERIFY2(Shown(model).contains(name), skin.name);
        // Every tile the choice shows names the choice's program, or, under "Other", none.
        for (const QString& shown : Shown(model)) {
            const QString tile = tileOf(shown);
            if (program->currentText() == QStringLiteral("Other"))
                QVERIFY2(tile.contains(QStringLiteral(" · program ")), qPrintable(tile));
            else
                QVERIFY2(tile.endsWith(QStringLiteral(" · ") + program->currentText()), qPrintable(tile));
        }
    }
    program->setCurrentIndex(choices.indexOf(QStringLiteral("Other")));
    QCOMPARE(Shown(model), (QStringList{"Seven", "Zero"}));
}

void GalleryTest::enterOpensThroughOpen()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"));
    TForm1& form = fixture.Start();
    form.ShowGallery(folder);
    TSkinGallery& gallery = *form.Gallery();
    QVERIFY(WaitLoaded(gallery));
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    list->setFocus();
    list->setCurrentIndex(gallery.Model()->index(0));
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Blossom"));

    QTest::keyClicks(form.TntEdit2, QStringLiteral("unsaved"));
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(fixture.dialogs.MessageTexts(),
             QStringList{QStringLiteral("Skin has been changed. Save it before opening another skin?")});
    QVERIFY(form.Document->SkinChanged());
    QVERIFY(form.Document->SkinFileName().isEmpty());

    fixture.dialogs.messageAnswers = {QMessageBox::No};
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(form.Document->SkinFileName(), folder + QStringLiteral("/b.tws"));
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blossom"));
    QVERIFY(!form.Document->SkinChanged());
}

void GalleryTest::openSkinIsMarked()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"));
    TForm1& form = fixture.Start();
    form.OpenSkinFile(folder + QStringLiteral("/b.tws"));
    // Opened without a folder: the open skin's.
    form.ShowGallery();
    TSkinGallery& gallery = *form.Gallery();
    QCOMPARE(gallery.Folder(), folder);
    QVERIFY(WaitLoaded(gallery));
    const TGalleryModel& model = *gallery.Model();
    const auto marked = [&] {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row).data(TGalleryModel::OpenRole).toBool())
                names << model.index(row).data().toString();
        return names;
    };
    QCOMPARE(marked(), QStringList{"Blossom"});
    QTRY_VERIFY(!gallery.Loader()->Busy());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    form.OpenSkinFile(folder + QStringLiteral("/a.tws"));
    QCOMPARE(marked(), QStringList{"Autumn"});
    // The view hears of both: the row marked before and the one marked now.
    QVERIFY(Told(changed, model.RowOf(folder + QStringLiteral("/a.tws"))));
    QVERIFY(Told(changed, model.RowOf(folder + QStringLiteral("/b.tws"))));
}

// Files added, rewritten in place, renamed and removed by other programs show without a
// reload.
void GalleryTest::followsTheFolder_data()
{
    QTest::addColumn<bool>("shown");
    // On the screen the watches are set once the list has painted the files.
    QTest::newRow("gallery shown") << true;
    QTest::newRow("gallery not shown") << false;
}

void GalleryTest::followsTheFolder()
{
    QFETCH(bool, shown);
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"));
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    if (shown)
        QVERIFY(ShowFolder(gallery, folder));
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    TGalleryModel& model = *gallery.Model();

    PutSkin(folder + QStringLiteral("/c.tws"), QStringLiteral("Cobalt"));
    QTRY_COMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "Cobalt"}));

    // In place: the same file, the same size, new texts; the folder itself does not change.
    // The order stays, and the view hears of the row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    {
        auto skin = MakeSkin();
        skin->SkinName = u"Bloom!!";
        const QByteArray bytes = SkinFileBytes(*skin);
        QFile file(folder + QStringLiteral("/b.tws"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        file.resize(bytes.size());
    }
    QTRY_COMPARE(Shown(model), (QStringList{"Autumn", "Bloom!!", "Cobalt"}));
    QVERIFY(Told(changed, model.RowOf(folder + QStringLiteral("/b.tws"))));

    // Broken in place: it stands out, and the count says so; the picture it had goes.
    const auto thumbnailOfA = [&] {
        const QModelIndex a = model.index(model.RowOf(folder + QStringLiteral("/a.tws")));
        return a.data(TGalleryModel::ThumbnailRole).value<QImage>();
    };
    QTRY_VERIFY(!thumbnailOfA().isNull());
    WriteFile(folder + QStringLiteral("/a.tws"), "no longer a skin");
    QTRY_VERIFY(!model.index(model.RowOf(folder + QStringLiteral("/a.tws"))).data(TGalleryModel::ValidRole).toBool());
    QVERIFY(thumbnailOfA().isNull());
    QTRY_COMPARE(gallery.CountText(), QStringLiteral("3 skins, 1 cannot be read"));

    QVERIFY(QFile::rename(folder + QStringLiteral("/c.tws"), folder + QStringLiteral("/renamed.tws")));
    QTRY_COMPARE(ShownFiles(model).contains(QStringLiteral("renamed.tws")), true);
    QVERIFY(!ShownFiles(model).contains(QStringLiteral("c.tws")));

    QVERIFY(QFile::remove(folder + QStringLiteral("/b.tws")));
    QTRY_COMPARE(model.FileCount(), 2);
    QVERIFY(!ShownFiles(model).contains(QStringLiteral("b.tws")));

    // With subfolders: one that holds no skin yet is watched for the ones to come.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/later/deeper")));
    gallery.findChild<QCheckBox*>(QStringLiteral("SubfoldersBox"))->setChecked(true);
    QVERIFY(WaitLoaded(gallery));
    PutSkin(folder + QStringLiteral("/later/deeper/new.tws"), QStringLiteral("Newcomer"));
    QTRY_VERIFY(Shown(model).contains(QStringLiteral("Newcomer")));
    QVERIFY(QFile::remove(folder + QStringLiteral("/later/deeper/new.tws")));
    QTRY_COMPARE(model.FileCount(), 2);
    QVERIFY(!ShownFiles(model).contains(QStringLiteral("b.tws")));
    QTRY_COMPARE(gallery.CountText(), QStringLiteral("2 skins, 1 cannot be read"));
}

// The second look at a folder reads no skin file: the verdicts come from the gallery's own
// cache and the thumbnails from the desktop's, where the first look put them as the
// freedesktop layout has them.
void GalleryTest::warmFolderNeedsNoReads()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    for (int i = 0; i < 5; ++i)
        PutSkin(folder + QStringLiteral("/skin %1.tws").arg(i), QStringLiteral("Skin %1").arg(i));
    WriteFile(folder + QStringLiteral("/broken.tws"), "broken");
    auto skin = MakeSkin();
    QByteArray bytes = SkinFileBytes(*skin);
    for (int i = 100; i < 104; ++i)
        bytes[bytes.size() - i] = char(bytes[bytes.size() - i] ^ 0x55);
    const QString mismatch = folder + QStringLiteral("/mismatch.tws");
    WriteFile(mismatch, bytes);
    // Valid, with nothing to draw: the fail mark says so.
    const QString blank = folder + QStringLiteral("/blank.tws");
    WriteSkinFile(blank, *MakeSkin(0, 0));
    TForm1& form = fixture.Start();
    {
        TSkinGallery cold(fixture.dialogs, &form);
        cold.SetFolder(folder);
        QVERIFY(WaitLoaded(cold));
        QCOMPARE(cold.Loader()->FullReads(), 8);
    }
    for (int i = 0; i < 5; ++i) {
        const QString path = folder + QStringLiteral("/skin %1.tws").arg(i);
        // Both sizes, for file managers at either, private to the user.
        for (const TThumbnailSize size : {TThumbnailSize::Normal, TThumbnailSize::Large}) {
            const QString entry = ThumbnailPath(ThumbnailUri(path), size);
            QVERIFY2(QFile::exists(entry), qPrintable(entry));
            QCOMPARE(QFile::permissions(entry) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QVERIFY(QFile::exists(FailedThumbnailPath(ThumbnailUri(folder + QStringLiteral("/broken.tws")))));
    QVERIFY(QFile::exists(FailedThumbnailPath(ThumbnailUri(blank))));

    TSkinGallery warm(fixture.dialogs, &form);
    warm.resize(900, 640);
    warm.show();
    warm.SetFolder(folder);
    QVERIFY(WaitLoaded(warm));
    // Shown: their thumbnails come from the cache.
    const QModelIndex first = warm.Model()->index(warm.Model()->RowOf(folder + QStringLiteral("/skin 0.tws")));
    QTRY_VERIFY(!first.data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
    QCOMPARE(first.data(TGalleryModel::ThumbnailRole).value<QImage>().size(), QSize(256, 74));
    QVERIFY(WaitLoaded(warm));
    QCOMPARE(warm.Loader()->FullReads(), 0);
    QCOMPARE(warm.CountText(), QStringLiteral("8 skins, 2 cannot be read"));
    // The one with a fail mark is not drawn again, however often its row is shown.
    {
        const QModelIndex marked = warm.Model()->index(warm.Model()->RowOf(blank));
        QVERIFY(marked.data(TGalleryModel::ExaminedRole).toBool());
        QVERIFY(marked.data(TGalleryModel::ValidRole).toBool());
        for (int round = 0; round < 3; ++round) {
            QVERIFY(marked.data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
            QVERIFY(WaitLoaded(warm));
        }
        QCOMPARE(warm.Loader()->FullReads(), 0);
    }
    // The cache keeps what the verdict says, not its words: they come in the language of the
    // moment, the checksums and all.
    {
        TMarkingTranslator marking;
        QVERIFY(QCoreApplication::installTranslator(&marking));
        const QString expected = ReadSkinFileReport(mismatch).verdict();
        const QString shown =
            warm.Model()->index(warm.Model()->RowOf(mismatch)).data(TGalleryModel::VerdictRole).toString();
        QCoreApplication::removeTranslator(&marking);
        QVERIFY2(expected.startsWith(QStringLiteral("\u27E6checksum mismatch")), qPrintable(expected));
        QCOMPARE(shown, expected);
    }

    // A file changed since is read again.
    PutSkin(folder + QStringLiteral("/skin 0.tws"), QStringLiteral("Changed"));
    TSkinGallery changed(fixture.dialogs, &form);
    changed.SetFolder(folder);
    QVERIFY(WaitLoaded(changed));
    QCOMPARE(changed.Loader()->FullReads(), 1);
    QVERIFY(Shown(*changed.Model()).contains(QStringLiteral("Changed")));
}

// Only the thumbnails the view shows are asked for and kept decoded; of a folder being
// read, only those asked for come to the window (each is 75 KB, and thousands are drawn).
void GalleryTest::thumbnailsOnlyForWhatIsShown()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("many"));
    PutNumberedSkins(folder, 200);
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    int unasked = 0;
    QStringList unaskedWithThumbnail;
    connect(gallery.Loader(), &TGalleryLoader::Examined, this, [&](const QVector<TGalleryResult>& results) {
        for (const TGalleryResult& result : results) {
            unasked += result.WithThumbnail ? 0 : 1;
            if (!result.WithThumbnail && !result.Thumbnail.isNull())
                unaskedWithThumbnail << result.Path;
        }
    });
    QVERIFY(ShowFolder(gallery, folder));
    // Drawn for the desktop's cache, every one of them, and not sent.
    QVERIFY(unasked > 0);
    QVERIFY2(unaskedWithThumbnail.isEmpty(), qPrintable(unaskedWithThumbnail.join(u' ')));
    QTRY_VERIFY(gallery.Model()->ThumbnailsKept() > 0);
    // Those of the first screenful that came before the view said what it shows stay too:
    // how many came by then depends on how many workers the machine has.
    QVERIFY2(gallery.Model()->ThumbnailsKept() <= TGalleryModel::FirstRows,
             qPrintable(QString::number(gallery.Model()->ThumbnailsKept())));
    // Scrolled to the end: the last ones come, and no more than the cap stay.
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    list->scrollToBottom();
    const QString last = gallery.Model()->PathAt(199);
    QTRY_VERIFY(!gallery.Model()->index(199).data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
    QCOMPARE(QFileInfo(last).fileName(), QStringLiteral("skin199.tws"));
    // Every one asked for in turn: no more than the cap stay decoded.
    for (int row = 0; row < 200; ++row)
        gallery.Model()->index(row).data(TGalleryModel::ThumbnailRole);
    QTRY_VERIFY(!gallery.Loader()->Busy());
    QTRY_VERIFY(!gallery.Model()->index(0).data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
    QCOMPARE(gallery.Model()->ThumbnailsKept(), TGalleryModel::ThumbnailsToKeep);
}

// A thumbnail dropped from those kept decoded is asked for again when its row comes back
// into view, from the desktop's cache without a read, and its row is told when it comes.
void GalleryTest::droppedThumbnailComesBackIntoView()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("many"));
    constexpr int Files = 200;
    static_assert(Files > TGalleryModel::ThumbnailsToKeep + 20,
                  "more than are kept, beyond the first screenful");
    PutNumberedSkins(folder, Files);
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    QVERIFY(ShowFolder(gallery, folder));
    TGalleryModel& model = *gallery.Model();
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    // A row beyond those that come with their thumbnails, in view: the view asks for it.
    constexpr int Middle = 100;
    const QString middle = model.PathAt(Middle);
    list->scrollTo(model.index(Middle), QAbstractItemView::PositionAtTop);
    QTRY_VERIFY(!model.index(Middle).data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
    list->scrollToBottom();
    // Every other row asked for, as a scroll through them does: the middle one's is the
    // one used longest ago, and goes.
    for (int row = 0; row < Files; ++row)
        if (row != Middle)
            model.index(row).data(TGalleryModel::ThumbnailRole);
    QTRY_VERIFY(!gallery.Loader()->Busy());
    QCOMPARE(model.ThumbnailsKept(), TGalleryModel::ThumbnailsToKeep);
    const int reads = gallery.Loader()->FullReads();

    QVector<TGalleryResult> came;
    connect(gallery.Loader(), &TGalleryLoader::Examined, this,
            [&](const QVector<TGalleryResult>& results) { came += results; });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only the view asks for it now.
    list->scrollTo(model.index(Middle), QAbstractItemView::PositionAtTop);
    QTRY_VERIFY(std::any_of(came.cbegin(), came.cend(), [&](const TGalleryResult& result) {
        return result.Path == middle && result.WithThumbnail && !result.Thumbnail.isNull();
    }));
    QTRY_VERIFY(Told(changed, Middle));
    QVERIFY(!model.index(Middle).data(TGalleryModel::ThumbnailRole).value<QImage>().isNull());
    QCOMPARE(gallery.Loader()->FullReads(), reads);
}

// Subfolders on lists the folder again with the skins below it, and off without them; the
// files known already are not read again.
void GalleryTest::subfoldersListAgain()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/sub/b.tws"), QStringLiteral("Blossom"));
    PutSkin(folder + QStringLiteral("/sub/deeper/c.tws"), QStringLiteral("Cobalt"));
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    auto* subfolders = gallery.findChild<QCheckBox*>(QStringLiteral("SubfoldersBox"));
    subfolders->setChecked(false);
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    TGalleryModel& model = *gallery.Model();
    QCOMPARE(Shown(model), QStringList{"Autumn"});

    // Nothing in the folder changes meanwhile: only the box lists it again.
    subfolders->setChecked(true);
    QVERIFY(WaitLoaded(gallery));
    QCOMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "Cobalt"}));
    QCOMPARE(gallery.CountText(), QStringLiteral("3 skins"));
    subfolders->setChecked(false);
    QVERIFY(WaitLoaded(gallery));
    QCOMPARE(Shown(model), QStringList{"Autumn"});
    QCOMPARE(gallery.CountText(), QStringLiteral("1 skin"));
    QCOMPARE(gallery.Loader()->FullReads(), 3);
}

// A file another program writes while the loader reads it: read again, so that the
// thumbnail cache's keys, the facts kept and what the view gets all tell of the bytes
// drawn; a read that came upon the file half written leaves no fail mark for the whole
// file it became. A file that changes under every read, or goes, is shown as last read and
// kept in neither cache.
void GalleryTest::changedWhileRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("kept");        // the second version, in both caches
    QTest::addColumn<bool>("shownValid");  // what the view gets
    QTest::newRow("rewritten at another size") << "rewritten" << 2 << true << true;
    QTest::newRow("half written, whole by the check, same size and second")
        << "half written" << 2 << true << true;
    QTest::newRow("rewritten, then removed") << "removed" << 2 << false << false;
    QTest::newRow("under every read") << "every read" << TGalleryLoader::ReadTries << false << true;
    QTest::newRow("half written under every read")
        << "half every read" << TGalleryLoader::ReadTries << false << false;
}

void GalleryTest::changedWhileRead()
{
    QFETCH(QString, how);
    QFETCH(int, reads);
    QFETCH(bool, kept);
    QFETCH(bool, shownValid);
    constexpr std::int64_t Second = 1000000000;
    constexpr std::int64_t FirstTime = std::int64_t(1500000000) * Second;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("skin.tws"));
    const std::string name = LayerFileName(path);
    const bool halves = how.startsWith(QLatin1String("half"));
    const auto first = Version(QStringLiteral("Before"), 308, 90);
    const auto second = halves ? Version(QStringLiteral("Afters"), 308, 90, true)
                               : Version(QStringLiteral("After"), 200, 60, true);
    const QByteArray firstBytes = SkinFileBytes(*first);
    const QByteArray secondBytes = SkinFileBytes(*second);
    const qsizetype half = secondBytes.size() / 2;
    // Half written, in the same second as the first version, for the thumbnail cache's keys.
    const std::int64_t secondTime = halves ? FirstTime + Second / 2 : std::int64_t(1600000000) * Second;
    WriteFile(path, firstBytes);
    QVERIFY(WriteInPlace(name, firstBytes, FirstTime));
    if (halves) {
        QCOMPARE(secondBytes.size(), firstBytes.size());
        // What a read of the file half written sees is no skin.
        const QString mixed = folder.filePath(QStringLiteral("mixed.tws"));
        WriteFile(mixed, secondBytes.left(half) + firstBytes.mid(half));
        QVERIFY(!ReadSkinFileReport(mixed).ok());
    }

    // What the other program writes after the nth open took the file's identity.
    std::atomic<bool> writesOk{true};
    std::atomic<bool> whole{how != QLatin1String("half written")};
    const auto during = [&](int read) {
        bool ok = true;
        const QByteArray& next = read % 2 ? secondBytes : firstBytes;
        if ((how == QLatin1String("rewritten") || how == QLatin1String("removed")) && read == 1)
            ok = WriteInPlace(name, secondBytes, secondTime, secondBytes.size());
        else if (how == QLatin1String("half written") && read == 1)
            ok = WriteInPlace(name, secondBytes.left(half), FirstTime);
        else if (how == QLatin1String("every read"))
            ok = WriteInPlace(name, next, FirstTime + read * Second, next.size());
        else if (how == QLatin1String("half every read"))
            ok = WriteInPlace(name, next.left(half), FirstTime + read * Second);
        writesOk = writesOk && ok;
    };
    // And just before the loader's next look at it.
    const auto beforeCheck = [&](int read) {
        if (how == QLatin1String("removed") && read == 1)
            writesOk = writesOk && ::unlink(name.c_str()) == 0;
        else if (!whole.exchange(true))
            writesOk = writesOk && WriteInPlace(name, secondBytes, secondTime);
    };
    const QString factsFile = folder.filePath(QStringLiteral("facts"));
    TGalleryFactsCache facts(factsFile);
    TGalleryLoader loader(&facts);
    QVector<TGalleryResult> results;
    connect(&loader, &TGalleryLoader::Examined, this,
            [&](const QVector<TGalleryResult>& batch) { results += batch; });
    int opened = 0;
    {
        TWriterUnderRead writer(path, during, beforeCheck);
        loader.WantThumbnail(path);
        QTRY_VERIFY(!results.isEmpty() && !loader.Busy());
        opened = writer.Reads();
    }
    // The half-written file is made whole, should no look of the loader's have come after
    // its read.
    if (!whole.exchange(true))
        QVERIFY(WriteInPlace(name, secondBytes, secondTime));
    QVERIFY(writesOk);
    QCOMPARE(results.size(), 1);
    const TGalleryResult& result = results.front();
    QCOMPARE(loader.FullReads(), reads);
    // Each read the loader made had the file open.
    QCOMPARE(opened, how == QLatin1String("removed") ? reads - 1 : reads);
    const QByteArray uri = ThumbnailUri(path);
    const QString entryPath = ThumbnailPath(uri, TThumbnailSize::Large);
    QVERIFY(!QFile::exists(FailedThumbnailPath(uri)));

    if (!kept) {
        // Shown as last read...
        QCOMPARE(result.Facts.Valid(), shownValid);
        QCOMPARE(!result.Thumbnail.isNull(), shownValid);
        // ...and kept nowhere.
        QVERIFY(!QFile::exists(entryPath));
        QVERIFY(!QFile::exists(ThumbnailPath(uri, TThumbnailSize::Normal)));
        facts.Save();
        QVERIFY(!QFile::exists(factsFile));
        return;
    }
    twFileIdentity now;
    QVERIFY(!twIdentityOfPath(name, now).Failed());
    const QImage drawn = MakeThumbnail(*second, int(TThumbnailSize::Large));
    QVERIFY(result.Identity == now);
    QCOMPARE(result.Facts.Name, QStringFromSkinText(second->SkinName));
    QCOMPARE(result.Thumbnail, drawn);
    const QImage entry(entryPath);
    QVERIFY2(!entry.isNull(), qPrintable(entryPath));
    QCOMPARE(entry.text(QStringLiteral("Thumb::Size")), QString::number(secondBytes.size()));
    QCOMPARE(entry.text(QStringLiteral("Thumb::MTime")), QString::number(secondTime / Second));
    QCOMPARE(entry.convertToFormat(QImage::Format_ARGB32), drawn);
    const QImage normal(ThumbnailPath(uri, TThumbnailSize::Normal));
    QCOMPARE(normal.text(QStringLiteral("Thumb::MTime")), QString::number(secondTime / Second));
    QCOMPARE(normal.convertToFormat(QImage::Format_ARGB32), MakeThumbnail(*second, int(TThumbnailSize::Normal)));
    const std::optional<TGalleryFacts> known = facts.Find(path, now);
    QVERIFY(known);
    QVERIFY(known->Valid());
    QCOMPARE(known->Name, QStringFromSkinText(second->SkinName));
}

// Another folder while one is still being read: nothing of the first one arrives, and its
// reads stop.
void GalleryTest::anotherFolderDropsTheOldWork()
{
    TFormFixture fixture;
    const QString first = fixture.Path(QStringLiteral("first"));
    const QString second = fixture.Path(QStringLiteral("second"));
    constexpr int FirstCount = 400;
    for (int i = 0; i < FirstCount; ++i)
        PutSkin(first + QStringLiteral("/f%1.tws").arg(i), QStringLiteral("First %1").arg(i));
    PutSkin(second + QStringLiteral("/s.tws"), QStringLiteral("Second"));
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    QSignalSpy listed(gallery.Loader(), &TGalleryLoader::Listed);
    gallery.SetFolder(first);
    QVERIFY(listed.wait(10000));
    gallery.SetFolder(second);
    QVERIFY(WaitLoaded(gallery));
    QCOMPARE(Shown(*gallery.Model()), QStringList{"Second"});
    QCOMPARE(gallery.Model()->FileCount(), 1);
    const int reads = gallery.Loader()->FullReads();
    QVERIFY2(reads < FirstCount / 2, qPrintable(QString::number(reads)));
    // Nothing late from the first folder.
    QTest::qWait(200);
    QCOMPARE(Shown(*gallery.Model()), QStringList{"Second"});
    QCOMPARE(gallery.Loader()->FullReads(), reads);
}

// The loader comes to rest, and says so, whatever the folder holds: nothing, a valid skin
// with no picture to draw (asked for its thumbnail as it is shown), or more skins in sight
// than the thumbnails usually kept.
void GalleryTest::workEnds_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("empty folder") << "empty";
    QTest::newRow("skin of no pixels") << "no pixels";
    QTest::newRow("more in sight than kept") << "many";
}

void GalleryTest::workEnds()
{
    QFETCH(QString, what);
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    QVERIFY(QDir().mkpath(folder));
    int files = 0;
    if (what == QLatin1String("no pixels")) {
        auto skin = MakeSkin(0, 0);
        WriteSkinFile(folder + QStringLiteral("/empty.tws"), *skin);
        QVERIFY(ReadSkinFileReport(folder + QStringLiteral("/empty.tws")).ok());
        files = 1;
    } else if (what == QLatin1String("many")) {
        files = TGalleryModel::ThumbnailsToKeep + 40;
        for (int i = 0; i < files; ++i)
            PutSkin(folder + QStringLiteral("/s%1.tws").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("S%1").arg(i));
    }
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    // The screen that shows them all is the test's own: an unshown gallery keeps it.
    if (what != QLatin1String("many")) {
        gallery.resize(600, 400);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    }
    QSignalSpy known(&gallery, &TSkinGallery::AllKnown);
    gallery.SetFolder(folder);
    QVERIFY(known.wait(20000) || known.size() > 0);
    TGalleryModel& model = *gallery.Model();
    if (what == QLatin1String("many")) {
        // A screen that shows every one of them.
        model.SetShownRows(0, files - 1);
        for (int row = 0; row < files; ++row)
            model.index(row).data(TGalleryModel::ThumbnailRole);
        QTRY_COMPARE(model.ThumbnailsKept(), files);
    }
    for (int row = 0; row < model.rowCount(); ++row)
        model.index(row).data(TGalleryModel::ThumbnailRole);
    QTRY_VERIFY(gallery.Loaded());
    const int reads = gallery.Loader()->FullReads();
    // Shown again and again, nothing more is read.
    for (int round = 0; round < 5; ++round) {
        gallery.update();
        for (int row = 0; row < model.rowCount(); ++row)
            model.index(row).data(TGalleryModel::ThumbnailRole);
        QTest::qWait(50);
    }
    QVERIFY(gallery.Loaded());
    QCOMPARE(gallery.Loader()->FullReads(), reads);
    QCOMPARE(model.FileCount(), files);
}

// The View menu's entry, a folder named at start and a folder dropped on the window.
void GalleryTest::waysIn()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    {
        TForm1& form = fixture.Start();
        QVERIFY(!form.Gallery());
        QCOMPARE(form.Gallery1->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QVERIFY(form.View1->actions().contains(form.Gallery1));

        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(folder)});
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.TntLabel3, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.TntLabel3, &drop);
        QTRY_VERIFY(form.Gallery() && form.Gallery()->isVisible());
        QCOMPARE(form.Gallery()->Folder(), folder);
        form.Gallery()->findChild<QComboBox*>(QStringLiteral("SortBox"))->setCurrentIndex(2);
        form.Gallery()->resize(700, 500);
        form.Gallery()->close();
        // The last folder shown comes back, with its order and the window's size.
        QCOMPARE(TSkinGallery::RememberedFolder(), folder);
        TSkinGallery again(fixture.dialogs);
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("SortBox"))->currentIndex(), 2);
        QCOMPARE(again.size(), QSize(700, 500));
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("FolderBox"))->itemText(0),
                 QDir::toNativeSeparators(folder));
    }

    TFormFixture started;
    started.form = std::make_unique<TForm1>(started.dialogs);
    started.form->SetProgramFolder(started.folder.path());
    started.form->SetStartupGalleryFolder(folder);
    started.form->FormCreate();
    QTRY_VERIFY(started.form->Gallery() && started.form->Gallery()->isVisible());
    QCOMPARE(started.form->Gallery()->Folder(), folder);
    QVERIFY(started.dialogs.messages.isEmpty());
}

// A folder or skins that the system has no watches left for: the status line says so,
// they are tried again, and once they are set what changed meanwhile shows.
void GalleryTest::watchesThatCannotBeSet()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    const QString d = folder + QStringLiteral("/d.tws");
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"));
    PutSkin(d, QStringLiteral("Delta"));
    TRefusedWatches system;
    system.refused << folder << d;
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    TGalleryModel& model = *gallery.Model();
    gallery.findChild<TGalleryWatch*>()->RetryEvery(20);
    gallery.SetFolder(folder);
    QVERIFY(WaitLoaded(gallery));
    const QString noWatches =
        QStringLiteral(" by other programs cannot be followed: the system has no file watches left");
    // The folder's is the one said.
    QCOMPARE(gallery.CountText(), QStringLiteral("3 skins; changes to ") + folder + noWatches);
    QCOMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(), gallery.CountText());
    const int tries = system.tries;
    QTRY_VERIFY(system.tries >= tries + 3);

    // Added while the folder is not watched: it shows once the watch is set.
    PutSkin(folder + QStringLiteral("/c.tws"), QStringLiteral("Cobalt"));
    QTest::qWait(100);
    QCOMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "Delta"}));
    system.refused = QStringList{d};
    QTRY_COMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "Cobalt", "Delta"}));
    QTRY_COMPARE(gallery.CountText(), QStringLiteral("4 skins; changes to 1 of its skins") + noWatches);
    QCOMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(), gallery.CountText());
    QVERIFY(WaitLoaded(gallery));

    // The skin whose own watch cannot be set, rewritten in place meanwhile: its folder tells
    // nothing of that, and the skin is read again once its watch is set.
    {
        // Without setting its times, which the folder's watch would tell.
        const QByteArray bytes = SkinFileBytes(*Version(QStringLiteral("Dusky"), 8, 8));
        QFile file(d);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.resize(bytes.size()));
    }
    QTest::qWait(200);
    QVERIFY(!Shown(model).contains(QStringLiteral("Dusky")));
    system.refused.clear();
    QTRY_VERIFY(Shown(model).contains(QStringLiteral("Dusky")));
    QTRY_COMPARE(gallery.CountText(), QStringLiteral("4 skins"));
    QTRY_COMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(), QStringLiteral("4 skins"));

    // A spell over with nothing changed meanwhile: the line says so all the same.
    const QString e = folder + QStringLiteral("/e.tws");
    system.refused = QStringList{e};
    PutSkin(e, QStringLiteral("Ember"));
    QTRY_COMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(),
                 QStringLiteral("5 skins; changes to 1 of its skins") + noWatches);
    QVERIFY(WaitLoaded(gallery));
    system.refused.clear();
    QTRY_COMPARE(gallery.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(), QStringLiteral("5 skins"));
}

// The facts cache reads only a regular file (a named pipe in its place is not waited on),
// and a save that fails is said on standard error with the file and the reason, once
// until one goes through again.
void GalleryTest::factsThatCannotBeSaved()
{
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("cache"));
    const QString factsFile = blocker + QStringLiteral("/peltwright/gallery-facts");
    WriteFile(blocker, "a file where the folder should be");
    TGalleryFactsCache facts(factsFile);
    facts.Load();
    twFileIdentity identity;
    identity.Size = 10;
    TGalleryFacts known;
    known.Name = QStringLiteral("Known");
    const QString failed = factsFile + QStringLiteral(": cannot be written: a part of the path is not a folder");
    // Any other word of a failed save fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot be written")));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(failed));
    facts.Put(QStringLiteral("/x/a.tws"), identity, known);
    facts.Save();
    // Said once: the next save that fails says nothing.
    facts.Put(QStringLiteral("/x/b.tws"), identity, known);
    facts.Save();
    QVERIFY(QFile::remove(blocker));
    facts.Save();
    QVERIFY(QFileInfo(factsFile).isFile());
    QCOMPARE(QFile::permissions(factsFile), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    TGalleryFactsCache again(factsFile);
    again.Load();
    QCOMPARE(again.Find(QStringLiteral("/x/b.tws"), identity)->Name, QStringLiteral("Known"));
    // Failing again after a save that went through: said again.
    QVERIFY(QFile::remove(factsFile));
    QVERIFY(QDir().mkpath(factsFile));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(factsFile + QStringLiteral(": cannot be written: is a directory")));
    facts.Put(QStringLiteral("/x/c.tws"), identity, known);
    facts.Save();

    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TGalleryFactsCache fromPipe(pipe);
    fromPipe.Load();
    QVERIFY(!fromPipe.Find(QStringLiteral("/x/a.tws"), identity));
}

namespace {

// The folder typed into the gallery's folder field (reached by its mnemonic) and taken
// with `key`: what the line over the list says then.
QString TypeFolder(TSkinGallery& gallery, const QString& folder, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    gallery.show();
    if (!QTest::qWaitForWindowActive(&gallery))
        return QStringLiteral("(not active)");
    QTest::keyClick(&gallery, Qt::Key_O, Qt::AltModifier);
    QWidget* field = QApplication::focusWidget();
    if (field != gallery.findChild<QComboBox*>(QStringLiteral("FolderBox")))
        return QStringLiteral("(Alt+O reached %1)").arg(field ? field->objectName() : QStringLiteral("nothing"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, folder);
    QTest::keyClick(field, key, modifiers);
    if (!WaitLoaded(gallery))
        return QStringLiteral("(not loaded)");
    return gallery.CountText();
}

// The same folder chosen with Browse...
QString BrowseFolder(TSkinGallery& gallery, TScriptedDialogs& dialogs, const QString& folder)
{
    dialogs.fileAnswers = {folder};
    gallery.findChild<QPushButton*>(QStringLiteral("BrowseButton"))->click();
    if (!WaitLoaded(gallery))
        return QStringLiteral("(not loaded)");
    return gallery.CountText();
}

}  // namespace

void GalleryTest::typedFolder_data()
{
    QTest::addColumn<QString>("what");  // the folder typed
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("count");  // what the gallery says of it
    for (const char* what : {"skins", "missing", "a file", "unreadable"}) {
        const QString count = qstrcmp(what, "skins") == 0 ? QStringLiteral("2 skins") : QString();
        QTest::addRow("%s, Return", what) << what << int(Qt::Key_Return) << int(Qt::NoModifier) << count;
        QTest::addRow("%s, keypad Enter", what) << what << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << count;
    }
}

// A folder typed into the folder field and taken with Enter is shown as one chosen with
// Browse... is, and one that cannot be shown gives the same words.
void GalleryTest::typedFolder()
{
    QFETCH(QString, what);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, count);
    TFormFixture fixture;
    TNobodysFolder nobodys;
    QVERIFY(nobodys.isValid());
    QString folder = nobodys.path() + QStringLiteral("/skins");
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"));
    OpenToNobody(folder);
    if (what == QLatin1String("missing")) {
        folder = nobodys.path() + QStringLiteral("/no such folder");
    } else if (what == QLatin1String("a file")) {
        folder += QStringLiteral("/a.tws");
    } else if (what == QLatin1String("unreadable")) {
        // Root's folder to the child as nobody; a user who is not root can give no folder
        // away, so the child stays that user and the folder is closed to its own owner.
        const bool root = ::geteuid() == 0;
        folder = nobodys.NewFolder(QStringLiteral("locked"), root ? 0 : ::geteuid(), 0700);
        QVERIFY(!folder.isEmpty());
        PutSkin(folder + QStringLiteral("/c.tws"), QStringLiteral("Cobalt"));
        if (!root)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
    }
    const auto reopen = qScopeGuard([&] {
        if (what == QLatin1String("unreadable"))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // As user nobody, to whom permissions count, also when the tests run as root; the
    // gallery's cache in nobody's own folder, beside its journal.
    const QString said = InChild(
        [&] {
            qputenv("XDG_CACHE_HOME", qgetenv("XDG_STATE_HOME"));
            TSkinGallery typed(fixture.dialogs);
            const QString typedSays = TypeFolder(typed, folder, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            if (typed.Folder() != folder)
                return QStringLiteral("(typed: the gallery shows %1)").arg(typed.Folder());
            TSkinGallery browsed(fixture.dialogs);
            const QString browsedSays = BrowseFolder(browsed, fixture.dialogs, folder);
            if (typedSays != browsedSays)
                return QStringLiteral("(typed: %1; browsed: %2)").arg(typedSays, browsedSays);
            return typedSays + QStringLiteral(" | ") + QString::number(typed.Model()->rowCount());
        },
        {{}, true, 0});
    if (count.isEmpty()) {
        // The folder named with the system's reason, over an empty list.
        QVERIFY2(said.startsWith(ShownFileName(folder) + QStringLiteral(": ")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral(" | 0")), qPrintable(said));
        QVERIFY2(!said.contains(QLatin1Char('(')), qPrintable(said));
    } else {
        QCOMPARE(said, count + QStringLiteral(" | 2"));
    }
    QVERIFY(fixture.dialogs.MessageTexts().isEmpty());

    // Typed again once it can be read, the folder is read again.
    if (what == QLatin1String("missing")) {
        TSkinGallery again(fixture.dialogs);
        QVERIFY(TypeFolder(again, folder, Qt::Key(key), Qt::KeyboardModifiers(modifiers)).contains(u':'));
        PutSkin(folder + QStringLiteral("/d.tws"), QStringLiteral("Dune"));
        QCOMPARE(TypeFolder(again, folder, Qt::Key(key), Qt::KeyboardModifiers(modifiers)), QStringLiteral("1 skin"));
        QCOMPARE(Shown(*again.Model()), QStringList{"Dune"});
    }
}

void GalleryTest::tabIntoTheList_data()
{
    QTest::addColumn<int>("current");  // the row current before, -1 for none
    QTest::addColumn<bool>("backwards");
    QTest::newRow("none current, Tab") << -1 << false;
    QTest::newRow("none current, Shift+Tab") << -1 << true;
    QTest::newRow("current out of sight, Tab") << 59 << false;
    QTest::newRow("current out of sight, Shift+Tab") << 59 << true;
}

// Tab into the list shows which skin Enter opens: a current row, selected and in sight.
void GalleryTest::tabIntoTheList()
{
    QFETCH(int, current);
    QFETCH(bool, backwards);
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    PutNumberedSkins(folder, 60);
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    QVERIFY(ShowFolder(gallery, folder));
    QVERIFY(QTest::qWaitForWindowActive(&gallery));
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    const TGalleryModel& model = *gallery.Model();
    if (current >= 0) {
        list->selectionModel()->setCurrentIndex(model.index(current), QItemSelectionModel::NoUpdate);
        list->scrollToTop();
    }
    // The widget before the list, or after it, going round.
    QWidget* from = gallery.findChild<QComboBox*>(QString::fromLatin1(backwards ? "FolderBox" : "SortBox"));
    from->setFocus(Qt::TabFocusReason);
    QVERIFY(from->hasFocus());
    QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(list->hasFocus());
    const int expected = std::max(current, 0);
    QCOMPARE(list->currentIndex().row(), expected);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{model.index(expected)});
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(model.index(expected))));

    QSignalSpy opened(&gallery, &TSkinGallery::OpenSkin);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), model.PathAt(expected));

    // A click makes its own current: the row clicked, not the first.
    from->setFocus(Qt::TabFocusReason);
    list->selectionModel()->clear();
    const int other = expected == 0 ? 1 : expected - 1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(other)).center());
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), other);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{model.index(other)});
}

void GalleryTest::toolTipGoesWithItsSkin_data()
{
    QTest::addColumn<QString>("search");  // empty: another program removes the skin's file
    QTest::addColumn<bool>("stays");
    QTest::newRow("search hides it") << "autumn" << false;
    QTest::newRow("search moves it") << "blos" << false;
    QTest::newRow("search keeps it in place") << "leaf" << true;
    QTest::newRow("search of nothing") << "nothing like it" << false;
    QTest::newRow("file removed") << "" << false;
}

// A skin's tooltip stays only while the skin stays under it.
void GalleryTest::toolTipGoesWithItsSkin()
{
    QFETCH(QString, search);
    QFETCH(bool, stays);
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    const QString anna = QStringLiteral("Anna");
    const QString version = QStringLiteral("1.0");
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"), anna, 1, version, QStringLiteral("leaf"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"), anna, 1, version, QStringLiteral("leaf"));
    PutSkin(folder + QStringLiteral("/c.tws"), QStringLiteral("Cobalt"));
    TForm1& form = fixture.Start();
    TSkinGallery gallery(fixture.dialogs, &form);
    QVERIFY(ShowFolder(gallery, folder));
    QVERIFY(QTest::qWaitForWindowActive(&gallery));
    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    const TGalleryModel& model = *gallery.Model();
    QCOMPARE(Shown(model), (QStringList{"Autumn", "Blossom", "Cobalt"}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const QPoint at = list->visualRect(model.index(1)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("Name: Blossom")), qPrintable(QToolTip::text()));

    // Set as a paste or a screen reader sets it: a key pressed hides any tooltip anyway.
    if (search.isEmpty()) {
        QVERIFY(QFile::remove(folder + QStringLiteral("/b.tws")));
        QTRY_COMPARE(Shown(model), (QStringList{"Autumn", "Cobalt"}));
    } else {
        gallery.findChild<QLineEdit*>(QStringLiteral("SearchField"))->setText(search);
    }
    QVERIFY(!reset.isEmpty());
    if (stays) {
        // Longer than a tooltip takes to go.
        QTest::qWait(500);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("Name: Blossom")));
    } else {
        QTRY_VERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();
}

// What a screen reader hears of the gallery, through Qt's accessibility interface: a
// window; every field named, the combo boxes by their labels; each skin by its name with
// its author, version and program, or why it cannot be read.
void GalleryTest::screenReader()
{
    TFormFixture fixture;
    const QString folder = fixture.Path(QStringLiteral("skins"));
    const std::int32_t offered = TargetPrograms[1].Id;
    PutSkin(folder + QStringLiteral("/a.tws"), QStringLiteral("Autumn"), QStringLiteral("Zoe"), offered,
            QStringLiteral("2.1"));
    PutSkin(folder + QStringLiteral("/b.tws"), QStringLiteral("Blossom"), QString(), 7, QString());
    WriteFile(folder + QStringLiteral("/c broken.tws"), "this is no skin at all");
    TForm1& form = fixture.Start();
    form.OpenSkinFile(folder + QStringLiteral("/a.tws"));
    form.ShowGallery(folder);
    TSkinGallery& gallery = *form.Gallery();
    QVERIFY(WaitLoaded(gallery));

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&gallery);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), gallery.windowTitle());

    auto* folderBox = gallery.findChild<QComboBox*>(QStringLiteral("FolderBox"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(folderBox->lineEdit());
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Folder"));
    QCOMPARE(field->text(QAccessible::Value), QDir::toNativeSeparators(folder));
    for (const char* name : {"FolderBox", "ProgramBox", "SortBox"}) {
        QWidget* box = gallery.findChild<QComboBox*>(QString::fromLatin1(name));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        // Each pair names another object and what it is to this one: its label.
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        auto* label = qobject_cast<QLabel*>(labels.first().first->object());
        QVERIFY2(label && label->buddy() == box, name);
    }

    auto* list = gallery.findChild<QListView*>(QStringLiteral("SkinList"));
    QAccessibleInterface* skins = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(skins->text(QAccessible::Name), QStringLiteral("Skins"));
    const QString reason = ReadSkinFileReport(folder + QStringLiteral("/c broken.tws")).verdict();
    QVERIFY(!reason.isEmpty());
    const QStringList expected = {
        "Autumn\nAuthor: Zoe; Version: 2.1; Program: " + QString::fromLatin1(ProgramName(offered)) +
            "; Open in the editor",
        "Blossom\nProgram: program 7",
        "c broken.tws\nCannot be read: " + reason,
    };
    QStringList heard;
    for (int i = 0; i < skins->childCount(); ++i) {
        QAccessibleInterface* item = skins->child(i);
        heard << item->text(QAccessible::Name) + QLatin1Char('\n') + item->text(QAccessible::Description);
    }
    QCOMPARE(heard, expected);
}

QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
