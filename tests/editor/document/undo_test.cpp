// The one undo history: every kind of step, typing and drags merged, the saved state as the
// clean state, a fresh history for each skin, the cap on pictures, and the window's Ctrl+Z
// in a field acting on the same history.
#include "editortest.h"
#include "document/skinundo.h"
#include "fields/unicodefields.h"
#include "picture/toolbarpreview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// A document with a skin loaded and its history.
struct History
{
    explicit History(TSkinUndo::PictureLimits limits = {})
    {
        auto skin = MakeSkin();
        document.Load(*skin, QStringLiteral("/skins/blue.tws"));
        undo = std::make_unique<TSkinUndo>(&document, limits);
    }
    TSkinDocument document;
    std::unique_ptr<TSkinUndo> undo;
};

QImage Filled(QRgb rgb, int width = 308, int height = 90)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

}  // namespace

class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKindOfStep_data();
    void everyKindOfStep();
    void typingMergesPerField();
    void typedAndTakenBackIsAChange();
    void oneDragIsOneStep();
    void cleanStateIsTheSavedOne();
    void sameValueIsAStep();
    void openAndNewStartAFreshHistory();
    void picturesAreCapped_data();
    void picturesAreCapped();
    void capKeepsPositionAndCleanState();
    void dragInTheWindowIsOneStep_data();
    void dragInTheWindowIsOneStep();
    void ctrlZInAFieldUsesTheOneHistory();
    void pictureLoadUndoneSavesTheSkinBefore();
    void menuNamesTheStep();
    void fieldMenusFollowTheHistory();
};

void UndoTest::everyKindOfStep_data()
{
    QTest::addColumn<std::function<void(TSkinDocument&)>>("change");
    QTest::newRow("program") << std::function<void(TSkinDocument&)>(
        [](TSkinDocument& d) { d.SetProgramId(1); });
    QTest::newRow("name") << std::function<void(TSkinDocument&)>(
        [](TSkinDocument& d) { d.SetText(TSkinDocument::SkinName, QStringLiteral("Other")); });
    QTest::newRow("comments") << std::function<void(TSkinDocument&)>(
        [](TSkinDocument& d) { d.SetText(TSkinDocument::Comments, QString()); });
    QTest::newRow("picture") << std::function<void(TSkinDocument&)>(
        [](TSkinDocument& d) { d.SetPicture(Filled(qRgb(1, 2, 3))); });
    QTest::newRow("colour") << std::function<void(TSkinDocument&)>(
        [](TSkinDocument& d) { d.SetTransparentColor(0x00FF00FF); });
}

// Undo gives back the skin exactly as it was, redo the skin as changed.
void UndoTest::everyKindOfStep()
{
    QFETCH(std::function<void(TSkinDocument&)>, change);
    History history;
    const TSkinContent before = history.document.SnapshotContent();
    const QByteArray beforeBytes = SkinFileBytes(*history.document.Snapshot());
    change(history.document);
    const QByteArray afterBytes = SkinFileBytes(*history.document.Snapshot());
    QVERIFY(beforeBytes != afterBytes);
    QCOMPARE(history.undo->Stack()->count(), 1);

    history.undo->Undo();
    QCOMPARE(SkinFileBytes(*history.document.Snapshot()), beforeBytes);
    QCOMPARE(history.document.Picture(), before.Picture);
    QVERIFY(!history.document.SkinChanged());
    history.undo->Redo();
    QCOMPARE(SkinFileBytes(*history.document.Snapshot()), afterBytes);
    QVERIFY(history.document.SkinChanged());
    // Undoing and redoing records nothing.
    QCOMPARE(history.undo->Stack()->count(), 1);
}

void UndoTest::typingMergesPerField()
{
    History history;
    TSkinDocument& document = history.document;
    const QString name = document.Text(TSkinDocument::SkinName);
    document.SetText(TSkinDocument::SkinName, QStringLiteral("a"));
    document.SetText(TSkinDocument::SkinName, QStringLiteral("ab"));
    document.SetText(TSkinDocument::AuthorName, QStringLiteral("x"));  // another field: a step
    document.SetText(TSkinDocument::AuthorName, QStringLiteral("xy"));
    history.undo->EndTyping();  // the user left the field and came back
    document.SetText(TSkinDocument::AuthorName, QStringLiteral("xyz"));
    document.SetProgramId(1);
    document.SetText(TSkinDocument::AuthorName, QStringLiteral("xyzw"));  // after another step: new
    QCOMPARE(history.undo->Stack()->count(), 5);

    history.undo->Undo();
    QCOMPARE(document.Text(TSkinDocument::AuthorName), QStringLiteral("xyz"));
    history.undo->Undo();
    QCOMPARE(document.ProgramId(), 2);
    history.undo->Undo();
    QCOMPARE(document.Text(TSkinDocument::AuthorName), QStringLiteral("xy"));
    history.undo->Undo();
    QCOMPARE(document.Text(TSkinDocument::AuthorName), QStringLiteral("Anna Ström"));
    history.undo->Undo();
    QCOMPARE(document.Text(TSkinDocument::SkinName), name);
    QVERIFY(!history.undo->CanUndo());

    // Typing after an undo starts a step of its own, and drops what could be redone.
    history.undo->Redo();
    document.SetText(TSkinDocument::SkinName, QStringLiteral("abc"));
    QCOMPARE(history.undo->Stack()->count(), 2);
    history.undo->Undo();
    QCOMPARE(document.Text(TSkinDocument::SkinName), QStringLiteral("ab"));
}

