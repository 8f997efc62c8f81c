// The windows, Qt's own dialogs, the editor's help and peltwright-skin in each language:
// today's English byte for byte where no translation matches; in German and Russian no text
// that has a translation left in English, and Qt's dialogs in the same language. With
// PELTWRIGHT_SCREENSHOT_DIR set, every window and dialog is kept there as a PNG
// ("<language>-scale<factor>-<window>.png") to be looked at.
#include "about.h"
#include "watch/changedondiskbar.h"
#include "editortest.h"
#include "gallery/gallerymodel.h"
#include "languages.h"
#include "scopedenvironment.h"
#include "widgets/picturefiledialog.h"
#include "recovery/recoverydialog.h"
#include "gallery/skingallery.h"
#include "picture/toolbarpreview.h"
#include "tsfile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>
#include <functional>


namespace {

// One text a user sees, and where.
struct TShownText
{
    // Made of object names, class names and fixed words, not of what is shown, so it is the same
    // in all languages and texts of two rounds can be matched by it.
    QString Where;
    QString Text;
    // Place and text must both agree: "OK" on two different buttons is not the same shown text.
    bool operator==(const TShownText& other) const { return Where == other.Where && Text == other.Text; }
};
using TShownTexts = QList<TShownText>;

void Add(TShownTexts& texts, const QString& where, const QString& text)
{
    // Empty texts are dropped, so a text that is empty in one language and not in another changes
    // the length of the list, which the comparisons check first.
    if (!text.isEmpty())
        texts << TShownText{where, text};
}

// Every text of a window and its controls, its actions and menus.
void Gather(QWidget* window, TShownTexts& texts)
{
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    Add(texts, name + QStringLiteral(" title"), window->windowTitle());
    // findChildren() goes through all levels and also returns hidden controls, but not the window
    // itself, which is therefore put in front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // Names starting with "qt_" belong to Qt's internal widgets. Just the widget itself is
        // passed over; its children are in the same flat list and are still visited.
        if (widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString where = name + u'/' + QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                              widget->objectName();
        Add(texts, where + QStringLiteral(" tooltip"), widget->toolTip());
        Add(texts, where + QStringLiteral(" name"), widget->accessibleName());
        Add(texts, where + QStringLiteral(" description"), widget->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(widget))
            Add(texts, where, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            Add(texts, where, button->text());
        // All items are taken, not just the current one, as the others show once the list is
        // opened.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                Add(texts, where + QStringLiteral(" item"), combo->itemText(i));
        if (auto* menu = qobject_cast<QMenu*>(widget))
            Add(texts, where + QStringLiteral(" title"), menu->title());
        if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            for (int column = 0; column < tree->columnCount(); ++column)
                Add(texts, where + QStringLiteral(" header"), tree->headerItem()->text(column));
            // The skin's name and its file; the time is the locale's, not a text.
            for (int row = 0; row < tree->topLevelItemCount(); ++row)
                for (int column : {0, 2})
                    Add(texts, where + QStringLiteral(" item"), tree->topLevelItem(row)->text(column));
        }
    }
    // Actions are no widgets and need a search of their own. NativeText gives the shortcut as a
    // menu shows it, with translated key names: "Ctrl" is "Strg" in German.
    for (QAction* action : window->findChildren<QAction*>()) {
        const QString where = name + QStringLiteral("/action ") + action->objectName();
        Add(texts, where, action->text());
        Add(texts, where + QStringLiteral(" shortcut"), action->shortcut().toString(QKeySequence::NativeText));
    }
}

// Takes what the scripted dialogs have recorded so far, so it has to be called after the steps
// that raise the messages.
void AddMessages(const TScriptedDialogs& dialogs, TShownTexts& texts)
{
    for (const TMessageRequest& message : dialogs.messages) {
        Add(texts, QStringLiteral("message box"), message.Text);
        Add(texts, QStringLiteral("message box detail"), message.InformativeText);
    }
    for (const TFileDialogRequest& request : dialogs.fileRequests)
        Add(texts, QStringLiteral("file dialog filter"), request.Filter);
}

QString ScreenshotFolder()
{
    // Empty when the variable is not set, and Keep then does nothing.
    return qEnvironmentVariable("PELTWRIGHT_SCREENSHOT_DIR");
}

// Keeps a picture of `widget` as "<language>-scale<factor>-<what>.png" when asked to;
// none for the language "none".
void Keep(QWidget* widget, const QString& language, const QString& what)
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty() || language == QLatin1String("none"))
        return;
    QDir().mkpath(folder);
    // The factor is read for the file's name only; the scaling itself is Qt's. A German preview at
    // factor 2 becomes "de-scale2-preview.png", and an empty language is written as "en". The
    // three values go into one arg() call, so a percent sign in one of them is not filled in by
    // the next.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    widget->grab().save(QDir(folder).filePath(QStringLiteral("%1-scale%2-%3.png")
                                                  .arg(language.isEmpty() ? QStringLiteral("en") : language,
                                                       scale, what)));
}

