// The help window: one for each main window and not modal, closed by Esc, and its page:
// every key in the row of its command, the facts it gives taken from the running program,
// every sentence translatable, and no size broken across two lines.
#include "editortest.h"
#include "help/helpwindow.h"
#include "picturefile.h"
#include "recovery/recoverycopies.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTranslator>
#include <QtTest>

namespace {

QString Key(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// The page's text as shown, no-break spaces kept.
QString PageText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toRawText();
}

// The rows of the page's table of keys: what, then the keys, blanks as plain spaces.
QList<QPair<QString, QString>> KeyRows(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<QPair<QString, QString>> rows;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextTable* table = cursor.currentTable();
        if (!table)
            continue;
        for (int row = 0; row < table->rows(); ++row) {
            const auto cellText = [&](int column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor text = cell.firstCursorPosition();
                text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // The keys are kept on one line: their blanks come as no-break spaces.
                return text.selectedText().replace(QChar::Nbsp, u' ');
            };
            rows.append({cellText(0), cellText(1)});
        }
        break;
    }
    return rows;
}

// Gives every text of the help window back marked, so that a test sees which texts of the
// page went through translation.
class TMarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "THelpWindow") != 0)
            return QString();
        return QStringLiteral("\u27E6") + QString::fromUtf8(sourceText) + QStringLiteral("\u27E7");
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    void oneWindowForEachMainWindow();
    void escapeAndCloseHideIt();
    void keysInTheirRows_data();
    void keysInTheirRows();
    void factsOfTheRunningProgram_data();
    void factsOfTheRunningProgram();
    void menuKeysAsTheMenusGiveThem();
    void keysAsTheWindowsActionsHaveThem();
    void pageFollowsTheActionsKeys();
    void everyTextIsTranslatable();
    void sizesKeepTogether();
    void fitsTheScreenAndScrolls();
};

// Not modal, a child of its main window, and the same window each time it is asked for.
void HelpTest::oneWindowForEachMainWindow()
{
    TFormFixture first;
    TFormFixture second;
    TForm1& form = first.Start();
    TForm1& other = second.Start();
    form.show();
    other.show();
    THelpWindow* help = THelpWindow::ShowFor(&form);
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(help->parentWidget(), &form);
    QCOMPARE(help->windowTitle(), QStringLiteral("Peltwright Help"));
    // The main window still takes typing while the help shows.
    QVERIFY(form.isEnabled());

    QCOMPARE(THelpWindow::ShowFor(&form), help);
    help->close();
    QVERIFY(!help->isVisible());
    QCOMPARE(THelpWindow::ShowFor(&form), help);
    QVERIFY(help->isVisible());
    QCOMPARE(form.findChildren<THelpWindow*>().size(), 1);

    THelpWindow* otherHelp = THelpWindow::ShowFor(&other);
    QVERIFY(otherHelp != help);
    QCOMPARE(otherHelp->parentWidget(), &other);
}

void HelpTest::escapeAndCloseHideIt()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    THelpWindow* help = THelpWindow::ShowFor(&form);
    QApplication::setActiveWindow(help);
    QVERIFY(QTest::qWaitForWindowActive(help));
    help->Browser()->setFocus();
    QTest::keyClick(help->Browser(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());

    THelpWindow::ShowFor(&form);
    auto* buttons = help->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    buttons->button(QDialogButtonBox::Close)->click();
    QVERIFY(!help->isVisible());
}

