// The window as the user sees it: places, captions, menu, dialogs, focus and shortcuts.
#include "editortest.h"
#include "picturefile.h"
#include "fields/unicodefields.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QtTest>

namespace {

// The area under the menu bar that holds the controls, below the bar that says when the
// skin file changed on disk.
QWidget* ClientArea(TForm1& form)
{
    // Gives null when no widget below the window has this name. The places in the tests are
    // measured from this widget's corner, so the height of the menu bar does not shift them.
    return form.findChild<QWidget*>(QStringLiteral("ClientArea"));
}

}  // namespace

// Every test function makes a window of its own, so none depends on what another left behind. A
// slot ending in _data fills the table for the slot of the same name, which Qt Test then runs once
// for each row. The dialogs are scripted: they record what was asked of them, and one without an
// answer counts as cancelled.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void labels_data();
    void labels();
    void window();
    void programListBeforeAndAfterStart();
    void menu();
    void onlyThePictureHasATooltip();
    void dialogSettings();
    void firstFocusIsMarked();
    void tabOrder();
    void shortcuts_data();
    void shortcuts();
};

// The rectangles are relative to the client area. They hang together: the bevel from 360,32 with
// size 324x105 frames the picture from 368,40 with size 308x90, leaving 8 pixels at the left, top
// and right and 7 at the bottom, so moving one means moving the other. A caption is compared for
// push buttons alone.
void MainWindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("TntComboBox1") << "TntComboBox1" << QRect(88, 16, 145, 21) << QString();
    QTest::newRow("TntEdit1") << "TntEdit1" << QRect(88, 40, 257, 21) << QString();
    QTest::newRow("TntEdit2") << "TntEdit2" << QRect(88, 64, 257, 21) << QString();
    QTest::newRow("TntEdit3") << "TntEdit3" << QRect(88, 88, 257, 21) << QString();
    QTest::newRow("TntEdit4") << "TntEdit4" << QRect(88, 112, 257, 21) << QString();
    QTest::newRow("TntEdit5") << "TntEdit5" << QRect(88, 136, 257, 21) << QString();
    QTest::newRow("TntMemo1") << "TntMemo1" << QRect(88, 160, 257, 89) << QString();
    QTest::newRow("TntBevel1") << "TntBevel1" << QRect(360, 32, 324, 105) << QString();
    QTest::newRow("TntImage1") << "TntImage1" << QRect(368, 40, 308, 90) << QString();
    QTest::newRow("Button1") << "Button1" << QRect(368, 144, 105, 25) << "Load Picture";
    QTest::newRow("Button2") << "Button2" << QRect(480, 144, 105, 25) << "Save Picture";
    QTest::newRow("TntImage2") << "TntImage2" << QRect(368, 208, 57, 21) << QString();
    QTest::newRow("Edit1") << "Edit1" << QRect(504, 208, 121, 21) << QString();
}

void MainWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    auto* control = ClientArea(form)->findChild<QWidget*>(name);
    QVERIFY(control);
    // geometry() counts from the parent, so a control moved into some other container could pass
    // the next check while standing elsewhere in the window.
    QCOMPARE(control->parentWidget(), ClientArea(form));
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), caption);
}

// Captions are compared exactly, so the space that ends "ICQ: " and "Transparent Color: " is part
// of the text. An empty last column skips the check for overlap.
void MainWindowTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("beside");  // the control the caption must not run under
    QTest::newRow("TntLabel1") << "TntLabel1" << QPoint(8, 24) << "Program:"
                               << "TntComboBox1";
    QTest::newRow("TntLabel2") << "TntLabel2" << QPoint(8, 48) << "Skin Name:"
                               << "TntEdit1";
    QTest::newRow("TntLabel3") << "TntLabel3" << QPoint(8, 72) << "Skin Version:"
                               << "TntEdit2";
    QTest::newRow("TntLabel4") << "TntLabel4" << QPoint(8, 96) << "Authors Name:"
                               << "TntEdit3";
    QTest::newRow("TntLabel5") << "TntLabel5" << QPoint(8, 120) << "Author's e-mail:"
                               << "TntEdit4";
    QTest::newRow("TntLabel6") << "TntLabel6" << QPoint(8, 144) << "ICQ: "
                               << "TntEdit5";
    QTest::newRow("TntLabel7") << "TntLabel7" << QPoint(8, 168) << "Comments:"
                               << "TntMemo1";
    QTest::newRow("TntLabel8") << "TntLabel8" << QPoint(368, 16) << "Bitmap:" << QString();
    QTest::newRow("TntLabel9") << "TntLabel9" << QPoint(368, 184) << "Transparent Color: " << QString();
    QTest::newRow("TntLabel10") << "TntLabel10" << QPoint(448, 216) << "BBGGRR"
                                << "Edit1";
}

void MainWindowTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, caption);
    QFETCH(QString, beside);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    auto* label = ClientArea(form)->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->text(), caption);
    if (!beside.isEmpty()) {
        // Measures the text in the label's own font rather than the label's width, which could be
        // cut short and hide an overlap. For TntLabel5 at 8 beside TntEdit4 at 88, the text must
        // be less than 80 pixels wide; just touching the field fails too.
        const int captionEnd = label->x() + label->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(captionEnd < ClientArea(form)->findChild<QWidget*>(beside)->x(), qPrintable(name));
    }
}

void MainWindowTest::window()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Peltwright"));
    QCOMPARE(ClientArea(form)->size(), QSize(740, 288));
    // The client area begins right under the menu bar, so the bar for a changed skin file takes no
    // height here, where no skin file is open.
    QCOMPARE(ClientArea(form)->mapTo(&form, QPoint(0, 0)).y(), form.menuBar()->height());
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), form.minimumSize());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // manhattanLength() adds the two distances: 20 across and 20 down make 40 and pass, 30 and 15
    // make 45 and fail.
    QVERIFY((form.frameGeometry().center() - screenCentre).manhattanLength() <= 40);
}

// Builds the form by hand, because fixture.Start() gives a window already past FormCreate and this
// test also needs the state before it. The constructor leaves three programs with none chosen;
// FormCreate leaves two, without Moss Desk.
void MainWindowTest::programListBeforeAndAfterStart()
{
    TScriptedDialogs dialogs;
    TForm1 form(dialogs);
    QCOMPARE(form.TntComboBox1->count(), 3);
    QCOMPARE(form.TntComboBox1->itemText(2), QStringLiteral("Moss Desk"));
    QCOMPARE(form.TntComboBox1->currentIndex(), -1);
    QVERIFY(!form.TntComboBox1->isEditable());
    form.SetProgramFolder(QStringLiteral("/nonexistent"));
    form.FormCreate();
    QCOMPARE(form.TntComboBox1->count(), 2);
    QCOMPARE(form.TntComboBox1->itemText(0), QStringLiteral("Jotter Desk"));
    QCOMPARE(form.TntComboBox1->itemText(1), QStringLiteral("Rally Desk"));
    // Taking an entry out of the list must not count as the user picking a program, or a fresh
    // window would ask to be saved.
    QVERIFY(!form.Document->SkinChanged());
}

