// Show in Folder: the file selected by the desktop's file manager, else its folder opened,
// else a box that says what failed and shows the folder.
#include "editortest.h"
#include "gallery/skingallery.h"
#include "widgets/showinfolder.h"

#include <QListView>
#include <QMenu>
#include <QtTest>

// ShowFileInFolder is given two lambdas in place of the desktop, the first for the file manager
// and the second for opening the folder. Each notes the URL it receives and returns the answer its
// row prescribes, so a test sees both the result and who was asked. The box for the last case is
// checked apart, field by field.
class ShowInFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void eachWayInTurn_data();
    void eachWayInTurn();
    void boxSaysWhatFailed();
};

void ShowInFolderTest::eachWayInTurn_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<bool>("folderOpens");
    QTest::addColumn<TFolderShown>("shown");
    QTest::addColumn<bool>("folderAsked");
    // The folder would open too, but it must not be asked once the file is selected.
    QTest::newRow("the file manager selects the file") << true << true << TFolderShown::FileSelected << false;
    QTest::newRow("no file manager: the folder opened") << false << true << TFolderShown::FolderOpened << true;
    QTest::newRow("neither") << false << false << TFolderShown::Nothing << true;
}

void ShowInFolderTest::eachWayInTurn()
{
    QFETCH(bool, fileManager);
    QFETCH(bool, folderOpens);
    QFETCH(TFolderShown, shown);
    QFETCH(bool, folderAsked);
    QList<QUrl> items, folders;
    const TFolderShown result = ShowFileInFolder(
        QStringLiteral("/tmp/a b/skin.tws"),
        [&](const QUrl& url) {
            items << url;
            return fileManager;
        },
        [&](const QUrl& url) {
            folders << url;
            return folderOpens;
        });
    QCOMPARE(result, shown);
    // Asked once in each row, even when the answer is false.
    QCOMPARE(items, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b/skin.tws"))});
    QCOMPARE(folders, folderAsked ? QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))} : QList<QUrl>());
}

void ShowInFolderTest::boxSaysWhatFailed()
{
    const TMessageRequest box = UnshownFolderMessage(QStringLiteral("/tmp/a b/skin.tws"));
    QVERIFY2(box.Text.startsWith(QLatin1String("The folder could not be shown")), qPrintable(box.Text));
    QVERIFY(box.Text.contains(QLatin1String("xdg-open")));
    // The box for an unopened page speaks of a web page; this one must not.
    QVERIFY(!box.Text.contains(QLatin1String("web page")));
    // The folder alone, without skin.tws.
    QCOMPARE(box.InformativeText, QStringLiteral("/tmp/a b"));
    QVERIFY(box.CopyableInformativeText);
}

QTEST_MAIN(ShowInFolderTest)
#include "showinfolder_test.moc"
