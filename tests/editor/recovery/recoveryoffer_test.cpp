// What the user is offered of the copies gone editors left (TRecoveryOffer), over copies
// written into the folder by hand, with scripted answers; and what the store does with a
// copy it is told to recover or discard (TRecoveryCopies::Recover, Discard).
#include "editortest.h"
#include "recovery/recoverycopies.h"
#include "recovery/recoverydialog.h"
#include "recovery/recoveryoffer.h"
#include "skinimage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTreeWidget>
#include <QtTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Each a choice in the dialog and the row chosen.
using TAnswers = QList<QPair<int, int>>;

QString Folder()
{
    return TRecoveryCopies::DefaultFolder();
}

QString CopyOf(const QString& id)
{
    return Folder() + u'/' + id + QStringLiteral(".tws");
}

// A copy that an editor no longer running left as `id`: a skin named `name`, copied
// `minutesAgo`; `damaged`, its checksum does not match.
void LeaveCopy(const QString& id, const QString& name, int minutesAgo, bool damaged = false)
{
    QVERIFY(QDir().mkpath(Folder()));
    QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto skin = MakeSkin();
    skin->SkinName = SkinTextFromQString(name);
    QByteArray bytes = SkinFileBytes(*skin);
    if (damaged)
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
    WriteFile(CopyOf(id), bytes);
    const QString written = QDateTime::currentDateTime().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs);
    WriteFile(Folder() + u'/' + id + QStringLiteral(".json"),
              QStringLiteral(R"({"skinName": "%1", "skinFile": "", "written": "%2"})").arg(name, written).toUtf8());
    // Private, as the editor writes them.
    for (const QString& file : {CopyOf(id), Folder() + u'/' + id + QStringLiteral(".json")})
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
}

QStringList CopyIds()
{
    QStringList ids;
    for (const QFileInfo& file : QDir(Folder()).entryInfoList({QStringLiteral("*.tws")}, QDir::Files, QDir::Name))
        ids << file.completeBaseName();
    return ids;
}


// The file layer's warnings about copies, which these cases bring about on purpose.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

class RecoveryOfferTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void choicesAreCarriedOut_data();
    void choicesAreCarriedOut();
    void distrustIsToldOnce_data();
    void distrustIsToldOnce();
    void recoveredCopyThatStaysIsTold();
    void onlyCopiesLeftBehindAreTouched_data();
    void onlyCopiesLeftBehindAreTouched();
};

void RecoveryOfferTest::cleanup()
{
    SetImmutable(CopyOf(QStringLiteral("1-newer")), false);
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(Folder()).removeRecursively();
}

void RecoveryOfferTest::choicesAreCarriedOut_data()
{
    // Two copies, "1-newer" (named Newer, the first row) and "2-older" (Older); `damaged` is
    // the newer one unreadable, `stuck` one that cannot be removed (immutable). Each answer
    // is a choice and the row chosen.
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("stuck");
    QTest::addColumn<TAnswers>("answers");
    QTest::addColumn<QList<int>>("listed");     // rows in the dialog, each time it was shown
    QTest::addColumn<QString>("recovered");     // the document's skin name; empty: none recovered
    QTest::addColumn<QStringList>("left");      // the copies left behind, once the offer is done
    QTest::addColumn<QStringList>("told");      // the boxes' texts

    using Answers = TAnswers;
    const int recover = TRecoveryDialog::Recover, discard = TRecoveryDialog::Discard, later = TRecoveryDialog::Later;
    const QStringList both{QStringLiteral("1-newer"), QStringLiteral("2-older")};
    QTest::newRow("Later keeps both") << false << false << Answers{{later, 0}} << QList<int>{2} << QString() << both
                                      << QStringList();
    QTest::newRow("Discard the newest, asked again, then Later")
        << false << false << Answers{{discard, 0}, {later, 0}} << QList<int>{2, 1} << QString()
        << QStringList{QStringLiteral("2-older")} << QStringList();
    QTest::newRow("Discard both: not asked a third time")
        << false << false << Answers{{discard, 1}, {discard, 0}} << QList<int>{2, 1} << QString() << QStringList()
        << QStringList();
    QTest::newRow("Recover the older") << false << false << Answers{{recover, 1}} << QList<int>{2}
                                       << QStringLiteral("Older") << QStringList{QStringLiteral("1-newer")}
                                       << QStringList();
    QTest::newRow("Recover with no row chosen does nothing")
        << false << false << Answers{{recover, -1}} << QList<int>{2} << QString() << both << QStringList();
    QTest::newRow("Discard with no row chosen does nothing")
        << false << false << Answers{{discard, -1}} << QList<int>{2} << QString() << both << QStringList();
    QTest::newRow("an unreadable copy is told and set aside, then the other offered")
        << true << false << Answers{{recover, 0}, {later, 0}} << QList<int>{2, 1} << QString()
        << QStringList{QStringLiteral("2-older")}
        << QStringList{QStringLiteral("A copy of unsaved edits cannot be read")};
    QTest::newRow("a copy that cannot be removed is told, then the other offered")
        << false << true << Answers{{discard, 0}, {later, 0}} << QList<int>{2, 1} << QString() << both
        << QStringList{QStringLiteral("A copy of unsaved edits cannot be removed")};
}