// Everything the editor's windows say in a round of use: the main window with a picture
// of another size and half a colour typed, its messages (a file that cannot be read, a
// save that fails, the question before opening over changes), the toolbar preview, the
// about box, the recovery question and the bar for a file changed on disk.
TShownTexts EditorTexts(const QString& language)
{
    // Callers match the texts of two rounds by position, so the steps below have to run in the
    // same order in all languages. A step left out in one round, such as a window that did not
    // open, shows as a different count.
    TShownTexts texts;
    // The fixture's dialogs are scripted: they record what is asked and answer from the lists set
    // below, so nothing here waits for a user.
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("the main window was not shown");
    Gather(&form, texts);

    const QString picture = fixture.Path(QStringLiteral("wide.png"));
    // 400 × 200 is larger than the toolbar's 308 × 90 both ways. The same path is overwritten with
    // 100 × 50 further down and loaded again, which brings up the other size note.
    TestImage(400, 200).save(picture);
    form.LoadPictureFile(picture);
    Add(texts, QStringLiteral("size note, larger"), form.PictureSizeNote->text());
    // Two digits are too few for a colour; "12G" below has a character that is no hex digit. The
    // field explains the two cases in different tooltips, so the tooltip is read after each.
    form.Edit1->setText(QStringLiteral("12"));
    Add(texts, QStringLiteral("hex field, short"), form.Edit1->toolTip());
    Keep(&form, language, QStringLiteral("main-window"));
    form.Edit1->setText(QStringLiteral("12G"));
    Add(texts, QStringLiteral("hex field, not hex"), form.Edit1->toolTip());
    TestImage(100, 50).save(picture);
    form.LoadPictureFile(picture);
    Add(texts, QStringLiteral("size note, smaller"), form.PictureSizeNote->text());

    form.OpenSkinFile(fixture.Path(QStringLiteral("missing.tws")));
    // The folder in this answer does not exist, so the save fails and its error message is
    // recorded. The changes stay unsaved, which the next step relies on.
    fixture.dialogs.fileAnswers = {fixture.Path(QStringLiteral("no folder/blue.tws"))};
    form.Save1Click();
    // The form now has unsaved changes, so opening a file first raises the question, which is
    // answered with Cancel.
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    form.OpenSkinFile(fixture.Path(QStringLiteral("missing.tws")));
    form.Button1Click();
    form.Button2Click();
    // One call is enough for all the steps above, as the requests pile up in the fixture. What
    // later steps ask is not taken.
    AddMessages(fixture.dialogs, texts);

    form.Preview1->trigger();
    auto* preview = form.findChild<TToolbarPreview*>();
    // Without a preview its texts are missing from the list, and the count then differs from a
    // round that had one.
    if (preview) {
        QTest::qWaitForWindowExposed(preview);
        Gather(preview, texts);
        Keep(preview, language, QStringLiteral("preview"));
    }

    // The gallery over a folder with a skin and a file that is none.
    const QString skins = fixture.Path(QStringLiteral("skins"));
    QDir().mkpath(skins);
    auto gallerySkin = MakeSkin();
    WriteSkinFile(skins + QStringLiteral("/blue.tws"), *gallerySkin);
    // The file has a skin's extension but not its contents, which makes the gallery show its
    // reason for a broken file.
    WriteFile(skins + QStringLiteral("/broken.tws"), "not a skin");
    form.ShowGallery(skins);
    // The second wait, of up to 10 seconds, starts only when the window is up. The gallery is read
    // after loading is over, since items still being examined could give different texts from
    // round to round.
    if (QTest::qWaitForWindowExposed(form.Gallery()) &&
        QTest::qWaitFor([&] { return form.Gallery()->Loaded(); }, 10000)) {
        // Collected apart from `texts` so that the entries of the folder box can be left out; they
        // are told by their place, not by their wording.
        TShownTexts gallery;
        Gather(form.Gallery(), gallery);
        // The folders are the user's, not texts.
        for (const TShownText& text : gallery)
            if (!text.Where.contains(QLatin1String("FolderBox item")))
                texts << text;
        const TGalleryModel& model = *form.Gallery()->Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            // A valid skin's second line is its own texts; a broken one's is the reason.
            const QString what = QStringLiteral("gallery item %1").arg(row);
            if (!model.index(row).data(TGalleryModel::ValidRole).toBool())
                Add(texts, what + QStringLiteral(", details"),
                    model.index(row).data(TGalleryModel::DetailsRole).toString());
            Add(texts, what + QStringLiteral(", tooltip"), model.index(row).data(Qt::ToolTipRole).toString());
        }
        Keep(form.Gallery(), language, QStringLiteral("gallery"));
    } else {
        qWarning("the gallery did not show its folder");
    }

    // The bar is called directly, without a real change on disk and the wait for it to be noticed.
    // The second argument says whether there are unsaved changes, and the wording depends on it.
    form.ChangedOnDiskBar->ShowChanged(fixture.Path(QStringLiteral("blue.tws")), true);
    Add(texts, QStringLiteral("bar, changed with unsaved changes"), form.ChangedOnDiskBar->Text()->text());
    Keep(&form, language, QStringLiteral("main-window-changed-bar"));
    form.ChangedOnDiskBar->ShowChanged(fixture.Path(QStringLiteral("blue.tws")), false);
    Add(texts, QStringLiteral("bar, changed"), form.ChangedOnDiskBar->Text()->text());
    form.ChangedOnDiskBar->ShowRemoved(fixture.Path(QStringLiteral("blue.tws")));
    Add(texts, QStringLiteral("bar, removed"), form.ChangedOnDiskBar->Text()->text());
    // Comes after the last state, so what the bar's controls say is taken once, as it stands for a
    // removed file.
    Gather(form.ChangedOnDiskBar, texts);

    TAboutBox about;
    about.show();
    QTest::qWaitForWindowExposed(&about);
    Gather(&about, texts);
    Keep(&about, language, QStringLiteral("about"));

    // One copy and then two, so that a text that counts them can appear in the singular and the
    // plural. The first copy has neither a skin name nor a file, the second has both.
    for (int copies : {1, 2}) {
        QList<TRecoveryCopies::TCopy> list;
        list << TRecoveryCopies::TCopy{QStringLiteral("a"), QString(), QString(), QDateTime::currentDateTime()};
        if (copies == 2)
            list << TRecoveryCopies::TCopy{QStringLiteral("b"), QStringLiteral("Blue Steel"),
                                           fixture.Path(QStringLiteral("blue.tws")), QDateTime::currentDateTime()};
        TRecoveryDialog recovery(list);
        recovery.show();
        QTest::qWaitForWindowExposed(&recovery);
        Gather(&recovery, texts);
        Keep(&recovery, language, QStringLiteral("recovery-%1").arg(copies));
    }

    TPictureFileDialog pictures;
    // `picture` is by now the 100 × 50 image written over the first one.
    pictures.ShowPreview(picture);
    Add(texts, QStringLiteral("picture preview"), pictures.PreviewText()->text());
    pictures.ShowPreview(fixture.Path(QStringLiteral("missing.tws")));
    WriteFile(fixture.Path(QStringLiteral("not-a-picture.png")), "text");
    pictures.ShowPreview(fixture.Path(QStringLiteral("not-a-picture.png")));
    Add(texts, QStringLiteral("picture preview, unreadable"), pictures.PreviewText()->text());
    Add(texts, QStringLiteral("picture preview name"), pictures.Preview()->accessibleName());
    // Each round has a folder of its own.
    for (TShownText& text : texts)
        text.Text.replace(fixture.folder.path(), QStringLiteral("FOLDER"));
    return texts;
}

