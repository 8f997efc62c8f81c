// The ways into the editor besides the Skin menu: a skin named on the command line, files
// dropped on the window, and the title that says which file is open.
#include "editortest.h"
#include "settings/editorsettings.h"
#include "settings/recentskins.h"
#include "skinimage.h"
#include "fields/unicodefields.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

namespace {

// The same question as for Open in the Skin menu: a dropped skin goes through the same check for
// unsaved changes.
const QString SavePromptText = QStringLiteral("Skin has been changed. Save it before opening another skin?");

// Starts the window as `peltwright path` would, with a start-up skin beside the program.
TForm1& StartWithFile(TFormFixture& fixture, const QString& path)
{
    // The name differs from those of the skins the tests open, so the text in TntEdit1 tells which
    // file was read.
    auto startup = MakeSkin();
    startup->SkinName = u"Start-up";
    fixture.PutStartupSkin(*startup);
    fixture.form = std::make_unique<TForm1>(fixture.dialogs);
    fixture.form->SetProgramFolder(fixture.folder.path());
    // The path has to be set between the constructor and FormCreate, which is why the form is
    // built here and not by fixture.Start(). The fixture owns the form, so the reference returned
    // is good for as long as the fixture lives.
    fixture.form->SetStartupSkinFile(path);
    fixture.form->FormCreate();
    return *fixture.form;
}

// Drags `data` onto `widget` at `at`, and drops it there when the drag is accepted.
// Whether it was accepted.
bool Drop(QWidget* widget, QPoint at, QMimeData* data)
{
    // Follows the order in which Qt delivers a drag: enter, move, drop, each sent only if the one
    // before was accepted. A widget that takes no drops passes the drag on to its parents, so a
    // drop on a label can be taken by what lies behind it.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    // Runs whatever the drop has put into the event queue, so that callers can check the window at
    // once.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

std::unique_ptr<QMimeData> Files(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    // The paths go along as plain text too, which a text field would take by itself. The row
    // "picture on a text field" therefore fails if the path ends up as typed text.
    data->setText(paths.join(u'\n'));
    return data;
}

}  // namespace

// The tests fall into three groups: a file given at the start, the window title, and drops. The
// drops are events made by hand and sent with Drop(), so no mouse or other program takes part.
class OpeningTest : public QObject
{
    Q_OBJECT

private slots:
    void commandLineOpensTheFile_data();
    void commandLineOpensTheFile();
    void commandLineFailureStartsEmpty();
    void title();
    void drops_data();
    void drops();
    void droppedSkinAsksBeforeDroppingChanges();
    void plainTextStillDropsIntoFields();
};

void OpeningTest::commandLineOpensTheFile_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("window shown") << true;
    QTest::newRow("window never shown") << false;
}

// The file shows, and goes into the recent skins and the remembered folder as any file
// opened does (written once the window has shown).
void OpeningTest::commandLineOpensTheFile()
{
    QFETCH(bool, shown);
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->SkinName = u"Named";
    const QString path = fixture.Path(QStringLiteral("named.tws"));
    WriteSkinFile(path, *skin);
    TForm1& form = StartWithFile(fixture, path);
    if (shown)
        form.show();
    // The file need not be open yet when FormCreate returns, so the check is repeated while the
    // event loop runs. This must also work when the window is not shown.
    QTRY_COMPARE(form.Document->SkinFileName(), path);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Named"));
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QVERIFY(!form.Document->SkinChanged());
    QTRY_COMPARE(form.Recent->Files(), QStringList{path});
    QCOMPARE(RememberedFolder(TRememberedFolder::Skin), fixture.folder.path());
}