// Recover shows the chosen copy and ends the offer; Discard removes it and asks about the
// rest; Later, or no row, leaves every copy for the next start.
void RecoveryOfferTest::choicesAreCarriedOut()
{
    QFETCH(bool, damaged);
    QFETCH(bool, stuck);
    QFETCH(TAnswers, answers);
    LeaveCopy(QStringLiteral("1-newer"), QStringLiteral("Newer"), 1, damaged);
    LeaveCopy(QStringLiteral("2-older"), QStringLiteral("Older"), 5);
    if (stuck && !SetImmutable(CopyOf(QStringLiteral("1-newer")), true))
        QSKIP("only the superuser makes files immutable, on file systems that keep the flag");

    TScriptedDialogs dialogs;
    QList<int> listed;
    dialogs.modalAnswer = [&](QDialog& dialog) {
        listed << dialog.findChild<QTreeWidget*>()->topLevelItemCount();
        if (answers.isEmpty())
            return int(TRecoveryDialog::Later);
        const auto [choice, row] = answers.takeFirst();
        qobject_cast<TRecoveryDialog*>(&dialog)->SetChosen(row);
        return choice;
    };
    TSkinDocument document;
    QString ownCopy;
    {
        const QtMessageHandler handler = qInstallMessageHandler(Quiet);
        TRecoveryCopies copies(&document, Folder());
        ownCopy = QFileInfo(copies.CopyPath()).completeBaseName();
        TRecoveryOffer offer(&copies);
        offer.Offer(nullptr, dialogs);
        copies.WaitForWrites();
        qInstallMessageHandler(handler);

        QFETCH(QString, recovered);
        QCOMPARE(document.SkinChanged(), !recovered.isEmpty());
        QCOMPARE(document.Text(TSkinDocument::SkinName), recovered);
        // A recovered skin is this editor's own work now, copied as such.
        QFETCH(QStringList, left);
        if (!recovered.isEmpty())
            left << ownCopy;
        left.sort();
        QCOMPARE(CopyIds(), left);
    }
    QTEST(listed, "listed");
    QStringList told;
    for (const TMessageRequest& box : dialogs.messages)
        told << box.Text;
    QTEST(told, "told");
    if (damaged) {
        const TMessageRequest& box = dialogs.messages.first();
        QCOMPARE(box.Icon, QMessageBox::Critical);
        const QString aside = QDir::toNativeSeparators(Folder() + QStringLiteral("/unreadable/1-newer.tws"));
        QVERIFY2(box.InformativeText.startsWith(QDir::toNativeSeparators(CopyOf(QStringLiteral("1-newer"))) +
                                                QStringLiteral(": ")),
                 qPrintable(box.InformativeText));
        QVERIFY2(box.InformativeText.endsWith(QStringLiteral("\nIt was set aside as %1.").arg(aside)),
                 qPrintable(box.InformativeText));
        QVERIFY(QFile::exists(aside));
    }
    if (stuck) {
        const TMessageRequest& box = dialogs.messages.first();
        QCOMPARE(box.Icon, QMessageBox::Warning);
        const QString copy = QDir::toNativeSeparators(CopyOf(QStringLiteral("1-newer")));
        QVERIFY2(box.InformativeText.startsWith(copy + QStringLiteral(": cannot be removed: ")),
                 qPrintable(box.InformativeText));
        QVERIFY2(box.InformativeText.endsWith(QStringLiteral("\nThe next start offers it again.")),
                 qPrintable(box.InformativeText));
    }
}