// The modal dialog `open` shows, once it is up: `look` sees it, then it is cancelled.
void WhileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
{
    // `open` does not return while its dialog is up, because the dialog runs an event loop of its
    // own. The timer fires inside that loop, every 20 milliseconds, and is the way to reach the
    // dialog from here.
    bool looked = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || looked || !modal->isVisible())
            return;
        // Set before the wait and before `look`, as both can run the event loop: the timer would
        // fire again and look at the same dialog a second time.
        looked = true;
        QTest::qWaitForWindowExposed(modal);
        look(modal);
        // A QMessageBox is a QDialog too, so it has to be tested first. It is closed with Cancel
        // as its answer; other dialogs are rejected, which lets `open` return.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->done(QMessageBox::Cancel);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    timer.start();
    open();
    timer.stop();
    // In that case `look` was not called, and the dialog has no entry in the caller's maps.
    if (!looked)
        qWarning("no modal dialog was shown");
}

// The texts of Qt's own dialogs as the editor shows them: the skin open dialog, the
// picture dialog with its preview, the colour dialog and an error box. The buttons of
// each dialog's button box are kept apart.
struct TQtDialogTexts
{
    // The keys are the names passed to `keep`, such as "open-dialog", which also name the
    // screenshots.
    QMap<QString, TShownTexts> Texts;
    // These texts are in Texts as well. They are listed again because the test wants all buttons
    // translated, but allows some of the other texts to stay.
    QMap<QString, QStringList> Buttons;
};