void MainWindowTest::menu()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    // Turns each action into one text of name, caption and first shortcut, so a moved, renamed or
    // added item shows up when a whole menu is compared. An item without name and shortcut is
    // trimmed to its caption, as "Open &Recent"; separators are not trimmed, so one without a name
    // stays " -" with the space in front.
    const auto describe = [](const QList<QAction*>& actions) {
        QStringList items;
        for (QAction* action : actions) {
            const QString name = action->objectName();
            if (action->isSeparator())
                items << name + QStringLiteral(" -");
            else
                items << QStringLiteral("%1 %2 %3")
                             .arg(name, action->text(),
                                  action->shortcut().toString(QKeySequence::PortableText))
                             .trimmed();
        }
        return items;
    };
    // The items of old keep their places and texts; mnemonics and new items come around them.
    QCOMPARE(describe(form.TntMainMenu1->actions()), (QStringList{"&Skin", "&Edit", "&View", "&About"}));
    // The names belong to the menus. The actions that stand for them in the menu bar have none, so
    // the list above holds bare captions.
    QCOMPARE(form.Skin1->objectName(), QStringLiteral("Skin1"));
    QCOMPARE(form.About1->objectName(), QStringLiteral("About1"));
    QCOMPARE(describe(form.Skin1->actions()),
             (QStringList{"New1 &New Ctrl+N", "Load1 &Open... Ctrl+O", "Open &Recent", "Save1 &Save... Ctrl+S",
                          "SaveToSameFile1 Save to Same &File Ctrl+Alt+S", "RecoverUnsaved1 Reco&ver Unsaved Skins...", " -", "TransparentColour1 &Transparent Color...", "N1 -", "Exit1 E&xit Ctrl+F4"}));
    QCOMPARE(describe(form.EditMenu1->actions()),
             (QStringList{"Undo1 &Undo Ctrl+Z", "Redo1 &Redo Ctrl+Shift+Z", " -", "ReloadPicture1 Reload &Picture Ctrl+R",
                          "PlacePicture1 P&lace Picture..."}));
    QCOMPARE(describe(form.View1->actions()),
             (QStringList{"Preview1 &Toolbar Preview... Ctrl+T", "Gallery1 Skin &Gallery... Ctrl+G"}));
    QCOMPARE(describe(form.About1->actions()),
             (QStringList{"AboutPeltwright1 &About Peltwright...", "Help1 Peltwright &Help F1", "N2 -",
                          "JotterDeskLink1 &Jotter Desk", "RallyDeskLink1 &Rally Desk"}));

    // No key stands for two commands of the window.
    QStringList keys;
    QStringList twice;
    // The first owner of a key is just stored. A second one puts the key and its own name into
    // `twice`, so a failure says which command clashes.
    const auto take = [&](const QKeySequence& key, const QString& owner) {
        const QString text = key.toString(QKeySequence::PortableText);
        if (keys.contains(text))
            twice << text + QStringLiteral(" ") + owner;
        keys << text;
    };
    // shortcuts() gives all keys of an action, where shortcut() in `describe` gives the first
    // alone, so further keys are compared too. Qt treats a key with two enabled owners as
    // ambiguous and triggers neither.
    for (QAction* action : form.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            take(key, action->objectName());
    for (QShortcut* shortcut : form.findChildren<QShortcut*>())
        take(shortcut->key(), shortcut->objectName());
    QCOMPARE(twice, QStringList());
    // A search that found no keys at all would pass the check above as well; this key shows that
    // the list was filled.
    QVERIFY(keys.contains(QStringLiteral("Ctrl+Alt+S")));
}

void MainWindowTest::onlyThePictureHasATooltip()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget == form.TntImage1)
            continue;
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
    QCOMPARE(form.TntImage1->toolTip(), QStringLiteral("Click on the color that should be transparent"));
    QCOMPARE(form.TntImage1->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(form.TntImage2->cursor().shape(), Qt::PointingHandCursor);
    // The picture takes the focus by Tab alone: a click leaves it where it was.
    QCOMPARE(form.TntImage1->focusPolicy(), Qt::TabFocus);
    QCOMPARE(form.TntImage2->focusPolicy(), Qt::NoFocus);
}