void RecoveryOfferTest::distrustIsToldOnce_data()
{
    QTest::addColumn<bool>("folder");  // the folder is writable by others, else the copies below
    QTest::addColumn<int>("distrusted");  // copies writable by others, beside one that is fine
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("rows");  // offered each time, if any
    QTest::newRow("the folder") << true << 0 << "Unsaved edits are not copied"
                                << "\nNo copy of unsaved edits is written there, and none left there is offered: a "
                                   "crash loses unsaved edits."
                                << 0;
    QTest::newRow("one copy") << false << 1 << "A copy of unsaved edits is not offered"
                              << "\nIt stays where it is, untouched." << 1;
    QTest::newRow("two copies") << false << 2 << "Copies of unsaved edits are not offered"
                                << "\nThey stay where they are, untouched." << 1;
}

// A folder of copies that other users may write, or copies in it that they may, are told
// once, however often copies are offered, and none of them is offered or touched.
void RecoveryOfferTest::distrustIsToldOnce()
{
    QFETCH(bool, folder);
    QFETCH(int, distrusted);
    LeaveCopy(QStringLiteral("0-fine"), QStringLiteral("Fine"), 1);
    QStringList bad;
    for (int copy = 0; copy < distrusted; ++copy) {
        bad << QStringLiteral("%1-open").arg(copy + 1);
        LeaveCopy(bad.last(), QStringLiteral("Open"), 2);
        QVERIFY(QFile::setPermissions(CopyOf(bad.last()), QFile::Permissions(0x6666)));
    }
    const QStringList before = CopyIds();
    TScriptedDialogs dialogs;
    QList<int> listed;
    dialogs.modalAnswer = [&](QDialog& dialog) {
        listed << dialog.findChild<QTreeWidget*>()->topLevelItemCount();
        return int(TRecoveryDialog::Later);
    };
    const QtMessageHandler handler = qInstallMessageHandler(Quiet);
    {
        TSkinDocument document;
        if (folder)
            QVERIFY(QFile::setPermissions(Folder(), QFile::Permissions(0x7777)));
        TRecoveryCopies copies(&document, Folder());
        TRecoveryOffer offer(&copies);
        offer.Offer(nullptr, dialogs);
        offer.Offer(nullptr, dialogs);
        // What is told once is so for every offer of these copies.
        TRecoveryOffer(&copies).Offer(nullptr, dialogs);
    }
    qInstallMessageHandler(handler);

    QCOMPARE(dialogs.messages.size(), 1);
    const TMessageRequest& box = dialogs.messages.first();
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QTEST(box.Text, "text");
    QFETCH(QString, ending);
    QVERIFY2(box.InformativeText.endsWith(ending), qPrintable(box.InformativeText));
    // Each one named, with why.
    const QString why = QStringLiteral(": other users may write it, so nothing in it is used\n");
    if (folder)
        QVERIFY2(box.InformativeText.startsWith(QDir::toNativeSeparators(Folder()) + why),
                 qPrintable(box.InformativeText));
    for (const QString& id : bad)
        QVERIFY2(box.InformativeText.contains(QDir::toNativeSeparators(CopyOf(id)) + why),
                 qPrintable(box.InformativeText));
    QCOMPARE(box.InformativeText.count(why), folder ? 1 : distrusted);
    QFETCH(int, rows);
    QCOMPARE(listed, rows ? QList<int>(3, rows) : QList<int>());
    QCOMPARE(CopyIds(), before);
}

