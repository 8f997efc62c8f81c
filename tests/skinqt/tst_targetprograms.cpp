// The one list of the programs a skin can be for: their ids, names and order, which ones the
// editor offers, the program of a new skin, ids no program has, and peltwright-skin's words
// for its --program option, which name every program of the list in its order.
#include "targetprograms.h"

#include <QStringList>
#include <QtTest>
#include <climits>
#include <iterator>

// Holds the TargetPrograms table and the functions that look into it to fixed expectations. The
// programs' ids, names and offered flags are written out here as rows, so a change to the table
// has to be repeated in them. Ids outside the table must give null or false, and a new skin's
// program must be the first entry. The option texts are instead built from the table itself, so
// they are checked for following it.
class TargetProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    void programs_data();
    void programs();
    void idsOfNoProgram_data();
    void idsOfNoProgram();
    void newSkinIsForTheFirst();
    void toolWordsNameTheList();
};

void TargetProgramsTest::programs_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    QTest::newRow("Jotter Desk") << 0 << 1 << "Jotter Desk" << true;
    QTest::newRow("Rally Desk") << 1 << 2 << "Rally Desk" << true;
    QTest::newRow("Moss Desk") << 2 << 3 << "Moss Desk" << false;
}

void TargetProgramsTest::programs()
{
    QFETCH(int, position);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(bool, offered);

    // Keeps the rows complete: a fourth program fails here until it has a row of its own.
    QCOMPARE(int(std::size(TargetPrograms)), 3);
    const TTargetProgram& program = TargetPrograms[position];
    QCOMPARE(program.Id, id);
    QCOMPARE(QString::fromLatin1(program.Name), name);
    QCOMPARE(program.Offered, offered);
    // Compares addresses, so the lookup has to return the table's own entry and not a copy.
    QCOMPARE(FindTargetProgram(id), &program);
    QCOMPARE(QString::fromLatin1(ProgramName(id)), name);
    QCOMPARE(IsOfferedProgram(id), offered);
    // The tests read English.
    QCOMPARE(WindowListText(program), name);
}

void TargetProgramsTest::idsOfNoProgram_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("0, a skin saved for a program not offered") << 0;
    QTest::newRow("just past the last") << 4;
    QTest::newRow("-1") << -1;
    QTest::newRow("-2, as -1 - 1 would name the first") << -2;
    // At the ends of int, a lookup that subtracts from the id or adds to it could overflow.
    QTest::newRow("the least") << INT_MIN;
    QTest::newRow("the largest") << INT_MAX;
}

void TargetProgramsTest::idsOfNoProgram()
{
    QFETCH(int, id);
    QCOMPARE(FindTargetProgram(id), nullptr);
    QCOMPARE(ProgramName(id), nullptr);
    QVERIFY(!IsOfferedProgram(id));
}

void TargetProgramsTest::newSkinIsForTheFirst()
{
    QCOMPARE(NewSkinProgramId, 1);
    QCOMPARE(FindTargetProgram(NewSkinProgramId), &TargetPrograms[0]);
    QVERIFY(IsOfferedProgram(NewSkinProgramId));
}

void TargetProgramsTest::toolWordsNameTheList()
{
    QStringList named, ids;
    for (const TTargetProgram& program : TargetPrograms) {
        // Programs that aren't offered are named too, giving "1 Jotter Desk, 2 Rally Desk, 3 Moss
        // Desk".
        named << QStringLiteral("%1 %2").arg(program.Id).arg(QLatin1String(program.Name));
        ids << QString::number(program.Id);
    }
    QCOMPARE(ProgramOptionHelp(),
             QStringLiteral("Target program: %1.").arg(named.join(QStringLiteral(", "))));
    // Taken off before the join below, so that ids 1, 2 and 3 read "1, 2 or 3".
    const QString last = ids.takeLast();
    QCOMPARE(ProgramOptionError(QStringLiteral("x")),
             QStringLiteral("--program takes %1 or %2, not \"x\"").arg(ids.join(QStringLiteral(", ")), last));
}

QTEST_GUILESS_MAIN(TargetProgramsTest)
#include "tst_targetprograms.moc"
