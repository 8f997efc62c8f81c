// What an editor used all day has: New, Open Recent, the folders and the window's place
// remembered, Reload Picture, and the menus by keyboard. Every case starts with the
// settings of a first run in the test's own home.
#include "settings/editorsettings.h"
#include "editortest.h"
#include "picture/picturesource.h"
#include "settings/recentskins.h"
#include "fields/unicodefields.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

namespace {

// Emits aboutToShow first because the recent list is brought up to date when its menu opens;
// reading the actions without it could give an old list. A separator becomes "-" and a disabled
// item gets " [off]", so one string list compares order, text and state.
QStringList MenuTexts(QMenu* menu)
{
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" [off]")));
    return texts;
}

// Writes a skin that differs from MakeSkin's only in its name, so a test can tell from the name
// field which file was opened.
QString WriteSkin(const TFormFixture& fixture, const QString& name, const char16_t* skinName)
{
    auto skin = MakeSkin();
    skin->SkinName = skinName;
    const QString path = fixture.Path(name);
    WriteSkinFile(path, *skin);
    return path;
}

// One colour throughout, so a single pixel tells which picture is shown. RGB32 pixels read back as
// opaque, which matches what qRgb gives.
QImage Filled(QRgb rgb)
{
    QImage image(308, 90, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

}  // namespace

// Most tests start the main form through TFormFixture and look at what the user would see; the two
// on the recent list's order and missing files use TRecentSkins with a bare menu. Tests of what is
// remembered call Start more than once on the same fixture, with the settings carrying the state
// from one start to the next.
class HabitsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and each data row, so no recent file, folder or
    // window place passes from one case to another. Within a case the settings are kept.
    void init() { EditorSettings()->clear(); }
    void newAsksFirst_data();
    void newAsksFirst();
    void recentListOrderAndLimit();
    void recentListShowsWhatIsGone();
    void recentFilesComeFromOpenAndSave();
    void openRecentAsksFirst();
    void dialogsStartInTheRememberedFolders();
    void windowPlaceIsRemembered();
    void reloadPicture();
    void menusHaveMnemonics();
    void altLetterNeverTypes();
    void settingsFileIsPrivate_data();
    void settingsFileIsPrivate();
};

// The column blank says whether New goes through. When it is false, the window must be exactly as
// it was.
void HabitsTest::newAsksFirst_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("blank");
    QTest::newRow("unchanged: no question") << false << QList<QMessageBox::StandardButton>{} << true;
    QTest::newRow("No: the changes go") << true << QList{QMessageBox::No} << true;
    QTest::newRow("Cancel: nothing happens") << true << QList{QMessageBox::Cancel} << false;
}

// New gives the blank skin that a start without a default skin gives, after asking.
void HabitsTest::newAsksFirst()
{
    QFETCH(bool, edited);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, blank);

    // The expected blank state is taken from a real start without a skin, not written out here, so
    // it follows any change to what a fresh window shows.
    TFormFixture plain;
    const QStringList startedBlank = WindowState(plain.Start());

    TFormFixture fixture;
    const QString path = WriteSkin(fixture, QStringLiteral("blue.tws"), u"Blue");
    TForm1& form = fixture.Start();
    form.OpenSkinFile(path);
    // The picture makes the window differ from a blank one in more than its texts, so New has to
    // clear that too. In the unedited row MarkSaved then makes everything count as saved, which
    // leaves New nothing to ask about.
    form.Document->SetPicture(Filled(qRgb(1, 2, 3)));
    if (edited)
        form.TntEdit1->setText(QStringLiteral("Edited"));
    else
        form.Document->MarkSaved(path);
    // Taken after the edit, so the Cancel row also proves that the typed text survives.
    const QStringList before = WindowState(form);
    fixture.dialogs.messageAnswers = answers;

    form.New1->trigger();

    QCOMPARE(fixture.dialogs.messages.size(), edited ? 1 : 0);
    if (edited)
        QCOMPARE(fixture.dialogs.MessageTexts().first(),
                 QStringLiteral("Skin has been changed. Save it before starting a new skin?"));
    if (!blank) {
        QCOMPARE(WindowState(form), before);
        return;
    }
    QCOMPARE(WindowState(form), startedBlank);
    QVERIFY(form.Document->SkinFileName().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Peltwright"));
    // New also drops the undo steps: the skin left behind cannot be brought back into the new one.
    QVERIFY(!form.Undo1->isEnabled());
}

