// The table of the editor's settings: every key under the name users' settings files
// already hold, its default, and a file of an earlier run that reads the same and is
// written again byte for byte. The settings are those of the test's own home.
#include "mainunit.h"
#include "settings/editorsettings.h"
#include "settings/settingskeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>
#include <functional>
#include <vector>

namespace {

template <typename T> QVariant AsVariant(const T& value)
{
    return QVariant::fromValue(value);
}

QVariant AsVariant(const std::optional<QPoint>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// One setting of the table, seen without its type.
struct TRow
{
    const char* Name;
    QString Key;        // as the table has it
    QString StoredKey;  // as settings files on disk have it
    QVariant Default;   // what it reads as while nothing is stored
    QVariant Value;     // what it reads as from EarlierFile
    std::function<QVariant(const TEditorSettings&)> Read;
    std::function<void(TEditorSettings&)> Write;  // writes Value
    std::function<void(TEditorSettings&)> Remove;
};

template <typename T>
TRow Row(const char* name, const TSetting<T>& setting, const char* storedKey, const T& expectedDefault,
         const T& value)
{
    return {name,
            setting.Key,
            QLatin1String(storedKey),
            AsVariant(expectedDefault),
            AsVariant(value),
            [setting](const TEditorSettings& settings) { return AsVariant(settings.Value(setting)); },
            [setting, value](TEditorSettings& settings) { settings.SetValue(setting, value); },
            [setting](TEditorSettings& settings) { settings.Remove(setting); }};
}

const std::vector<TRow>& Rows()
{
    using namespace SettingKeys;
    static const std::vector<TRow> rows = {
        Row("skin folder", SkinFolder, "Folders/Skin", QString(), QStringLiteral("/skins")),
        Row("picture folder", PictureFolder, "Folders/Picture", QString(), QStringLiteral("/pictures")),
        Row("window position", WindowPosition, "Window/Position", std::optional<QPoint>(),
            std::optional<QPoint>(QPoint(10, -20))),
        Row("recent skins", RecentSkins, "RecentSkins", QStringList(),
            QStringList{QStringLiteral("/skins/a.tws"), QStringLiteral("/skins/b c.tws")}),
        Row("gallery folder", GalleryFolder, "Gallery/Folder", QString(), QStringLiteral("/skins/more")),
        Row("gallery recent folders", GalleryRecentFolders, "Gallery/RecentFolders", QStringList(),
            QStringList{QStringLiteral("/skins"), QStringLiteral("/skins/more")}),
        Row("gallery sort", GallerySort, "Gallery/Sort", 0, 2),
        Row("gallery subfolders", GallerySubfolders, "Gallery/Subfolders", false, true),
        Row("gallery geometry", GalleryGeometry, "Gallery/Geometry", QByteArray(), QByteArray("gallery")),
        Row("preview background", PreviewBackground, "Preview/Background", -1, 2),
        Row("preview zoom", PreviewZoom, "Preview/Zoom", 0, 4),
        Row("open skin dialog size", FileDialogGeometry(QLatin1String(Dialog::OpenSkin)),
            "FileDialogs/OpenSkin/Geometry", QByteArray(), QByteArray("g1")),
        Row("open skin dialog layout", FileDialogState(QLatin1String(Dialog::OpenSkin)),
            "FileDialogs/OpenSkin/State", QByteArray(), QByteArray("s1")),
        Row("save skin dialog size", FileDialogGeometry(QLatin1String(Dialog::SaveSkin)),
            "FileDialogs/SaveSkin/Geometry", QByteArray(), QByteArray("g2")),
        Row("save skin dialog layout", FileDialogState(QLatin1String(Dialog::SaveSkin)),
            "FileDialogs/SaveSkin/State", QByteArray(), QByteArray("s2")),
        Row("load picture dialog size", FileDialogGeometry(QLatin1String(Dialog::LoadPicture)),
            "FileDialogs/LoadPicture/Geometry", QByteArray(), QByteArray("g3")),
        Row("load picture dialog layout", FileDialogState(QLatin1String(Dialog::LoadPicture)),
            "FileDialogs/LoadPicture/State", QByteArray(), QByteArray("s3")),
        Row("save picture dialog size", FileDialogGeometry(QLatin1String(Dialog::SavePicture)),
            "FileDialogs/SavePicture/Geometry", QByteArray(), QByteArray("g4")),
        Row("save picture dialog layout", FileDialogState(QLatin1String(Dialog::SavePicture)),
            "FileDialogs/SavePicture/State", QByteArray(), QByteArray("s4")),
    };
    return rows;
}

// A settings file as the editor writes it with every value of Rows() set.
const char EarlierFile[] = "[General]\n"
                           "RecentSkins=/skins/a.tws, /skins/b c.tws\n"
                           "\n"
                           "[FileDialogs]\n"
                           "LoadPicture\\Geometry=@ByteArray(g3)\n"
                           "LoadPicture\\State=@ByteArray(s3)\n"
                           "OpenSkin\\Geometry=@ByteArray(g1)\n"
                           "OpenSkin\\State=@ByteArray(s1)\n"
                           "SavePicture\\Geometry=@ByteArray(g4)\n"
                           "SavePicture\\State=@ByteArray(s4)\n"
                           "SaveSkin\\Geometry=@ByteArray(g2)\n"
                           "SaveSkin\\State=@ByteArray(s2)\n"
                           "\n"
                           "[Folders]\n"
                           "Picture=/pictures\n"
                           "Skin=/skins\n"
                           "\n"
                           "[Gallery]\n"
                           "Folder=/skins/more\n"
                           "Geometry=@ByteArray(gallery)\n"
                           "RecentFolders=/skins, /skins/more\n"
                           "Sort=2\n"
                           "Subfolders=true\n"
                           "\n"
                           "[Preview]\n"
                           "Background=2\n"
                           "Zoom=4\n"
                           "\n"
                           "[Window]\n"
                           "Position=@Point(10 -20)\n";

QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

}  // namespace

class SettingKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { EditorSettings()->clear(); }
    void keyAndDefault_data() { rows(); }
    void keyAndDefault();
    void roundTrip_data() { rows(); }
    void roundTrip();
    void anEarlierFileReadsTheSame();
    void writesTheFileAnEarlierRunWrote();
    void valuesOfAnotherKind();
    void theFileNameMakesNoFile();
    void eachFileDialogUnderItsName_data();
    void eachFileDialogUnderItsName();

private:
    static void rows();
    QString path_;
};

