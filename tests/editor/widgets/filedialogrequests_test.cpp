// How the window's file dialogs are set up: what each takes, what it remembers its size
// under, and where it starts.
#include "settings/editorsettings.h"
#include "widgets/filedialogrequests.h"

#include <QtTest>

Q_DECLARE_METATYPE(TFileDialogRequest)

class FileDialogRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachDialog_data();
    void eachDialog();
    void skinDialogsStartAtTheSkinFile_data();
    void skinDialogsStartAtTheSkinFile();
};

void FileDialogRequestsTest::eachDialog_data()
{
    QTest::addColumn<TFileDialogRequest>("request");
    QTest::addColumn<QString>("rememberAs");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("firstFilter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("preview");
    const QString skins = QStringLiteral("Tamber Works Skin (*.tws)");
    const QString bitmaps = QStringLiteral("Bitmaps *.bmp (*.bmp)");
    QTest::newRow("open skin") << TFileDialogRequests::SkinOpen() << "OpenSkin" << false << skins << "tws" << false;
    QTest::newRow("save skin") << TFileDialogRequests::SkinSave() << "SaveSkin" << true << skins << "tws" << false;
    QTest::newRow("load picture") << TFileDialogRequests::PictureOpen() << "LoadPicture" << false << bitmaps << ""
                                  << true;
    QTest::newRow("save picture") << TFileDialogRequests::PictureSave() << "SavePicture" << true << bitmaps << "bmp"
                                  << true;
}

void FileDialogRequestsTest::eachDialog()
{
    QFETCH(TFileDialogRequest, request);
    QFETCH(QString, rememberAs);
    QFETCH(bool, save);
    QFETCH(QString, firstFilter);
    QFETCH(QString, suffix);
    QFETCH(bool, preview);
    QCOMPARE(request.RememberAs, rememberAs);
    QCOMPARE(request.AcceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes only a file that is there; a save dialog asks before replacing one.
    QCOMPARE(request.FileMode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QVERIFY(!request.Options.testFlag(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(request.Filter.split(QStringLiteral(";;")).first(), firstFilter);
    QCOMPARE(request.DefaultSuffix, suffix);
    QCOMPARE(request.PicturePreview, preview);
    QVERIFY(request.InitialFolder.isEmpty());
    QVERIFY(request.FileName.isEmpty());
}

void FileDialogRequestsTest::skinDialogsStartAtTheSkinFile_data()
{
    // Files in folders of a temporary folder; a folder is remembered only while it is there.
    QTest::addColumn<QString>("skinFile");
    QTest::addColumn<QString>("rememberedSkin");  // a file in the folder last used for skins
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("the open file, whatever is remembered") << "skins/blue.tws" << "other/old.tws" << "skins"
                                                           << "blue.tws";
    QTest::newRow("no file: the folder last used") << "" << "other/old.tws" << "other" << "";
    QTest::newRow("no file, the folder last used gone: where the platform starts") << "" << "gone/old.tws" << ""
                                                                                 << "";
    QTest::newRow("neither: where the platform starts") << "" << "" << "" << "";
}

void FileDialogRequestsTest::skinDialogsStartAtTheSkinFile()
{
    QFETCH(QString, skinFile);
    QFETCH(QString, rememberedSkin);
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QTemporaryDir top;
    for (const char* name : {"skins", "other", "pictures"})
        QVERIFY(QDir(top.path()).mkdir(QLatin1String(name)));
    const auto in = [&top](const QString& name) { return name.isEmpty() ? name : top.filePath(name); };
    EditorSettings()->clear();
    // A picture folder remembered is no skin folder.
    RememberFolderOf(TRememberedFolder::Picture, in(QStringLiteral("pictures/p.png")));
    if (!rememberedSkin.isEmpty())
        RememberFolderOf(TRememberedFolder::Skin, in(rememberedSkin));

    for (const TFileDialogRequest& plain : {TFileDialogRequests::SkinOpen(), TFileDialogRequests::SkinSave()}) {
        const TFileDialogRequest request = TFileDialogRequests::WithSkinFile(plain, in(skinFile));
        QCOMPARE(request.InitialFolder, in(folder));
        QCOMPARE(request.FileName, fileName);
        QCOMPARE(request.RememberAs, plain.RememberAs);
    }
    // The picture dialogs start in the picture folder, and keep a folder of their own
    // while none is remembered.
    QCOMPARE(TFileDialogRequests::InRememberedFolder(TFileDialogRequests::PictureOpen(), TRememberedFolder::Picture)
                 .InitialFolder,
             in(QStringLiteral("pictures")));
    EditorSettings()->clear();
    TFileDialogRequest own = TFileDialogRequests::PictureSave();
    own.InitialFolder = QStringLiteral("/mine");
    QCOMPARE(TFileDialogRequests::InRememberedFolder(own, TRememberedFolder::Picture).InitialFolder,
             QStringLiteral("/mine"));
}

QTEST_MAIN(FileDialogRequestsTest)
#include "filedialogrequests_test.moc"