void HabitsTest::recentListOrderAndLimit()
{
    QMenu menu;
    TRecentSkins recent(&menu);
    QCOMPARE(MenuTexts(&menu), (QStringList{"&Clear List [off]"}));
    QTemporaryDir folder;
    QStringList paths;
    // The files s1 to s12 lie at indexes 0 to 11, so paths[4] is s5 and paths[11] is s12. Their
    // content is not a skin: the list keeps paths and does not need to read the files.
    for (int i = 1; i <= 12; ++i) {
        paths << folder.filePath(QStringLiteral("s%1.tws").arg(i));
        WriteFile(paths.last(), "x");
        recent.Add(paths.last());
    }
    recent.Add(paths[4]);  // opened again: back to the top, not twice
    // Builds the expected order: s5 first, then from s12 downwards without s5, until MaxFiles is
    // reached. With ten places that is s5, s12, s11, s10, s9, s8, s7, s6, s4, s3; s2 and s1 fall
    // off.
    QStringList newestFirst{paths[4]};
    for (int i = 11; newestFirst.size() < TRecentSkins::MaxFiles; --i)
        if (i != 4)
            newestFirst << paths[i];
    QCOMPARE(recent.Files(), newestFirst);

    const QStringList texts = MenuTexts(&menu);
    // Ten files, a separator and Clear List.
    QCOMPARE(texts.size(), 12);
    QCOMPARE(texts[0], QStringLiteral("&1 s5.tws"));
    QCOMPARE(texts[1], QStringLiteral("&2 s12.tws"));
    // The replace turns the text into "&9 s4.tws": s5 moved to the top, so s4 follows s6.
    QCOMPARE(texts[8], QStringLiteral("&9 s5.tws").replace(QStringLiteral("s5"), QStringLiteral("s4")));
    // The tenth item has its mnemonic on the 0, since 1 already belongs to the first.
    QCOMPARE(texts[9], QStringLiteral("1&0 s3.tws"));
    QCOMPARE(texts.mid(10), (QStringList{"-", "&Clear List"}));

    // Kept in the settings: another list, as in the next start, reads the same.
    QMenu otherMenu;
    QCOMPARE(TRecentSkins(&otherMenu).Files(), newestFirst);

    QSignalSpy open(&recent, &TRecentSkins::Open);
    // Item 1 is the second in the list, s12. The list itself opens nothing: it only emits Open
    // with the full path, though the item shows just the file name.
    menu.actions().at(1)->trigger();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().first().toString(), paths[11]);

    // Clear List is the last item. Afterwards it stays in the menu alone and disabled, as on a
    // first run.
    menu.actions().last()->trigger();
    QVERIFY(recent.Files().isEmpty());
    QCOMPARE(MenuTexts(&menu), (QStringList{"&Clear List [off]"}));
}

void HabitsTest::recentListShowsWhatIsGone()
{
    QMenu menu;
    TRecentSkins recent(&menu);
    recent.Clear();
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("b")));
    const QString gone = folder.filePath(QStringLiteral("gone.tws"));
    const QString a = folder.filePath(QStringLiteral("a/R&B.tws"));
    const QString b = folder.filePath(QStringLiteral("b/R&B.tws"));
    // Added in the order gone, a, b, so the menu shows b, a, gone.
    for (const QString& path : {gone, a, b}) {
        WriteFile(path, "x");
        recent.Add(path);
    }
    // Removed only after it was added: the entry stays in the list, and the check for the file is
    // made when the menu is about to show.
    QVERIFY(QFile::remove(gone));
    const QStringList texts = MenuTexts(&menu);
    // The "&" in the file name is doubled, or Qt would take it as a mnemonic mark. The folder is
    // added because two entries share the name R&B.tws; gone.tws has its name to itself and shows
    // none.
    QCOMPARE(texts[0], QStringLiteral("&1 R&&B.tws \u2013 ") + QDir::toNativeSeparators(folder.filePath("b")));
    QCOMPARE(texts[1], QStringLiteral("&2 R&&B.tws \u2013 ") + QDir::toNativeSeparators(folder.filePath("a")));
    QCOMPARE(texts[2], QStringLiteral("&3 gone.tws (not found) [off]"));
    // The item has no room for the whole path, so the tool tip tells where the missing file was.
    QCOMPARE(menu.actions().at(2)->toolTip(), QDir::toNativeSeparators(gone));
}