TQtDialogTexts QtDialogTexts(const QString& language)
{
    TQtDialogTexts result;
    QTemporaryDir folder;
    TestImage(308, 90).save(folder.filePath(QStringLiteral("toolbar.png")));
    WriteSkinFile(folder.filePath(QStringLiteral("blue.tws")), *MakeSkin());
    TForm1 form;  // the platform's dialogs
    form.SetProgramFolder(folder.path());
    form.FormCreate();
    form.show();
    QTest::qWaitForWindowExposed(&form);
    // Makes the `look` function for WhileModal. `what` is captured by value because it is a
    // parameter of the outer lambda, which has returned before the inner one runs.
    const auto keep = [&](const QString& what) {
        return [&, what](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                // All rounds look at a folder with the same two files, so the lists do not depend
                // on where the test runs.
                files->setDirectory(folder.path());
                if (auto* pictures = dynamic_cast<TPictureFileDialog*>(files))
                    pictures->ShowPreview(folder.filePath(QStringLiteral("toolbar.png")));
                // Qt lists a folder in the background; the pause lets the file names arrive before
                // the texts are gathered.
                QTest::qWait(50);
            }
            Gather(dialog, result.Texts[what]);
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    result.Buttons[what] << button->text();
            Keep(dialog, language, what);
        };
    };
    // The four calls block in turn until WhileModal has cancelled their dialog, so there is one
    // modal dialog at a time and no file is chosen.
    WhileModal([&] { form.Load1Click(); }, keep(QStringLiteral("open-dialog")));
    WhileModal([&] { form.Button1Click(); }, keep(QStringLiteral("picture-dialog")));
    WhileModal([&] { form.TntImage2Click(); }, keep(QStringLiteral("colour-dialog")));
    WhileModal([&] { form.OpenSkinFile(folder.filePath(QStringLiteral("missing.tws"))); },
               keep(QStringLiteral("error-box")));
    return result;
}


// The environment is changed just while InstallTranslations chooses, and is put back on return;
// the installed translators stay until RemoveTranslations. The result is the language chosen,
// empty when none matched.
QString Install(const TEnvironment& environment)
{
    const TScopedEnvironment scoped(environment);
    return InstallTranslations();
}

void RemoveTranslations()
{
    // A QTranslator takes itself out of the application when it is deleted, so no
    // removeTranslator() is needed. The list is a copy and is not disturbed by the deletions.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        delete translator;
}