// Typed and taken back again, the text is what it was, but the skin was changed: one step
// that undoes to the clean point.
void UndoTest::typedAndTakenBackIsAChange()
{
    History history;
    const QString name = history.document.Text(TSkinDocument::SkinName);
    history.document.SetText(TSkinDocument::SkinName, name + QStringLiteral("x"));
    history.document.SetText(TSkinDocument::SkinName, name);
    QCOMPARE(history.undo->Stack()->count(), 1);
    QVERIFY(history.document.SkinChanged());
    history.undo->Undo();
    QVERIFY(!history.document.SkinChanged());
    QCOMPARE(history.document.Text(TSkinDocument::SkinName), name);
}

void UndoTest::oneDragIsOneStep()
{
    History history;
    TSkinDocument& document = history.document;
    history.undo->BeginDrag();
    for (COLORREF color : {0x000001u, 0x000002u, 0x000003u})
        document.SetTransparentColor(color);
    history.undo->EndDrag();
    document.SetTransparentColor(0x000004);  // typed: a step of its own
    document.SetTransparentColor(0x000005);  // from the colour dialog: another
    QCOMPARE(history.undo->Stack()->count(), 3);
    history.undo->Undo();
    history.undo->Undo();
    QCOMPARE(document.TransparentColor(), COLORREF(0x000003));
    history.undo->Undo();
    QCOMPARE(document.TransparentColor(), COLORREF(0x00123456));
}

void UndoTest::cleanStateIsTheSavedOne()
{
    History history;
    TSkinDocument& document = history.document;
    QSignalSpy flag(&document, &TSkinDocument::SkinChangedChanged);
    document.SetProgramId(1);
    document.SetTransparentColor(0x00000001);
    document.MarkSaved(document.SkinFileName());  // as Save does
    document.SetText(TSkinDocument::ICQNumber, QStringLiteral("1"));
    QVERIFY(document.SkinChanged());

    history.undo->Undo();  // back at the save
    QVERIFY(!document.SkinChanged());
    history.undo->Undo();  // before it: changed against the file
    QVERIFY(document.SkinChanged());
    history.undo->Redo();
    QVERIFY(!document.SkinChanged());
    history.undo->Redo();
    QVERIFY(document.SkinChanged());

    // A history whose saved state was dropped for a new branch never comes back clean.
    history.undo->Undo();
    history.undo->Undo();
    document.SetProgramId(2);
    history.undo->Undo();
    QVERIFY(document.SkinChanged());
    QVERIFY(flag.size() >= 4);
}

// The colour dialog's OK with the colour the skin has, or its six digits typed again, is a
// change all the same: a step, and the skin unsaved until it is undone.
void UndoTest::sameValueIsAStep()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    const COLORREF held = form.Document->TransparentColor();
    fixture.dialogs.colorAnswer = held;
    form.TntImage2Click();
    QVERIFY(form.Document->SkinChanged());
    QCOMPARE(form.Undo->Stack()->count(), 1);
    form.Undo->Undo();
    QVERIFY(!form.Document->SkinChanged());
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, QString::fromLatin1(ColorRefToText(held)));
    QVERIFY(form.Document->SkinChanged());
    QCOMPARE(form.Undo->Stack()->count(), 1);
    QCOMPARE(form.Document->TransparentColor(), held);
}

void UndoTest::openAndNewStartAFreshHistory()
{
    History history;
    history.document.SetProgramId(1);
    history.document.SetPicture(Filled(qRgb(9, 9, 9)));
    QCOMPARE(history.undo->Stack()->count(), 2);
    history.document.Load(*TSkinDocument::BlankSkin(), QString());
    QCOMPARE(history.undo->Stack()->count(), 0);
    QVERIFY(history.undo->Stack()->isClean());
    // The history starts from the new skin, not the old one.
    history.document.SetText(TSkinDocument::SkinName, QStringLiteral("n"));
    history.undo->Undo();
    QCOMPARE(history.document.Text(TSkinDocument::SkinName), QString());
    QVERIFY(!history.document.SkinChanged());
}