void HabitsTest::recentFilesComeFromOpenAndSave()
{
    TFormFixture fixture;
    const QString blue = WriteSkin(fixture, QStringLiteral("blue.tws"), u"Blue");
    TForm1& form = fixture.Start();
    QVERIFY(form.Recent->Files().isEmpty());
    form.OpenSkinFile(blue);
    form.OpenSkinFile(fixture.Path(QStringLiteral("missing.tws")));  // fails: not listed
    const QString copy = fixture.Path(QStringLiteral("copy.tws"));
    // Saving under a new name lists that file too, above the one opened before it. The path that
    // failed to open must not appear between them.
    fixture.dialogs.fileAnswers = {copy};
    form.Save1Click();
    QCOMPARE(form.Recent->Files(), (QStringList{copy, blue}));
}

// Open Recent ▸ 1 is Open: it asks about unsaved changes first.
void HabitsTest::openRecentAsksFirst()
{
    TFormFixture fixture;
    const QString blue = WriteSkin(fixture, QStringLiteral("blue.tws"), u"Blue");
    TForm1& form = fixture.Start();
    form.Recent->Add(blue);
    form.New1->trigger();
    form.TntEdit1->setText(QStringLiteral("typed"));
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    // The menu is filled when it is about to show, so the signal has to come before the first
    // action is taken from it.
    emit form.Recent1->aboutToShow();
    form.Recent1->actions().first()->trigger();
    // Exactly one message: the New before the typing had no changes to ask about.
    QCOMPARE(fixture.dialogs.MessageTexts(),
             (QStringList{"Skin has been changed. Save it before opening another skin?"}));
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("typed"));
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    // The same item works again after a Cancel, and with No the typed name gives way to the
    // file's.
    form.Recent1->actions().first()->trigger();
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue"));
}

void HabitsTest::dialogsStartInTheRememberedFolders()
{
    TFormFixture fixture;
    QVERIFY(QDir(fixture.folder.path()).mkpath(QStringLiteral("skins")));
    QVERIFY(QDir(fixture.folder.path()).mkpath(QStringLiteral("pictures")));
    const QString blue = WriteSkin(fixture, QStringLiteral("skins/blue.tws"), u"Blue");
    const QString picture = fixture.Path(QStringLiteral("pictures/red.png"));
    QVERIFY(Filled(qRgb(255, 0, 0)).save(picture));
    {
        // The first run: opening a skin sets one remembered folder, choosing a picture the other.
        TForm1& form = fixture.Start();
        form.OpenSkinFile(blue);
        fixture.dialogs.fileAnswers = {picture};
        form.Button1Click();
        // Loading the picture changed the skin. Marking it saved lets the form close without
        // asking about the changes.
        form.Document->MarkSaved(blue);
        form.close();
    }
    // The next start: no current file, the dialogs start where the user was.
    TForm1& form = fixture.Start();
    // The first run's picture dialog is still in the list; without this the indexes below would be
    // off by one.
    fixture.dialogs.fileRequests.clear();
    form.Load1Click();
    form.Button1Click();
    form.Button2Click();
    QCOMPARE(fixture.dialogs.fileRequests.size(), 3);
    // Requests 0 to 2 belong to Load1Click, Button1Click and Button2Click in that order. Skins
    // have their own remembered folder, while the two picture dialogs share one.
    QCOMPARE(fixture.dialogs.fileRequests[0].InitialFolder, fixture.Path(QStringLiteral("skins")));
    QVERIFY(fixture.dialogs.fileRequests[0].FileName.isEmpty());
    QCOMPARE(fixture.dialogs.fileRequests[1].InitialFolder, fixture.Path(QStringLiteral("pictures")));
    QCOMPARE(fixture.dialogs.fileRequests[2].InitialFolder, fixture.Path(QStringLiteral("pictures")));

    // A remembered folder that is gone is no start.
    QVERIFY(QDir(fixture.Path(QStringLiteral("pictures"))).removeRecursively());
    fixture.dialogs.fileRequests.clear();
    form.Button1Click();
    QVERIFY(fixture.dialogs.fileRequests[0].InitialFolder.isEmpty());
}