// The five dialogs as each command shows them, all cancelled.
void MainWindowTest::dialogSettings()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.Load1Click();
    form.Save1Click();
    form.Button1Click();
    form.Button2Click();
    form.TntImage2Click();
    const QList<TFileDialogRequest>& requests = fixture.dialogs.fileRequests;
    QCOMPARE(requests.size(), 4);
    const QString skins = QStringLiteral("Tamber Works Skin (*.tws)");
    const QString pictures = QStringLiteral("Bitmaps *.bmp (*.bmp);;") + PictureFileFilter();
    const QString savedPictures = QStringLiteral("Bitmaps *.bmp (*.bmp);;PNG pictures (*.png)");
    const struct
    {
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        QString filter;
        QString selected;  // empty: the first
        QString suffix;
    } expected[] = {
        {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, skins, QString(), QStringLiteral("tws")},
        {QFileDialog::AcceptSave, QFileDialog::AnyFile, skins, QString(), QStringLiteral("tws")},
        {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, pictures, PictureFileFilter(), QString()},
        {QFileDialog::AcceptSave, QFileDialog::AnyFile, savedPictures, QString(), QStringLiteral("bmp")},
    };
    // The rows stand in the order of the calls above: Open, Save, Load Picture, Save Picture. So i
    // >= 2 picks out the two picture dialogs, which have the preview.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(requests[i].AcceptMode, expected[i].acceptMode);
        QCOMPARE(requests[i].FileMode, expected[i].fileMode);
        QCOMPARE(requests[i].Filter, expected[i].filter);
        QCOMPARE(requests[i].SelectedFilter, expected[i].selected);
        QCOMPARE(requests[i].DefaultSuffix, expected[i].suffix);
        QCOMPARE(requests[i].PicturePreview, i >= 2);
        QVERIFY(!requests[i].Options.testFlag(QFileDialog::DontConfirmOverwrite));
    }
    // One request, starting from color 0, the value in a window with no skin open.
    QCOMPARE(fixture.dialogs.colorRequests, QList<COLORREF>{0});
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

// The program list has the first focus, and shows it as a focus moved by Tab shows.
void MainWindowTest::firstFocusIsMarked()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), form.TntComboBox1);
    QStyleOption option;
    // initFrom collects the state a style draws from. State_KeyboardFocusChange comes from a mark
    // on the window that Tab normally sets, and many styles leave out the focus frame without it.
    option.initFrom(form.TntComboBox1);
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
}

void MainWindowTest::tabOrder()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.TntComboBox1->setFocus();

    // The picture comes last, after the hex field; the rest is the window's order as ever.
    const QStringList order{"TntEdit1", "TntEdit2", "TntEdit3", "TntEdit4", "TntEdit5", "TntMemo1",
                            "Button1",  "Button2",  "Edit1",    "TntImage1", "TntComboBox1"};
    QStringList visited;
    // Each Tab goes to the widget that has the focus at that moment. Eleven presses from the
    // program list visit ten other controls and end on the list again, which shows a closed ring.
    // In the comments, Tab must move on to Button1 and not type a tab.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
    // Shift+Tab goes the same way back.
    QStringList back;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    // Names were put in front, so `back` reads forwards. Shift+Tab reaches TntImage1 first and the
    // list itself last, which gives TntComboBox1, TntEdit1 and so on to TntImage1: `order` with
    // its last name moved to the front.
    QCOMPARE(back, QStringList(order.mid(order.size() - 1)) + order.mid(0, order.size() - 1));

    // A click on the picture picks and leaves the focus in the field that had it.
    form.TntEdit3->setFocus();
    QTest::mouseClick(form.TntImage1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), form.TntEdit3);
}

// The key is pressed together with Ctrl while `from` has the focus, and fileRequests is the number
// of file dialogs it must bring up. Nothing is edited in these windows, so closing asks no
// question.
void MainWindowTest::shortcuts_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("fileRequests");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Ctrl+O from the comments") << "TntMemo1" << int(Qt::Key_O) << 1 << false;
    QTest::newRow("Ctrl+S from the hex field") << "Edit1" << int(Qt::Key_S) << 1 << false;
    QTest::newRow("Ctrl+F4 from the list") << "TntComboBox1" << int(Qt::Key_F4) << 0 << true;
    QTest::newRow("Ctrl+Q from the name field") << "TntEdit1" << int(Qt::Key_Q) << 0 << true;
}

void MainWindowTest::shortcuts()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, fileRequests);
    QFETCH(bool, closes);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* control = form.findChild<QWidget*>(from);
    control->setFocus();

    // The key goes to the focused control and not to the window. Text fields have keys of their
    // own, and one that kept Ctrl+O or Ctrl+S for itself would leave the list of file dialogs
    // empty.
    QTest::keyClick(control, Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(fixture.dialogs.fileRequests.size(), fileRequests);
    if (fileRequests)
        QCOMPARE(fixture.dialogs.fileRequests.first().AcceptMode,
                 key == Qt::Key_O ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    QCOMPARE(form.isVisible(), !closes);
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