// The English texts whose translation in `language` is the same (names, "OK", "BBGGRR"),
// also as a control's name made from its label ("ICQ"); and the skin's own name and file.
QSet<QString> SameInTranslation(const QString& language)
{
    // "FOLDER" is what EditorTexts puts in place of the round's temporary folder, so the path has
    // to be written that way here.
    QSet<QString> same = {QStringLiteral("Blue Steel"), QStringLiteral("FOLDER/blue.tws")};
    for (const QString& path : QString::fromUtf8(PELTWRIGHT_TS_FILES).split(u';', Qt::SkipEmptyParts)) {
        // The macro lists the files of all languages, separated by semicolons; for "de" those
        // ending in "_de.ts" are read.
        if (!path.endsWith(QStringLiteral("_%1.ts").arg(language)))
            continue;
        // The loop runs over a member of a temporary, which the language keeps alive until the
        // loop ends.
        for (const TTsMessage& message : ReadTsFile(path).Messages)
            if (message.Translations.contains(message.Source)) {
                same.insert(message.Source);
                // A label "ICQ:" goes in as it is and as "ICQ", since a control named after its
                // label has no colon.
                QString name = message.Source.trimmed();
                if (name.endsWith(u':'))
                    name.chop(1);
                same.insert(name);
            }
    }
    return same;
}

// Texts the same in English and in the translation that should not be, by where they are.
QStringList LeftInEnglish(const TShownTexts& english, const TShownTexts& translated, const QSet<QString>& same)
{
    QStringList left;
    // With different counts the positions no longer belong together, so one line with both numbers
    // is returned in place of a long list of false matches.
    if (english.size() != translated.size())
        return {QStringLiteral("%1 texts in English, %2 translated").arg(english.size()).arg(translated.size())};
    // Two Latin letters in a row make a text worth translating; "12" or "400 × 200" may be the
    // same in all languages.
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]{2}"));
    for (qsizetype i = 0; i < english.size(); ++i) {
        const TShownText& text = translated[i];
        if (text == english[i] && text.Text.contains(letter) && !same.contains(text.Text))
            left << text.Where + QStringLiteral(": ") + text.Text;
    }
    return left;
}

struct TRun
{
    // Stays apart from the codes of a normal exit, and marks a program that crashed.
    int exitCode = -1;
    QByteArray output;  // standard output, then standard error
};

TRun Run(const QString& program, const QStringList& arguments, const TEnvironment& language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables that choose a language are taken out of the test's own environment first, so
    // the row's settings alone decide, whatever the user's locale is.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    for (const auto& [name, value] : language)
        environment.insert(name, value);
    // Help is answered before a display is needed; none is there to be had.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The xcb platform cannot start without a display, so an editor that needed one before
    // answering would give Qt's error in place of its help.
    environment.insert(QStringLiteral("DISPLAY"), QString());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(30000);
    TRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The separator keeps the two streams apart, so a text that moved from one to the other would
    // count as a difference.
    run.output = process.readAllStandardOutput() + "\n--\n" + process.readAllStandardError();
    return run;
}

// Names a UTF-8 locale without a language. Runs with it are what the other runs of
// programsOnTheTerminal are measured against.
const TEnvironment English = {{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}};

}  // namespace

// The English texts are gathered once, before a translation is installed, and serve as the
// reference for the window and dialog tests. Those install a language, go through the same round
// of use, take the translators out again and compare position by position. The programs on the
// terminal are separate processes and get their language through their environment.
class TranslatedWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void englishWhereNoTranslationMatches_data();
    void englishWhereNoTranslationMatches();
    void windowsInTheLanguage_data();
    void windowsInTheLanguage();
    void qtDialogsInTheLanguage_data();
    void qtDialogsInTheLanguage();
    void programsOnTheTerminal_data();
    void programsOnTheTerminal();

private:
    TShownTexts english_;
    TQtDialogTexts englishDialogs_;
};

