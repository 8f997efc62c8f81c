// Which folder the gallery shows: the one asked for, else the one it shows while open,
// else the open skin's, else the last one it showed, else the home folder.
#include "gallery/galleryfolder.h"
#include "gallery/skingallery.h"
#include "editortest.h"

#include <QtTest>

class GalleryFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void closedGalleryShowsTheSkinsFolder();
};

void GalleryFolderTest::choice_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("showing");
    QTest::addColumn<QString>("skinFile");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("asked, over everything") << "/asked" << "/showing" << "/skins/a.tws" << "/last" << "/asked";
    QTest::newRow("the one open") << "" << "/showing" << "/skins/a.tws" << "/last" << "/showing";
    QTest::newRow("the skin's folder") << "" << "" << "/skins/a.tws" << "/last" << "/skins";
    QTest::newRow("a skin named relatively: its absolute folder")
        << "" << "" << "a.tws" << "/last" << QDir::currentPath();
    QTest::newRow("the last one") << "" << "" << "" << "/last" << "/last";
    QTest::newRow("nothing: home") << "" << "" << "" << "" << QDir::homePath();
}

void GalleryFolderTest::choice()
{
    QFETCH(QString, asked);
    QFETCH(QString, showing);
    QFETCH(QString, skinFile);
    QFETCH(QString, remembered);
    QFETCH(QString, chosen);
    QCOMPARE(TGalleryFolder::Choose(asked, showing, skinFile, remembered), chosen);
}

// A gallery that was closed shows no folder of its own any more: the open skin's comes first.
void GalleryFolderTest::closedGalleryShowsTheSkinsFolder()
{
    QTemporaryDir shown;
    QTemporaryDir skins;
    TScriptedDialogs dialogs;
    TSkinGallery gallery(dialogs);
    gallery.SetFolder(shown.path());
    const QString skinFile = skins.filePath(QStringLiteral("a.tws"));
    QVERIFY(!gallery.isVisible());
    QCOMPARE(TGalleryFolder::Choose(QString(), gallery, skinFile), skins.path());
    gallery.show();
    QCOMPARE(TGalleryFolder::Choose(QString(), gallery, skinFile), shown.path());
    QCOMPARE(TGalleryFolder::Choose(QStringLiteral("/asked"), gallery, skinFile), QStringLiteral("/asked"));
    gallery.close();
}

QTEST_MAIN(GalleryFolderTest)
#include "galleryfolder_test.moc"