void UndoTest::picturesAreCapped_data()
{
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("loads");
    QTest::addColumn<int>("keptPictureSteps");
    const qint64 picture = Filled(0).sizeInBytes();
    QTest::newRow("within both") << 20 << picture * 100 << 5 << 5;
    QTest::newRow("steps: the oldest go") << 3 << picture * 100 << 4 << 3;
    // Each step holds the picture before and after; shared ones count once.
    QTest::newRow("bytes: the oldest go") << 20 << picture * 4 << 6 << 3;
    QTest::newRow("one picture larger than the cap stays") << 20 << picture / 2 << 3 << 1;
}

void UndoTest::picturesAreCapped()
{
    QFETCH(int, maxSteps);
    QFETCH(qint64, maxBytes);
    QFETCH(int, loads);
    QFETCH(int, keptPictureSteps);
    History history({maxSteps, maxBytes});
    for (int i = 1; i <= loads; ++i) {
        history.document.SetPicture(Filled(qRgb(i, i, i)));
        history.document.SetProgramId(i % 2 + 1);
    }
    QCOMPARE(history.undo->PictureSteps(), keptPictureSteps);
    QVERIFY(history.undo->PictureSteps() <= maxSteps);
    if (keptPictureSteps > 1)
        QVERIFY(history.undo->PictureBytes() <= maxBytes);
    // What is kept still undoes, newest first, to the oldest kept picture's "before".
    while (history.undo->CanUndo())
        history.undo->Undo();
    const int oldest = loads - keptPictureSteps;
    QCOMPARE(history.document.Picture().pixel(5, 5),
             oldest == 0 ? TestImage(308, 90).pixel(5, 5) : qRgb(oldest, oldest, oldest));
}

// Dropping old steps keeps where the history stands and, while it is kept, the saved state.
void UndoTest::capKeepsPositionAndCleanState()
{
    History history({2, std::int64_t(1) << 40});
    TSkinDocument& document = history.document;
    document.SetPicture(Filled(qRgb(1, 1, 1)));
    document.SetProgramId(1);
    document.MarkSaved(document.SkinFileName());
    document.SetPicture(Filled(qRgb(2, 2, 2)));
    document.SetPicture(Filled(qRgb(3, 3, 3)));  // the first picture step goes
    QCOMPARE(history.undo->PictureSteps(), 2);
    QCOMPARE(document.Picture().pixel(0, 0), qRgb(3, 3, 3));
    QCOMPARE(history.undo->Stack()->index(), history.undo->Stack()->count());
    history.undo->Undo();
    history.undo->Undo();
    QCOMPARE(document.Picture().pixel(0, 0), qRgb(1, 1, 1));
    QVERIFY(!document.SkinChanged());
    QCOMPARE(document.ProgramId(), 1);
    history.undo->Undo();  // the program step stays
    QCOMPARE(document.ProgramId(), 2);

    // The saved state on the first step kept stays the saved state.
    {
        History capped({2, std::int64_t(1) << 40});
        capped.document.SetPicture(Filled(qRgb(1, 1, 1)));
        capped.document.MarkSaved(capped.document.SkinFileName());
        capped.document.SetPicture(Filled(qRgb(2, 2, 2)));
        capped.document.SetPicture(Filled(qRgb(3, 3, 3)));  // the step before the save goes
        QCOMPARE(capped.undo->PictureSteps(), 2);
        capped.undo->Undo();
        QVERIFY(capped.document.SkinChanged());
        capped.undo->Undo();
        QVERIFY(!capped.document.SkinChanged());
        QCOMPARE(capped.document.Picture().pixel(0, 0), qRgb(1, 1, 1));
    }

    // Once the saved state itself is dropped, no state of the history is clean.
    history.undo->Redo();
    history.undo->Redo();
    history.undo->Redo();
    document.SetPicture(Filled(qRgb(4, 4, 4)));
    document.SetPicture(Filled(qRgb(5, 5, 5)));
    while (history.undo->CanUndo()) {
        history.undo->Undo();
        QVERIFY(document.SkinChanged());
    }
}

void UndoTest::dragInTheWindowIsOneStep_data()
{
    QTest::addColumn<bool>("inPreview");
    QTest::newRow("over the picture") << false;
    QTest::newRow("over the toolbar preview") << true;
}

// Press, drag over three more pixels, let go: one step back to the colour before.
void UndoTest::dragInTheWindowIsOneStep()
{
    QFETCH(bool, inPreview);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* target = form.TntImage1;
    int step = 1;
    if (inPreview) {
        form.Preview1Click();
        auto* preview = form.findChild<TToolbarPreview*>();
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        target = preview->View();
        step = preview->View()->Zoom();
    }
    const COLORREF before = form.Document->TransparentColor();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5) * step);
    for (int x : {20, 40, 60})
        QTest::mouseMove(target, QPoint(x, 30) * step);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(60, 30) * step);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(80, 10) * step);  // a click of its own
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(80, 10) * step);
    QCOMPARE(form.Undo->Stack()->count(), 2);
    form.Undo->Undo();
    QCOMPARE(form.Document->TransparentColor(), TestPixel(60, 30));
    form.Undo->Undo();
    QCOMPARE(form.Document->TransparentColor(), before);
}