void TranslatedWindowsTest::initTestCase()
{
    // A translator already present would turn the reference into another language, and the
    // comparisons would then mean nothing.
    QVERIFY(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    english_ = EditorTexts(QString());
    // Guards against a round that quietly found little: two short lists would agree just as well
    // as two full ones.
    QVERIFY(english_.size() > 80);
    englishDialogs_ = QtDialogTexts(QString());
    // A dialog gets its entry when it has been looked at, so a count of four proves that all of
    // them were shown.
    QCOMPARE(englishDialogs_.Texts.size(), 4);
}

// A case that failed with translations installed leaves none to the next.
void TranslatedWindowsTest::cleanup()
{
    // Qt Test runs this after each row. A row that passed has removed its translators itself, and
    // nothing is left to delete here.
    RemoveTranslations();
}

void TranslatedWindowsTest::englishWhereNoTranslationMatches_data()
{
    QTest::addColumn<TEnvironment>("environment");
    using E = TEnvironment;
    QTest::newRow("French") << E{{"LANGUAGE", "fr"}, {"LANG", "fr_FR.UTF-8"}};
    // LC_ALL goes before LANG, and in the C locale the LANGUAGE list is ignored, so neither
    // mention of German counts.
    QTest::newRow("French locale, German in C") << E{{"LANGUAGE", "de"}, {"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}};
    QTest::newRow("LANG=C") << E{{"LANGUAGE", "ru"}, {"LANG", "C"}};
    // English comes first in the list and is the language of the source texts, so the search has
    // to stop there and not go on to German.
    QTest::newRow("English asked for") << E{{"LANGUAGE", "en_GB:de"}, {"LANG", "de_DE.UTF-8"}};
}

void TranslatedWindowsTest::englishWhereNoTranslationMatches()
{
    QFETCH(TEnvironment, environment);
    QCOMPARE(Install(environment), QString());
    // The language "none" keeps this round from saving screenshots; its texts are gathered like
    // the others.
    const TShownTexts texts = EditorTexts(QStringLiteral("none"));
    RemoveTranslations();
    QCOMPARE(texts.size(), english_.size());
    // Place and text are joined so that a failure names the control along with its wording.
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(texts[i].Where + QStringLiteral(": ") + texts[i].Text,
                 english_[i].Where + QStringLiteral(": ") + english_[i].Text);
}

void TranslatedWindowsTest::windowsInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("Russian") << "ru";
}

void TranslatedWindowsTest::windowsInTheLanguage()
{
    QFETCH(QString, language);
    // "C.UTF-8" names no language but is not the plain C locale, so LANGUAGE is heeded and alone
    // decides.
    QCOMPARE(Install({{"LANGUAGE", language}, {"LANG", "C.UTF-8"}}), language);
    const TShownTexts texts = EditorTexts(language);
    RemoveTranslations();
    const QStringList left = LeftInEnglish(english_, texts, SameInTranslation(language));
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("Still English:\n") + left.join(u'\n')));
}

void TranslatedWindowsTest::qtDialogsInTheLanguage_data()
{
    // The same two languages and the same column serve both tests.
    windowsInTheLanguage_data();
}

// Qt's dialogs speak the language too: every button of their button boxes, and most of
// their other texts (some, such as "HTML:", are the same in every language).
void TranslatedWindowsTest::qtDialogsInTheLanguage()
{
    QFETCH(QString, language);
    QCOMPARE(Install({{"LANGUAGE", language}, {"LANG", "C.UTF-8"}}), language);
    const TQtDialogTexts dialogs = QtDialogTexts(language);
    RemoveTranslations();
    const QSet<QString> same = SameInTranslation(language);
    // Goes by the English dialogs: one that was not shown in the translated round gives empty
    // lists here and fails at the count of its buttons.
    for (auto it = englishDialogs_.Texts.cbegin(); it != englishDialogs_.Texts.cend(); ++it) {
        const QString& dialog = it.key();
        const QStringList englishButtons = englishDialogs_.Buttons.value(dialog);
        const QStringList buttons = dialogs.Buttons.value(dialog);
        // Without this, a dialog whose buttons were not found would pass, as the loop below would
        // have nothing to check.
        QVERIFY2(!englishButtons.isEmpty(), qPrintable(dialog));
        QCOMPARE(buttons.size(), englishButtons.size());
        // Buttons are matched by position within the dialog. "OK" is the one text that may stay as
        // it is.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            QVERIFY2(buttons[i] != englishButtons[i] || englishButtons[i] == QLatin1String("OK"),
                     qPrintable(dialog + QStringLiteral(": ") + buttons[i]));
        const TShownTexts& texts = dialogs.Texts.value(dialog);
        const QStringList left = LeftInEnglish(it.value(), texts, same);
        // At most a quarter may be left in English: of 40 texts, 10 pass and 11 fail.
        QVERIFY2(left.size() * 4 <= texts.size(),
                 qPrintable(dialog + QStringLiteral(" mostly English:\n") + left.join(u'\n')));
    }
}