// The copy recovered that cannot be removed once its successor is written is told where
// SetMessages says, as a warning, and not before that is said.
void RecoveryOfferTest::recoveredCopyThatStaysIsTold()
{
    TSkinDocument document;
    TRecoveryCopies copies(&document, Folder());
    TScriptedDialogs dialogs;
    TRecoveryOffer offer(&copies);
    emit copies.RecoveredCopyStuck(QStringLiteral("/copies/1.tws: cannot be removed: it is busy"));
    QVERIFY(dialogs.messages.isEmpty());

    offer.SetMessages(nullptr, dialogs);
    emit copies.RecoveredCopyStuck(QStringLiteral("/copies/1.tws: cannot be removed: it is busy"));
    QCOMPARE(dialogs.messages.size(), 1);
    const TMessageRequest& box = dialogs.messages.first();
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(box.Text, QStringLiteral("A copy of unsaved edits cannot be removed"));
    QCOMPARE(box.InformativeText,
             QStringLiteral("/copies/1.tws: cannot be removed: it is busy\nThe next start offers it again."));
}

void RecoveryOfferTest::onlyCopiesLeftBehindAreTouched_data()
{
    QTest::addColumn<QString>("copy");  // which copy the store is given
    QTest::addColumn<bool>("recover");  // Recover, else Discard
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("stays");  // the copy left behind, once this editor's own copy is written
    const int done = TRecoveryCopies::TOutcome::Done, notLeft = TRecoveryCopies::TOutcome::NotLeft,
              untrusted = TRecoveryCopies::TOutcome::Untrusted;
    for (const bool recover : {false, true}) {
        const char* how = recover ? "recovered" : "discarded";
        QTest::addRow("%s: one left behind", how) << "left" << recover << done << false;
        QTest::addRow("%s: a live editor's", how) << "live" << recover << notLeft << true;
        QTest::addRow("%s: one not there", how) << "none" << recover << notLeft << true;
        QTest::addRow("%s: one done with already", how) << "twice" << recover << notLeft << false;
        QTest::addRow("%s: the folder opened to others since it was listed", how)
            << "opened" << recover << untrusted << true;
    }
}

// The store recovers or removes only what LeftBehind() gave it, in a folder that is still
// the user's alone; anything else it leaves as it is, and says so.
void RecoveryOfferTest::onlyCopiesLeftBehindAreTouched()
{
    QFETCH(QString, copy);
    QFETCH(bool, recover);
    LeaveCopy(QStringLiteral("1-left"), QStringLiteral("Left"), 2);
    LeaveCopy(QStringLiteral("2-live"), QStringLiteral("Live"), 1);
    QLockFile live(Folder() + QStringLiteral("/2-live.lock"));
    QVERIFY(live.tryLock(0));

    const QtMessageHandler handler = qInstallMessageHandler(Quiet);
    TSkinDocument document;
    TRecoveryCopies copies(&document, Folder());
    const QList<TRecoveryCopies::TCopy> left = copies.LeftBehind();
    QCOMPARE(left.size(), 1);
    TRecoveryCopies::TCopy given = left.first();
    if (copy == QLatin1String("live"))
        given.Id = QStringLiteral("2-live");
    else if (copy == QLatin1String("none"))
        given.Id = QStringLiteral("3-none");
    const auto act = [&] { return recover ? copies.Recover(given) : copies.Discard(given.Id); };
    if (copy == QLatin1String("twice"))
        act();
    if (copy == QLatin1String("opened"))
        QVERIFY(QFile::setPermissions(Folder(), QFile::Permissions(0x7777)));
    const TRecoveryCopies::TOutcome outcome = act();
    copies.WaitForWrites();
    qInstallMessageHandler(handler);

    QTEST(int(outcome.Kind), "outcome");
    QVERIFY(outcome.Failure.isEmpty());
    QFETCH(bool, stays);
    QCOMPARE(QFile::exists(CopyOf(QStringLiteral("1-left"))), stays);
    QVERIFY(QFile::exists(CopyOf(QStringLiteral("2-live"))));
    const bool recovered = recover && (copy == QLatin1String("left") || copy == QLatin1String("twice"));
    QCOMPARE(document.SkinChanged(), recovered);
    QCOMPARE(document.Text(TSkinDocument::SkinName), recovered ? QStringLiteral("Left") : QString());
}

QTEST_MAIN(RecoveryOfferTest)
#include "recoveryoffer_test.moc"