// Open's error box, and a window as without a start-up skin: the default skin beside the
// program is not read in its place.
void OpeningTest::commandLineFailureStartsEmpty()
{
    TFormFixture fixture;
    const QString path = fixture.Path(QStringLiteral("missing.tws"));
    TForm1& form = StartWithFile(fixture, path);
    // Waiting for the box also waits for the attempt to open the file; the checks on the empty
    // window below would mean nothing before that.
    QTRY_COMPARE(fixture.dialogs.messages.size(), 1);
    QCOMPARE(fixture.dialogs.MessageTexts(),
             QStringList{QStringLiteral("Skin corrupted or file read error")});
    QVERIFY(fixture.dialogs.messages.first().InformativeText.startsWith(path));
    QVERIFY(form.Document->SkinFileName().isEmpty());
    QVERIFY(form.TntEdit1->text().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Peltwright"));
    QVERIFY(!form.Document->SkinChanged());
}

// "<file> – Peltwright", marked while changes are unsaved; the platform draws the mark.
void OpeningTest::title()
{
    TFormFixture fixture;
    TForm1& bare = fixture.Start();
    QCOMPARE(bare.windowTitle(), QStringLiteral("Peltwright"));
    QTest::keyClicks(bare.TntEdit1, QStringLiteral("x"));
    // Without a file there is no name to mark, so the title and the modified state stay as they
    // are in spite of the unsaved text.
    QCOMPARE(bare.windowTitle(), QStringLiteral("Peltwright"));
    QVERIFY(!bare.isWindowModified());

    TFormFixture withSkin;
    auto skin = MakeSkin();
    withSkin.PutStartupSkin(*skin);
    TForm1& form = withSkin.Start();
    // windowTitle() gives the text as it was set, with the "[*]" placeholder still in it. Qt shows
    // a mark in its place while isWindowModified() is true, so the title itself does not change
    // with an edit.
    QCOMPARE(form.windowTitle(), QStringLiteral("default_jd.tws[*] \u2013 Peltwright"));
    QVERIFY(!form.isWindowModified());
    QTest::keyClicks(form.TntEdit1, QStringLiteral("x"));
    QVERIFY(form.isWindowModified());

    withSkin.dialogs.fileAnswers = {withSkin.Path(QStringLiteral("renamed.tws"))};
    form.Save1Click();
    QCOMPARE(form.windowTitle(), QStringLiteral("renamed.tws[*] \u2013 Peltwright"));
    QVERIFY(!form.isWindowModified());

    form.Button2Click();  // Save Picture, cancelled: no change
    QVERIFY(!form.isWindowModified());
    // A color in the order BBGGRR, so this is pure red. It differs from the skin's own transparent
    // color, and picking it counts as a change.
    withSkin.dialogs.colorAnswer = 0x0000FF;
    form.TntImage2Click();
    QVERIFY(form.isWindowModified());
}

// One skin file is taken anywhere in the window. One picture is taken on TntImage1 alone. Other
// files, and more than one file at once, are refused. In the file column, "|" separates the names
// of files dropped together.
void OpeningTest::drops_data()
{
    QTest::addColumn<QString>("file");    // made in the test's folder
    QTest::addColumn<QString>("target");  // the widget dropped on
    QTest::addColumn<QString>("result");  // "skin", "picture" or "refused"
    QTest::newRow("skin on the picture") << "drop.tws"
                                         << "TntImage1"
                                         << "skin";
    QTest::newRow("skin on a label") << "drop.tws"
                                     << "TntLabel3"
                                     << "skin";
    QTest::newRow("skin on a text field") << "drop.tws"
                                          << "TntEdit2"
                                          << "skin";
    QTest::newRow("skin on the comments") << "drop.tws"
                                          << "TntMemo1"
                                          << "skin";
    QTest::newRow("skin named in capitals") << "DROP.TWS"
                                            << "TntComboBox1"
                                            << "skin";
    QTest::newRow("BMP on the picture") << "drop.bmp"
                                        << "TntImage1"
                                        << "picture";
    QTest::newRow("PNG on the picture") << "drop.png"
                                        << "TntImage1"
                                        << "picture";
    QTest::newRow("picture beside the picture") << "drop.png"
                                                << "Button1"
                                                << "refused";
    QTest::newRow("picture on a text field") << "drop.png"
                                             << "TntEdit1"
                                             << "refused";
    QTest::newRow("text file") << "notes.txt"
                               << "TntImage1"
                               << "refused";
    QTest::newRow("two skins") << "drop.tws|other.tws"
                               << "TntImage1"
                               << "refused";
}

void OpeningTest::drops()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, result);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QStringList paths;
    for (const QString& name : file.split(u'|')) {
        const QString path = fixture.Path(name);
        paths.append(path);
        // Takes the part after the last dot in lower case, so DROP.TWS is written as a real skin
        // as well. For pictures the suffix also picks the format in which the image is saved.
        const QString suffix = name.section(u'.', -1).toLower();
        if (suffix == QLatin1String("tws")) {
            auto skin = MakeSkin();
            skin->SkinName = u"Dropped";
            WriteSkinFile(path, *skin);
        } else if (suffix == QLatin1String("txt")) {
            WriteFile(path, "notes");
        } else {
            QVERIFY(TestImage(40, 20).save(path));
        }
    }
    const QStringList before = WindowState(form);
    auto* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    auto data = Files(paths);

    const bool accepted = Drop(widget, QPoint(5, 5), data.get());

    QCOMPARE(accepted, result != QLatin1String("refused"));
    // A refusal is silent, and a skin dropped on an unedited window brings up no question.
    QVERIFY(fixture.dialogs.messages.isEmpty());
    if (result == QLatin1String("skin")) {
        QCOMPARE(form.Document->SkinFileName(), paths.first());
        QCOMPARE(form.TntEdit1->text(), QStringLiteral("Dropped"));
    } else if (result == QLatin1String("picture")) {
        QCOMPARE(form.TntImage1->Picture().size(), QSize(40, 20));
        // The size alone could match a blank picture; a pixel away from the corner shows that the
        // content arrived the right way round.
        QCOMPARE(form.TntImage1->Pixel(3, 4), TestPixel(3, 4));
        QVERIFY(form.Document->SkinChanged());
    } else {
        QCOMPARE(WindowState(form), before);
    }
}

void OpeningTest::droppedSkinAsksBeforeDroppingChanges()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QTest::keyClicks(form.TntEdit1, QStringLiteral("unsaved"));
    auto skin = MakeSkin();
    const QString path = fixture.Path(QStringLiteral("drop.tws"));
    WriteSkinFile(path, *skin);
    const QStringList before = WindowState(form);
    fixture.dialogs.messageAnswers = {QMessageBox::Cancel};
    auto data = Files({path});

    // The drop counts as accepted although the answer is Cancel: accepting means that the window
    // took the file, and the question about changes comes after that.
    QVERIFY(Drop(form.TntImage1, QPoint(5, 5), data.get()));

    QCOMPARE(fixture.dialogs.MessageTexts(), QStringList{SavePromptText});
    QCOMPARE(WindowState(form), before);
}

void OpeningTest::plainTextStillDropsIntoFields()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QMimeData data;
    data.setText(QStringLiteral("typed by drop"));
    // With no files in the data, the window must leave the drag to the field, whose own handling
    // inserts the text.
    QVERIFY(Drop(form.TntEdit3, QPoint(5, 5), &data));
    QCOMPARE(form.TntEdit3->text(), QStringLiteral("typed by drop"));
}

QTEST_MAIN(OpeningTest)
#include "opening_test.moc"