void TranslatedWindowsTest::programsOnTheTerminal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TEnvironment>("environment");
    QTest::addColumn<QStringList>("expected");  // empty: as in English, byte for byte
    using E = TEnvironment;
    const QString tool = QStringLiteral(PELTWRIGHT_SKIN_TOOL);
    const QString editor = QStringLiteral(PELTWRIGHT_EDITOR);
    const QStringList info = {QStringLiteral("info"), QStringLiteral("missing.tws")};
    const QStringList help = {QStringLiteral("--help")};
    // The command without its FILE, which brings up the usage error and its hint.
    const QStringList usage = {QStringLiteral("info")};
    const E german = {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}};
    // Russian is asked for by LANG alone, where the German rows use LANGUAGE, so both ways of
    // choosing are tried.
    const E russian = {{"LANG", "ru_RU.UTF-8"}};
    const E french = {{"LANGUAGE", "fr"}, {"LANG", "fr_FR.UTF-8"}};
    // LC_ALL=C overrules both the LANGUAGE list and the Russian LANG, so the output has to be the
    // English one.
    const E c = {{"LANGUAGE", "ru"}, {"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}};

    QTest::newRow("tool info, Russian") << tool << info << E{{"LANGUAGE", "ru"}, {"LANG", "C.UTF-8"}}
                                        << QStringList{"missing.tws: не удаётся открыть: нет такого файла"};
    QTest::newRow("tool info, German") << tool << info << german
                                       << QStringList{"missing.tws: kann nicht geöffnet werden: Datei existiert nicht"};
    QTest::newRow("tool info, French") << tool << info << french << QStringList();
    QTest::newRow("tool info, C") << tool << info << c << QStringList();
    QTest::newRow("tool help, Russian") << tool << help << russian
                                        << QStringList{"Использование:", "Команды:", "«COMMAND --help»",
                                                       "Вывод справки по параметрам командной строки."};
    QTest::newRow("tool help, German") << tool << help << german
                                       << QStringList{"Aufruf:", "Befehle:", "„COMMAND --help“"};
    QTest::newRow("tool help, French") << tool << help << french << QStringList();
    QTest::newRow("tool help, C") << tool << help << c << QStringList();
    QTest::newRow("tool usage, German") << tool << usage << german
                                        << QStringList{"info erwartet FILE", "Versuchen Sie „peltwright-skin --help“."};
    QTest::newRow("tool usage, French") << tool << usage << french << QStringList();
    QTest::newRow("editor help, German") << editor << help << german
                                         << QStringList{"Aufruf: peltwright [Optionen] [FILE|FOLDER]",
                                                        "Die zu öffnende Skin-Datei (.tws) oder der zu öffnende Ordner."};
    QTest::newRow("editor help, Russian") << editor << help << russian
                                          << QStringList{"Использование: peltwright [параметры] [FILE|FOLDER]",
                                                         "Редактор скинов панели инструментов"};
    QTest::newRow("editor help, French") << editor << help << french << QStringList();
    QTest::newRow("editor help, C") << editor << help << c << QStringList();
}

// The program runs twice with the same arguments, first in the English environment and then in the
// row's, so no English wording has to be written down here.
void TranslatedWindowsTest::programsOnTheTerminal()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(TEnvironment, environment);
    QFETCH(QStringList, expected);
    const TRun english = Run(program, arguments, English);
    const TRun run = Run(program, arguments, environment);
    // The language may change the words but not the result, also for calls that fail, such as
    // "info" on a missing file.
    QCOMPARE(run.exitCode, english.exitCode);
    if (expected.isEmpty()) {
        QCOMPARE(run.output, english.output);
        return;
    }
    // Some text has to differ at all; after that the listed pieces are looked for anywhere in
    // either stream, so the wording around them is free to change.
    QVERIFY(run.output != english.output);
    const QString output = QString::fromUtf8(run.output);
    for (const QString& text : expected)
        QVERIFY2(output.contains(text), qPrintable(output));
}

QTEST_MAIN(TranslatedWindowsTest)
#include "tst_translatedwindows.moc"