void HabitsTest::windowPlaceIsRemembered()
{
    TFormFixture fixture;
    QRect free;
    {
        TForm1& form = fixture.Start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The available area leaves out panels and docks, so a place inside it is one where the
        // whole window can be seen.
        free = form.screen()->availableGeometry();
        form.move(free.topLeft() + QPoint(10, 20));
        // The window system may carry out a move later, so the position is polled. Closing before
        // it arrived could store the old place.
        QTRY_COMPARE(form.pos(), free.topLeft() + QPoint(10, 20));
        form.close();
    }
    TForm1& again = fixture.Start();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), free.topLeft() + QPoint(10, 20));
    again.close();

    // A place where the window would not lie wholly on a screen now, by a pixel or by far,
    // is not taken: the window lies wholly on the screen, as on a first start. One that
    // just fits is taken.
    const QSize frame = again.frameGeometry().size();
    // What is kept is the corner of the inside; the places below are the frame's.
    const QPoint inside = again.geometry().topLeft() - again.frameGeometry().topLeft();
    // QRect's bottom is its last row inside, not the one after it. With an area of rows 0 to 99
    // and a frame 30 high, top 70 just fits (70 to 99), which is bottom - height + 1; adding 2
    // gives 71 and puts one row outside. The corner that fits adds QPoint(1, 1) for the same
    // reason.
    const struct
    {
        const char* name;
        QPoint place;
        bool taken;
    } places[] = {
        {"on no screen", QPoint(-5000, -5000), false},
        {"half off the right", QPoint(free.right() - frame.width() / 2, free.top() + 20), false},
        {"a pixel off the bottom", QPoint(free.left() + 10, free.bottom() - frame.height() + 2), false},
        {"a pixel off the left", QPoint(free.left() - 1, free.top() + 20), false},
        {"a pixel above the top", QPoint(free.left() + 10, free.top() - 1), false},
        {"in the bottom-right corner", free.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1), true},
    };
    for (const auto& [name, place, taken] : places) {
        // Written before each start, since closing the previous form stores that form's own place.
        // Adding inside turns the frame's corner into the kept one.
        EditorSettings()->setValue(QStringLiteral("Window/Position"), place + inside);
        TForm1& restored = fixture.Start();
        restored.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restored));
        QVERIFY2(free.contains(restored.frameGeometry()), name);
        // The equality must match taken in both directions: a place that fits has to be used
        // exactly, and one that does not must not be used.
        QVERIFY2((restored.frameGeometry().topLeft() == place) == taken, name);
        restored.close();
    }
}

void HabitsTest::reloadPicture()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QVERIFY(!form.ReloadPicture1->isEnabled());
    const QString picture = fixture.Path(QStringLiteral("paint.png"));
    QVERIFY(Filled(qRgb(255, 0, 0)).save(picture));
    form.LoadPictureFile(picture);
    QVERIFY(form.ReloadPicture1->isEnabled());
    QCOMPARE(form.ReloadPicture1->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));

    // Painted over in another program: the note offers the reload.
    QTest::qWait(50);
    // Both pictures have the same dimensions; the short wait before this write sets the two files
    // apart in time.
    QVERIFY(Filled(qRgb(0, 0, 255)).save(picture));
    // The change on disk is noticed after the write, not during it, so the note is polled for.
    QTRY_VERIFY(form.PictureSizeNote->text().contains(QStringLiteral("paint.png has changed on disk")));
    // Stands for a click on the link in the note. The reload must then also clear the note.
    emit form.PictureSizeNote->linkActivated(QStringLiteral("reload"));
    QCOMPARE(form.TntImage1->Picture().pixel(5, 5), qRgb(0, 0, 255));
    QVERIFY(form.PictureSizeNote->text().isEmpty());

    // One step: undo gives the picture before the reload.
    form.Undo1->trigger();
    QCOMPARE(form.TntImage1->Picture().pixel(5, 5), qRgb(255, 0, 0));
    // Undo brought back the red picture but left the file alone, so reloading reads the blue one
    // again.
    form.ReloadPicture1->trigger();
    QCOMPARE(form.TntImage1->Picture().pixel(5, 5), qRgb(0, 0, 255));

    // A reload that fails says why and changes nothing.
    QVERIFY(QFile::remove(picture));
    // Boxes are counted from here, so that just the one of the failed reload is checked.
    const int boxes = fixture.dialogs.messages.size();
    form.ReloadPicture1->trigger();
    QCOMPARE(fixture.dialogs.messages.size(), boxes + 1);
    QVERIFY(fixture.dialogs.MessageTexts().last().contains(QStringLiteral("paint.png")));
    QCOMPARE(form.TntImage1->Picture().pixel(5, 5), qRgb(0, 0, 255));

    // A new skin has no picture file.
    fixture.dialogs.messageAnswers = {QMessageBox::No};
    form.New1->trigger();
    QVERIFY(!form.ReloadPicture1->isEnabled());
}