void SettingKeysTest::rows()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i)
        QTest::newRow(Rows()[i].Name) << int(i);
}

void SettingKeysTest::initTestCase()
{
    path_ = TEditorSettings::FileName();
    QVERIFY(path_.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u'/'));
    // No two settings share a key.
    QSet<QString> keys;
    for (const TRow& row : Rows())
        keys.insert(row.Key);
    QCOMPARE(keys.size(), qsizetype(Rows().size()));
}

void SettingKeysTest::keyAndDefault()
{
    QFETCH(int, row);
    const TRow& setting = Rows()[row];
    QCOMPARE(setting.Key, setting.StoredKey);
    QCOMPARE(setting.Read(TEditorSettings()), setting.Default);
}

// A value set is there for the next opening, under its stored key, and gone once removed.
void SettingKeysTest::roundTrip()
{
    QFETCH(int, row);
    const TRow& setting = Rows()[row];
    QVERIFY(setting.Value != setting.Default);
    {
        TEditorSettings settings;
        setting.Write(settings);
    }
    QCOMPARE(setting.Read(TEditorSettings()), setting.Value);
    QCOMPARE(QSettings(path_, QSettings::IniFormat).allKeys(), QStringList{setting.StoredKey});
    {
        TEditorSettings settings;
        setting.Remove(settings);
    }
    QCOMPARE(setting.Read(TEditorSettings()), setting.Default);
    QVERIFY(QSettings(path_, QSettings::IniFormat).allKeys().isEmpty());
}

void SettingKeysTest::anEarlierFileReadsTheSame()
{
    WriteFileText(path_, EarlierFile);
    const TEditorSettings settings;
    for (const TRow& row : Rows())
        QVERIFY2(row.Read(settings) == row.Value, row.Name);
}

void SettingKeysTest::writesTheFileAnEarlierRunWrote()
{
    // Made by these writes.
    QVERIFY(QFile::remove(path_));
    {
        TEditorSettings settings;
        for (const TRow& row : Rows())
            row.Write(settings);
    }
    QCOMPARE(FileText(path_), QByteArray(EarlierFile));
    // The user's alone, as every settings file of the editor.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(path_).permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner);
}

// A key that is there reads as Qt converts its value, as the editor always read it: the
// default only stands in for a key that is missing, and a place that is no point is no
// place. No place to keep removes the one kept.
void SettingKeysTest::valuesOfAnotherKind()
{
    WriteFileText(path_, "[Preview]\nBackground=@Invalid()\nZoom=dark\n[Window]\nPosition=10 20\n");
    {
        TEditorSettings settings;
        QCOMPARE(settings.Value(SettingKeys::PreviewBackground), 0);
        QCOMPARE(settings.Value(SettingKeys::PreviewZoom), 0);
        QCOMPARE(settings.Value(SettingKeys::WindowPosition), std::nullopt);
        settings.SetValue(SettingKeys::WindowPosition, std::optional<QPoint>(QPoint(1, 2)));
        QCOMPARE(settings.Value(SettingKeys::WindowPosition), std::optional<QPoint>(QPoint(1, 2)));
        settings.SetValue(SettingKeys::WindowPosition, std::optional<QPoint>());
    }
    QCOMPARE(QSettings(path_, QSettings::IniFormat).allKeys(),
             (QStringList{QStringLiteral("Preview/Background"), QStringLiteral("Preview/Zoom")}));
}

// The help window names the file before the editor has written one, and makes none.
void SettingKeysTest::theFileNameMakesNoFile()
{
    QVERIFY(QFile::remove(path_));
    QCOMPARE(TEditorSettings::FileName(), path_);
    QVERIFY(!QFileInfo::exists(path_));
    QCOMPARE(TEditorSettings::FileName(),
             QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Peltwright"),
                       QStringLiteral("Peltwright"))
                 .fileName());
}

void SettingKeysTest::eachFileDialogUnderItsName_data()
{
    QTest::addColumn<QString>("rememberAs");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Open") << TForm1::SkinOpenDialog().RememberAs << "OpenSkin";
    QTest::newRow("Save") << TForm1::SkinSaveDialog().RememberAs << "SaveSkin";
    QTest::newRow("Load Picture") << TForm1::PictureOpenDialog().RememberAs << "LoadPicture";
    QTest::newRow("Save Picture") << TForm1::PictureSaveDialog().RememberAs << "SavePicture";
}

// The main window's dialogs keep their sizes under the names earlier runs kept them.
void SettingKeysTest::eachFileDialogUnderItsName()
{
    QFETCH(QString, rememberAs);
    QFETCH(QString, stored);
    QCOMPARE(rememberAs, stored);
}

QTEST_MAIN(SettingKeysTest)
#include "settingskeys_test.moc"