void HelpTest::keysInTheirRows_data()
{
    QTest::addColumn<QString>("command");  // a part of the row's description
    QTest::addColumn<QString>("keys");
    const QString altS = Key(Qt::ALT | Qt::Key_S);
    const auto either = [](const QString& one, const QString& other) {
        return one + QStringLiteral(" or ") + other;
    };
    QTest::newRow("New") << QStringLiteral("Skin \u25B8 New") << Key(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << QStringLiteral("Skin \u25B8 Open...") << Key(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Open Recent") << QStringLiteral("Skin \u25B8 Open Recent")
                                 << altS + QStringLiteral(", R, then 1\u20139 or 0");
    QTest::newRow("Save") << QStringLiteral("Skin \u25B8 Save...") << Key(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Exit") << QStringLiteral("Skin \u25B8 Exit")
                          << either(Key(Qt::CTRL | Qt::Key_F4), Key(Qt::CTRL | Qt::Key_Q));
    QTest::newRow("Undo") << QStringLiteral("Edit \u25B8 Undo") << Key(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("Redo") << QStringLiteral("Edit \u25B8 Redo")
                          << either(Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Key(Qt::CTRL | Qt::Key_Y));
    QTest::newRow("Reload Picture") << QStringLiteral("Edit \u25B8 Reload Picture")
                                    << Key(Qt::CTRL | Qt::Key_R);
    QTest::newRow("Toolbar Preview") << QStringLiteral("View \u25B8 Toolbar Preview...")
                                     << Key(Qt::CTRL | Qt::Key_T);
    QTest::newRow("Transparent Colour")
        << QStringLiteral("Skin \u25B8 Transparent Color...") << altS + QStringLiteral(", T");
    QTest::newRow("Help") << QStringLiteral("About \u25B8 Peltwright Help") << Key(Qt::Key_F1);
    QTest::newRow("menu bar") << QStringLiteral("The menu bar") << Key(Qt::Key_F10);
    QTest::newRow("menus") << QStringLiteral("The Skin, Edit, View and About menus")
                           << QStringList{altS, Key(Qt::ALT | Qt::Key_E), Key(Qt::ALT | Qt::Key_V),
                                          Key(Qt::ALT | Qt::Key_A)}
                                  .join(QStringLiteral(", "));
}

void HelpTest::keysInTheirRows()
{
    QFETCH(QString, command);
    QFETCH(QString, keys);
    const auto rows = KeyRows(THelpWindow::PageHtml(THelpWindow::TFacts()));
    QStringList found;
    for (const auto& [what, shortcut] : rows)
        if (what.contains(command))
            found << shortcut;
    QCOMPARE(found, QStringList{keys});
}

void HelpTest::factsOfTheRunningProgram_data()
{
    QTest::addColumn<QString>("said");
    QTest::newRow("BBGGRR") << QStringLiteral("BBGGRR: six hex digits, two each for blue, green and red");
    QTest::newRow("pure red") << QStringLiteral("pure red is 0000FF");
    QTest::newRow("the preview") << QStringLiteral("with the transparent color left out");
    QTest::newRow("picture size") << QStringLiteral("%1\u00A0\u00D7\u00A0%2\u00A0pixels").arg(308).arg(90);
    QTest::newRow("largest picture") << QStringLiteral("%1\u00A0M\u00A0pixels").arg(MaxPicturePixels >> 20);
    QTest::newRow("typing limits") << QStringLiteral(
        "up to 256\u00A0characters into each text field and up to 450 "
        "into Comments");
    QTest::newRow("recovery folder") << QDir::toNativeSeparators(TRecoveryCopies::DefaultFolder());
    QTest::newRow("settings file") << QDir::toNativeSeparators(
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Peltwright"),
                  QStringLiteral("Peltwright"))
            .fileName());
}

// What the page says of limits and places comes from the running program: the window's
// typing limits, this Qt's picture formats, the folders of this user.
void HelpTest::factsOfTheRunningProgram()
{
    QFETCH(QString, said);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    THelpWindow* help = THelpWindow::ShowFor(&form);
    const QString page = help->Browser()->document()->toRawText();
    QVERIFY2(page.contains(said), qPrintable(said));
    // Every format Load Picture reads is named, the four common ones first.
    QVERIFY(page.contains(QStringLiteral("Load Picture reads BMP, PNG, JPEG, GIF")));
    for (QString suffix : PictureFileSuffixes()) {
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jfif"))
            suffix = QStringLiteral("jpeg");
        QVERIFY2(page.contains(suffix.toUpper()), qPrintable(suffix));
    }
    // Places of this user only: the test's own temporary home.
    QVERIFY(TRecoveryCopies::DefaultFolder().startsWith(QDir::homePath()) ||
            TRecoveryCopies::DefaultFolder().startsWith(QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"))));
}

// The keys of the menus and of the Skin menu's items are read from the window's own menus,
// so that they hold in any language the menus are shown in.
void HelpTest::menuKeysAsTheMenusGiveThem()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Skin1->setTitle(QStringLiteral("S&kin"));
    form.About1->setTitle(QStringLiteral("&Hilfe"));
    form.Recent1->setTitle(QStringLiteral("Zuletzt &ge\u00F6ffnet"));
    form.TransparentColour1->setText(QStringLiteral("Trans&parente Farbe..."));
    const THelpWindow::TFacts facts = THelpWindow::FactsFor(&form);
    QCOMPARE(facts.SkinMenu, Key(Qt::ALT | Qt::Key_K));
    QCOMPARE(facts.AboutMenu, Key(Qt::ALT | Qt::Key_H));
    QCOMPARE(facts.RecentItem, QStringLiteral("G"));
    QCOMPARE(facts.TransparentColourItem, QStringLiteral("P"));
    const auto rows = KeyRows(THelpWindow::PageHtml(facts));
    QVERIFY(rows.contains({QStringLiteral("One of the last skins: Skin \u25B8 Open Recent"),
                           Key(Qt::ALT | Qt::Key_K) + QStringLiteral(", G, then 1\u20139 or 0")}));
    QVERIFY(rows.contains({QStringLiteral("The color dialog: Skin \u25B8 Transparent Color..."),
                           Key(Qt::ALT | Qt::Key_K) + QStringLiteral(", P")}));
}

// The window's own keys are those the page gives without a window.
void HelpTest::keysAsTheWindowsActionsHaveThem()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const auto rows = KeyRows(THelpWindow::PageHtml(THelpWindow::FactsFor(&form)));
    QCOMPARE(rows.size(), 14);
    QCOMPARE(rows, KeyRows(THelpWindow::PageHtml(THelpWindow::TFacts())));
}

// A key given to a command is the one the page names, in its row and in the text, also in
// a help window that was shown before.
void HelpTest::pageFollowsTheActionsKeys()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    THelpWindow* help = THelpWindow::ShowFor(&form);
    form.New1->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    form.Exit1->setShortcuts({Qt::CTRL | Qt::Key_W});
    form.Redo1->setShortcuts({Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y, Qt::ALT | Qt::Key_Backspace});
    form.Preview1->setShortcut(Qt::Key_F7);
    form.Save1->setShortcuts({});
    QCOMPARE(THelpWindow::ShowFor(&form), help);
    const QString html = help->Browser()->toHtml();
    const auto rows = KeyRows(html);
    QVERIFY(rows.contains({QStringLiteral("A new skin: Skin \u25B8 New"), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}));
    QVERIFY(rows.contains({QStringLiteral("Quit: Skin \u25B8 Exit"), Key(Qt::CTRL | Qt::Key_W)}));
    QVERIFY(rows.contains({QStringLiteral("Edit \u25B8 Redo"),
                           Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) + QStringLiteral(", ") + Key(Qt::CTRL | Qt::Key_Y) +
                               QStringLiteral(" or ") + Key(Qt::ALT | Qt::Key_Backspace)}));
    QVERIFY(rows.contains({QStringLiteral("View \u25B8 Toolbar Preview..."), Key(Qt::Key_F7)}));
    QVERIFY(rows.contains({QStringLiteral("Skin \u25B8 Save..."), QString()}));
    const QString page = PageText(html);
    QVERIFY(page.contains(QStringLiteral("View \u25B8 Toolbar Preview (%1)").arg(Key(Qt::Key_F7))));
    QVERIFY(!page.contains(Key(Qt::CTRL | Qt::Key_T)));
    QVERIFY(!page.contains(Key(Qt::CTRL | Qt::Key_Q)));
}

// With a translation loaded, every word of the page comes from it: nothing is left in
// English but the names of keys.
void HelpTest::everyTextIsTranslatable()
{
    TMarkingTranslator marking;
    QVERIFY(QCoreApplication::installTranslator(&marking));
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    auto* help = new THelpWindow(&form);
    QString rest = help->Browser()->document()->toPlainText();
    const QString title = help->windowTitle();
    QCoreApplication::removeTranslator(&marking);
    QCOMPARE(title, QStringLiteral("\u27E6Peltwright Help\u27E7"));
    rest.remove(QRegularExpression(QStringLiteral("\u27E6[^\u27E7]*\u27E7")));
    // F10 before F1, which would leave its 0.
    for (const QKeyCombination key :
         {Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_Z,
          Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::Key_T, Qt::CTRL | Qt::Key_G, Qt::CTRL | Qt::Key_F,
          QKeyCombination(Qt::Key_F10),
          QKeyCombination(Qt::Key_F1), Qt::ALT | Qt::Key_S, Qt::ALT | Qt::Key_E, Qt::ALT | Qt::Key_V,
          Qt::ALT | Qt::Key_A})
        rest.remove(Key(key));
    // The letter of the Skin menu's item, a key too.
    rest.remove(QRegularExpression(
        QStringLiteral("\\b%1\\b").arg(THelpWindow::FactsFor(&form).TransparentColourItem)));
    rest.remove(QRegularExpression(QStringLiteral("[\\s,]")));
    QVERIFY2(rest.isEmpty(), qPrintable(rest));
}

// A size or an amount of pixels is never broken across two lines: no-break spaces around
// the "×" and between a number and its unit.
void HelpTest::sizesKeepTogether()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const QString page = PageText(THelpWindow::PageHtml(THelpWindow::FactsFor(&form)));
    QVERIFY(page.contains(QChar(0x00D7)));
    static const QRegularExpression breakable(
        QStringLiteral("\\d[ \\t]\u00D7|\u00D7[ \\t]\\d|\\d[ \\t](M|pixels|characters)\\b|\\bM[ \\t]pixels"));
    const QRegularExpressionMatch match = breakable.match(page);
    QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
}

// No larger than the screen, and the page scrolls where the window is smaller than it.
void HelpTest::fitsTheScreenAndScrolls()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    THelpWindow* help = THelpWindow::ShowFor(&form);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QRect available = form.screen()->availableGeometry();
    QVERIFY(available.contains(help->frameGeometry()));
    QVERIFY(help->width() >= 300 && help->height() >= 200);
    help->resize(300, 200);
    QTRY_VERIFY(help->Browser()->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(HelpTest)
#include "help_test.moc"