void UndoTest::ctrlZInAFieldUsesTheOneHistory()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TntComboBox1->setCurrentIndex(0);
    emit form.TntComboBox1->activated(0);
    form.TntEdit1->setFocus();
    form.TntEdit1->selectAll();
    QTest::keyClicks(form.TntEdit1, QStringLiteral("New"));
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("New"));
    QVERIFY(form.isWindowModified());

    // One Ctrl+Z takes back the whole typing, a second the program, in whichever field.
    QTest::keyClick(form.TntEdit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("Blue Steel"));
    form.TntMemo1->setFocus();
    QTest::keyClick(form.TntMemo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.TntComboBox1->currentIndex(), 1);
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(!form.isWindowModified());
    QTest::keyClick(form.TntMemo1, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(form.TntMemo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form.TntEdit1->text(), QStringLiteral("New"));
    QCOMPARE(form.TntComboBox1->currentIndex(), 0);
    QVERIFY(form.isWindowModified());
}

// Load a picture, undo it, save: the file holds the skin as it was before the load.
void UndoTest::pictureLoadUndoneSavesTheSkinBefore()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    const QString before = fixture.Path(QStringLiteral("before.tws"));
    fixture.dialogs.fileAnswers = {before};
    form.Save1Click();
    const QString picture = fixture.Path(QStringLiteral("red.png"));
    QVERIFY(Filled(qRgb(255, 0, 0), 400, 100).save(picture));
    form.LoadPictureFile(picture);
    QCOMPARE(form.TntImage1->Picture().pixel(10, 10), qRgb(255, 0, 0));
    QVERIFY(form.Undo1->isEnabled());

    form.Undo1->trigger();
    QVERIFY(!form.Document->SkinChanged());
    const QString after = fixture.Path(QStringLiteral("after.tws"));
    fixture.dialogs.fileAnswers = {after};
    form.Save1Click();
    QCOMPARE(ReadFile(after), ReadFile(before));
    QVERIFY(form.Redo1->isEnabled());
}

void UndoTest::menuNamesTheStep()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QCOMPARE(form.Undo1->text(), QStringLiteral("&Undo"));
    QVERIFY(!form.Undo1->isEnabled());
    QVERIFY(!form.Redo1->isEnabled());
    form.Document->SetTransparentColor(0x00010203);
    QCOMPARE(form.Undo1->text(), QStringLiteral("&Undo Transparent Color"));
    form.Undo1->trigger();
    QCOMPARE(form.Redo1->text(), QStringLiteral("&Redo Transparent Color"));
    QCOMPARE(form.Undo1->text(), QStringLiteral("&Undo"));
}

// A field's context menu offers Undo and Redo of the one history, enabled as it allows,
// in the line fields and in the comments alike.
void UndoTest::fieldMenusFollowTheHistory()
{
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Opens the field's menu, notes "Undo Redo" each with + (enabled) or - and triggers the
    // action named `trigger`, if any, else closes it.
    const auto menuOf = [](QWidget* field, const QString& trigger = QString()) {
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                const QString text = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
                if (text != QLatin1String("Undo") && text != QLatin1String("Redo"))
                    continue;
                seen += text + (action->isEnabled() ? QStringLiteral("+ ") : QStringLiteral("- "));
                if (text == trigger)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &event);
        return seen.trimmed();
    };
    for (QWidget* field : std::initializer_list<QWidget*>{form.TntEdit1, form.TntMemo1}) {
        const QString name = field->objectName();
        fixture.form->Document->Load(*TSkinDocument::BlankSkin(), QString());
        QCOMPARE(menuOf(field), QStringLiteral("Undo- Redo-"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("ab"));
        QVERIFY2(menuOf(field) == QStringLiteral("Undo+ Redo-"), qPrintable(name));
        QVERIFY2(menuOf(field, QStringLiteral("Undo")) == QStringLiteral("Undo+ Redo-"), qPrintable(name));
        QVERIFY2(!form.Document->SkinChanged(), qPrintable(name));
        QVERIFY2(menuOf(field) == QStringLiteral("Undo- Redo+"), qPrintable(name));
        menuOf(field, QStringLiteral("Redo"));
        QVERIFY2(form.Document->SkinChanged(), qPrintable(name));
        QVERIFY2(menuOf(field) == QStringLiteral("Undo+ Redo-"), qPrintable(name));
    }
    QCOMPARE(form.TntMemo1->toPlainText(), QStringLiteral("ab"));
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
