// The Recover dialog's list: every column readable, the file's path whole where the screen
// has room for it, else cut in its middle.
#include "recovery/recoverydialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

class RecoveryDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void fileColumnIsReadable_data();
    void fileColumnIsReadable();
};

void RecoveryDialogTest::fileColumnIsReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("whole");  // the path fits the screen's width
    // The offscreen screen is 800 pixels wide.
    const QString deep = QStringLiteral("/home/anna/Documents/Skins/Autumn collection/2024/final/");
    QTest::newRow("short") << "Autumn" << deep + "autumn.tws" << true;
    QTest::newRow("long name") << QString(60, QLatin1Char('N')) << "/home/anna/Skins/2024/autumn.tws" << true;
    QTest::newRow("never saved") << "Autumn" << QString() << true;
    QTest::newRow("path wider than the screen")
        << "Autumn" << deep + QString(400, QLatin1Char('d')) + "/autumn.tws" << false;
    QTest::newRow("long name, path wider than the screen")
        << QString(60, QLatin1Char('N')) << deep + QString(400, QLatin1Char('d')) + "/autumn.tws" << false;
}

void RecoveryDialogTest::fileColumnIsReadable()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(bool, whole);
    TRecoveryCopies::TCopy copy;
    copy.SkinName = name;
    copy.SkinFileName = file;
    copy.Written = QDateTime(QDate(2024, 12, 31), QTime(23, 59));
    TRecoveryCopies::TCopy other = copy;
    other.SkinName = QStringLiteral("Blossom");
    TRecoveryDialog dialog({copy, other});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTreeWidget*>();
    QVERIFY(list);
    const QRect free = dialog.screen()->availableGeometry();
    QVERIFY(dialog.frameGeometry().width() <= free.width());
    const QString shown = list->topLevelItem(0)->text(2);
    const QFontMetrics metrics = list->fontMetrics();
    const int wanted = metrics.horizontalAdvance(shown);
    const int column = list->header()->sectionSize(2);
    if (whole) {
        // The path whole, beside the name and the time.
        QVERIFY2(column >= wanted, qPrintable(QStringLiteral("%1 < %2").arg(column).arg(wanted)));
    } else {
        // At least half the list's width: the path's start and its file name show.
        QVERIFY2(column >= list->viewport()->width() / 2, qPrintable(QString::number(column)));
    }
    // Each column in sight.
    int right = 0;
    for (int i = 0; i < 3; ++i)
        right += list->header()->sectionSize(i);
    QVERIFY(right <= list->viewport()->width());
    QVERIFY(list->header()->sectionSize(1) >= metrics.horizontalAdvance(list->topLevelItem(0)->text(1)));
    QVERIFY(list->header()->sectionSize(0) >= metrics.horizontalAdvance(QStringLiteral("Blossom")));
}

QTEST_MAIN(RecoveryDialogTest)
#include "recoverydialog_test.moc"