// Every menu and item has a mnemonic, none twice in one menu.
void HabitsTest::menusHaveMnemonics()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    // Gives the letter after the first "&" in lower case, because mnemonics ignore case:
    // "&Open..." gives o. Without an "&", or with one at the very end, it gives a null QChar,
    // which the callers count as a failure.
    const auto mnemonic = [](const QString& text) {
        const int at = text.indexOf(QLatin1Char('&'));
        return at < 0 || at + 1 >= text.size() ? QChar() : text.at(at + 1).toLower();
    };
    QList<QMenu*> menus;
    QSet<QChar> bar;
    // The menu bar has its own set of letters, and each menu below gets a fresh one: a letter may
    // be used again in another menu, just not twice where both are open to the same key. Submenus
    // are not entered.
    for (QAction* action : form.TntMainMenu1->actions()) {
        const QChar key = mnemonic(action->text());
        QVERIFY2(!key.isNull() && !bar.contains(key), qPrintable(action->text()));
        bar.insert(key);
        menus << action->menu();
    }
    QCOMPARE(form.TntMainMenu1->actions().size(), 4);
    for (QMenu* menu : menus) {
        QSet<QChar> keys;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QChar key = mnemonic(action->text());
            QVERIFY2(!key.isNull() && !keys.contains(key), qPrintable(menu->title() + " " + action->text()));
            keys.insert(key);
        }
    }
    // The menus' texts otherwise stay as they were.
    QCOMPARE(form.Load1->text().remove(QLatin1Char('&')), QStringLiteral("Open..."));
    QCOMPARE(form.Exit1->text().remove(QLatin1Char('&')), QStringLiteral("Exit"));
    // The order counts as well as the content: Qt shows an action's first shortcut in the menu.
    QCOMPARE(form.Exit1->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+F4"), QKeySequence("Ctrl+Q")}));
    QCOMPARE(form.Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    // Skin ▸ Transparent Colour... opens the swatch's colour dialog.
    fixture.dialogs.colorAnswer = 0x00102030;
    // The colour 0x00102030 must arrive in the field as the six digits 102030, without the top
    // byte.
    form.TransparentColour1->trigger();
    QCOMPARE(fixture.dialogs.colorRequests.size(), 1);
    QCOMPARE(form.Edit1->text(), QStringLiteral("102030"));
}

void HabitsTest::altLetterNeverTypes()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A plain letter field, a multi-line one and the colour field: Alt with a letter must put text
    // in none of them, whether or not a menu answers to it.
    for (QWidget* field : std::initializer_list<QWidget*>{form.TntEdit1, form.TntMemo1, form.Edit1}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier);  // no menu has Q
        QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);  // the Skin menu
        // Alt+S may have opened the Skin menu. An open popup takes the keyboard, so it is closed
        // and waited for before the next field gets its keys.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QVERIFY(form.TntEdit1->text().isEmpty());
    QVERIFY(form.TntMemo1->toPlainText().isEmpty());
    // The document is checked too, as a letter typed and then removed could leave it marked as
    // changed.
    QVERIFY(!form.Document->SkinChanged());
    // Typing without Alt still types.
    form.TntEdit1->setFocus();
    QTest::keyClick(form.TntEdit1, Qt::Key_Q);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("q"));

    // AltGr types too. Windows delivers it as Ctrl+Alt with the character's text (the "@"
    // of an e-mail address on a German keyboard); X11 with neither.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } altGr[] = {{Qt::ControlModifier | Qt::AltModifier, "as Windows delivers it"},
                 {Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, "with the keypad's flag"},
                 {Qt::GroupSwitchModifier, "as X11 delivers it"},
                 {Qt::NoModifier, "with no modifier at all"}};
    // Every row sends one "@" to both fields, so four rows leave "@@@@" in each. A row whose
    // character is swallowed makes the text too short.
    for (const auto& [modifiers, name] : altGr)
        for (QWidget* field : std::initializer_list<QWidget*>{form.TntEdit4, form.TntMemo1}) {
            field->setFocus();
            // The events are built by hand to pair these modifiers with the text "@", as AltGr
            // does, and go straight to the field. A filter that looked at Ctrl or Alt alone would
            // drop them.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_At, modifiers, QStringLiteral("@"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_At, modifiers, QStringLiteral("@"));
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
            // The Alt in these modifiers must not open a menu either.
            QVERIFY2(!QApplication::activePopupWidget(), name);
        }
    QCOMPARE(form.TntEdit4->text(), QStringLiteral("@@@@"));
    QCOMPARE(form.TntMemo1->toPlainText(), QStringLiteral("@@@@"));
    QCOMPARE(form.Document->Text(TSkinDocument::AuthorEmail), QStringLiteral("@@@@"));

    // F10 opens the first menu.
    QTest::keyClick(&form, Qt::Key_F10);
    // The popup may open a moment after the key, so it is polled for. It is closed at the end so
    // that it does not stay open into the next test.
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(form.Skin1));
    form.Skin1->close();
}

void HabitsTest::settingsFileIsPrivate_data()
{
    QTest::addColumn<QString>("how");
    // The modes are octal, as for chmod: 0644 lets others read the file, 0664 lets the group write
    // it.
    QTest::addColumn<int>("before");  // the file's mode before; -1: there is none
    QTest::newRow("first write: a skin opened, the recent list") << "open" << -1;
    QTest::newRow("first write: the window's place") << "close" << -1;
    QTest::newRow("an earlier version's file, readable to others") << "open" << 0644;
    QTest::newRow("an earlier version's file, writable by the group") << "close" << 0664;
}

// The settings name the user's skins and their folders: the file is the user's alone
// (0600), from its first write on, and an earlier version's file is made so.
void HabitsTest::settingsFileIsPrivate()
{
    QFETCH(QString, how);
    QFETCH(int, before);
    const QString path =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Peltwright"), QStringLiteral("Peltwright"))
            .fileName();
    // Has to hold before the next line removes the file: outside the test's own home, that would
    // delete the settings of whoever runs the test.
    QVERIFY(path.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u'/'));
    QFile::remove(path);
    if (before >= 0) {
        WriteFile(path, "[Recent]\n");
        // Qt keeps each class of permissions in a hex digit, the owner's in the fourth and the
        // group's in the second, so the octal groups are moved apart. For 0644 the owner's 0600
        // becomes 0x6000, the group's 040 becomes 0x40 and the others' 4 stays: 0x6044.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(
                                                ((before & 0700) << 6) | ((before & 070) << 1) | (before & 07))));
    }
    // Qt also reports the current user's rights in bits of their own. They are masked out, so the
    // result can be compared with the owner's bits alone.
    const auto mode = [&path] {
        const QFile::Permissions all = QFileInfo(path).permissions();
        return int(all & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                          QFile::ExeOther));
    };
    {
        // The inner block ends the form and its fixture before the file is looked at, so what is
        // written on the way out is checked too.
        TFormFixture fixture;
        const QString blue = WriteSkin(fixture, QStringLiteral("blue.tws"), u"Blue");
        TForm1& form = fixture.Start();
        if (how == QLatin1String("open")) {
            form.OpenSkinFile(blue);
        } else {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.close());
        }
    }
    QVERIFY(QFileInfo::exists(path));
    // Equality, not just a test for missing bits: the owner must keep reading and writing, and
    // nobody else may have anything.
    QCOMPARE(mode(), int(QFile::ReadOwner | QFile::WriteOwner));
    // What was written is there.
    const QSettings settings(path, QSettings::IniFormat);
    // Opening a skin stores RecentSkins and closing the window stores Window/Position. An empty
    // file with the right mode would not be enough.
    QVERIFY(settings.contains(how == QLatin1String("open") ? QStringLiteral("RecentSkins")
                                                          : QStringLiteral("Window/Position")));
}

QTEST_MAIN(HabitsTest)
#include "habits_test.moc"
