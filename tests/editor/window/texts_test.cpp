// The texts and the program list: the change flag, the typing limits, exact round trips
// between the skin and the controls, and the comments' line breaks.
#include "document/skinundo.h"
#include "editortest.h"
#include "skinimage.h"
#include "fields/unicodefields.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <cmath>
#include <functional>

using TFormAction = std::function<void(TForm1&, TScriptedDialogs&)>;
// The macro lets a std::function travel inside a QVariant, which QTest::addColumn and QFETCH need
// to hand an action from a data row to its test.
Q_DECLARE_METATYPE(TFormAction)

namespace {

// The data rows name a control by its place in this array: 0 to 4 are the line fields of the skin,
// 5 the comments, 6 the hex field. The index is not checked, so a new row must stay within 0 to 6,
// and the order must match the arrays of skin fields in longerTextFromFileIsKept.
QWidget* TextControl(TForm1& form, int index)
{
    QWidget* controls[] = {form.TntEdit1, form.TntEdit2, form.TntEdit3, form.TntEdit4,
                           form.TntEdit5, form.TntMemo1, form.Edit1};
    return controls[index];
}

QString ControlText(QWidget* control)
{
    // The comments are read through SkinText because a plain text document gives its line breaks
    // back all as "\n". Whatever is not a TTntMemo is cast unchecked, so it has to be a QLineEdit.
    if (auto* memo = qobject_cast<TTntMemo*>(control))
        return memo->SkinText();
    return static_cast<QLineEdit*>(control)->text();
}

void SetControlText(QWidget* control, const QString& text)
{
    // The more special types are tried first: a TTntEdit is a QLineEdit as well, and in the last
    // branch its text would go in by setText instead of SetSkinText.
    if (auto* memo = qobject_cast<TTntMemo*>(control))
        memo->SetSkinText(text);
    else if (auto* edit = qobject_cast<TTntEdit*>(control))
        edit->SetSkinText(text);
    else
        static_cast<QLineEdit*>(control)->setText(text);
}

// Puts the cursor at the end, as a user clicking after the text would.
void MoveToEnd(QWidget* control)
{
    if (auto* memo = qobject_cast<TTntMemo*>(control))
        memo->moveCursor(QTextCursor::End);
    else
        static_cast<QLineEdit*>(control)->end(false);
}

void Paste(QWidget* control, const QString& text)
{
    // This replaces the contents of the system clipboard, which the tests share. The text goes in
    // at the cursor, so a caller that cares about the place moves the cursor first.
    QGuiApplication::clipboard()->setText(text);
    if (auto* memo = qobject_cast<TTntMemo*>(control))
        memo->paste();
    else
        static_cast<QLineEdit*>(control)->paste();
}

// The number of characters the comments field's document holds when its text area first
// paints.
class TFirstPaint : public QObject
{
public:
    // The filter sits on the viewport because a scroll area gets its paint events there and not on
    // the field itself. It has to be installed before the window is shown, or the first paint is
    // missed.
    explicit TFirstPaint(TTntMemo* memo) : memo_(memo) { memo->viewport()->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // An event filter runs before the widget handles the event, so the count is what the
        // document holds as painting begins. Later paints leave it alone, since the number is no
        // longer negative.
        if (event->type() == QEvent::Paint && characters < 0)
            characters = memo_->document()->characterCount();
        // Returning false passes the event on, so the field still paints.
        return false;
    }

    // Stays at -1 until the first paint. A document counts at least one character even when empty,
    // so a real count cannot be mistaken for it.
    int characters = -1;

private:
    TTntMemo* memo_;
};

// Where a paragraph of the comments field stands in its text area.
struct TMemoGeometry : TTntMemo {
    // Both functions are protected in QPlainTextEdit. Naming them through this derived struct
    // makes them accessible, and the member pointers can then be applied to an ordinary TTntMemo;
    // no TMemoGeometry object is ever created.
    static qreal Top(TTntMemo* memo, const QTextBlock& block)
    {
        // The block's rectangle is moved by the content offset, which makes the result a height in
        // viewport coordinates, comparable with the viewport's height.
        return (memo->*&TMemoGeometry::blockBoundingGeometry)(block)
            .translated((memo->*&TMemoGeometry::contentOffset)())
            .top();
    }
};

// The lines the comments field shows, as wrapped. Each must end within the text area.
QStringList VisibleLines(TTntMemo* memo)
{
    QStringList lines;
    const int width = memo->viewport()->width();
    const int height = memo->viewport()->height();
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const qreal top = TMemoGeometry::Top(memo, block);
        // Paragraphs follow each other downwards, so the first one starting at or below the lower
        // edge ends the search.
        if (top >= height)
            break;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Leaves only the inner loop; the next paragraph starts lower still and ends the outer
            // one.
            if (top + line.y() >= height)
                break;
            // A line too wide replaces the whole result by one message with both widths. The
            // callers expect more than one line, so their checks fail and the message can be seen.
            if (line.naturalTextWidth() > width)
                return {QStringLiteral("a line of %1 px in %2").arg(line.naturalTextWidth()).arg(width)};
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

bool MemoHoldsBeginning(TForm1& form)
{
    // The document's own count is used because SkinText returns the whole text even while only the
    // beginning is laid out. The bound of 10,000 works for comments well above it: the shortest
    // long text here has 100,004 characters.
    return form.TntMemo1->document()->characterCount() < 10000;
}

}  // namespace

// Each test builds its own TFormFixture, so no form or skin passes from one to the next. Qt Test
// runs a slot once for each row of the slot with the same name and "_data".
class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void changeFlag_data();
    void changeFlag();
    void typingLimit_data();
    void typingLimit();
    void longerTextFromFileIsKept_data();
    void longerTextFromFileIsKept();
    void textsRoundTripExactly_data();
    void textsRoundTripExactly();
    void commentsLineBreaks_data();
    void commentsLineBreaks();
    void emptyNameIsSavedAsNoName();
    void hugeTextsWithoutBlanksShowQuickly();
    void veryLongCommentsOpenUnchanged_data();
    void veryLongCommentsOpenUnchanged();
    void veryLongCommentsFillATallField();
    void veryLongCommentsFillWhenReached_data();
    void veryLongCommentsFillWhenReached();
};

void TextsTest::changeFlag_data()
{
    QTest::addColumn<TFormAction>("action");
    QTest::addColumn<bool>("changed");
    // The index is captured by copy because the action runs in changeFlag, after this function has
    // returned.
    const auto typeInto = [](int index) {
        return TFormAction([index](TForm1& form, TScriptedDialogs&) {
            MoveToEnd(TextControl(form, index));
            QTest::keyClicks(TextControl(form, index), QStringLiteral("x"));
        });
    };
    QTest::newRow("typing into the skin name") << typeInto(0) << true;
    QTest::newRow("typing into the version") << typeInto(1) << true;
    QTest::newRow("typing into the author") << typeInto(2) << true;
    QTest::newRow("typing into the e-mail") << typeInto(3) << true;
    QTest::newRow("typing into the ICQ number") << typeInto(4) << true;
    QTest::newRow("typing into the comments") << typeInto(5) << true;
    // The row needs a skin whose name is not empty, or Backspace would remove nothing and the flag
    // would rightly stay clear.
    QTest::newRow("deleting from the skin name") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        MoveToEnd(form.TntEdit1);
        QTest::keyClick(form.TntEdit1, Qt::Key_Backspace);
    }) << true;
    QTest::newRow("pasting into the comments") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        Paste(form.TntMemo1, QStringLiteral("pasted"));
    }) << true;
    // A real key press, so the combo box treats the choice as the user's. It moves the selection
    // only if an entry stands above the current one.
    QTest::newRow("the user picks a program") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        QTest::keyClick(form.TntComboBox1, Qt::Key_Up);
    }) << true;
    // The counterpart of the row before: selecting by code must not count as an edit, although the
    // current index may change.
    QTest::newRow("the program selects a program")
        << TFormAction([](TForm1& form, TScriptedDialogs&) { form.TntComboBox1->setCurrentIndex(0); })
        << false;
    // Unlike the program list, a text set by code does count once it differs from the skin's.
    QTest::newRow("the program sets a different text") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        form.TntEdit3->SetSkinText(QStringLiteral("someone else"));
    }) << true;
    // ShowSkin writes the skin's texts into the controls again, so writing alone must not raise
    // the flag.
    QTest::newRow("the program sets the same texts")
        << TFormAction([](TForm1& form, TScriptedDialogs&) { form.ShowSkin(); }) << false;
    QTest::newRow("gathering the skin")
        << TFormAction([](TForm1& form, TScriptedDialogs&) { form.GatherSkin(); }) << false;
}

void TextsTest::changeFlag()
{
    QFETCH(TFormAction, action);
    QFETCH(bool, changed);
    TFormFixture fixture;
    auto skin = MakeSkin();
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    // Without this check the rows that expect a change would also pass if loading the skin had
    // already raised the flag.
    QVERIFY(!form.Document->SkinChanged());

    action(form, fixture.dialogs);
    QCOMPARE(form.Document->SkinChanged(), changed);
}

// Limits are in UTF-16 code units, as QString counts them.
void TextsTest::typingLimit_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("limit");
    QTest::newRow("skin name") << 0 << 256;
    QTest::newRow("version") << 1 << 256;
    QTest::newRow("author") << 2 << 256;
    QTest::newRow("e-mail") << 3 << 256;
    QTest::newRow("ICQ number") << 4 << 256;
    QTest::newRow("comments") << 5 << 450;
    QTest::newRow("hex field") << 6 << 6;
}

// Typing and pasting stop at the limit; a pasted surrogate pair that would cross it is
// left out whole; in the comments a line break counts two.
void TextsTest::typingLimit()
{
    QFETCH(int, control);
    QFETCH(int, limit);
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    QWidget* field = TextControl(form, control);
    // No filler text may read as a colour in the hex field.
    const QString almostFull(limit - 1, QLatin1Char('z'));

    // One place is left, so of "bc" only the "b" fits: with a limit of 256, 255 letters and "b"
    // make 256, and "c" is refused.
    SetControlText(field, almostFull);
    MoveToEnd(field);
    QTest::keyClicks(field, QStringLiteral("bc"));
    QCOMPARE(ControlText(field), almostFull + QLatin1Char('b'));

    SetControlText(field, almostFull);
    MoveToEnd(field);
    // The pair takes two code units, and 255 + 2 would be 257. The "d" would fit on its own but is
    // dropped too: pasted text is cut at the first character that does not fit, not picked over
    // for shorter ones.
    Paste(field, QStringLiteral("\U0001D11Ed"));
    QCOMPARE(ControlText(field), almostFull);

    // With two places left the pair fits exactly, 254 + 2 = 256, and the "xyz" after it is cut
    // off.
    SetControlText(field, QString(limit - 2, QLatin1Char('z')));
    MoveToEnd(field);
    Paste(field, QStringLiteral("\U0001D11Exyz"));
    QCOMPARE(ControlText(field).size(), limit);
    QVERIFY(ControlText(field).endsWith(QStringLiteral("\U0001D11E")));

    if (control == 5) {
        // A break is saved as CR LF and so needs two places: 449 + 2 would be 451, over 450, and
        // Enter does nothing. From 448 it reaches exactly 450.
        SetControlText(field, almostFull);
        MoveToEnd(field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ControlText(field), almostFull);
        SetControlText(field, QString(limit - 2, QLatin1Char('z')));
        MoveToEnd(field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ControlText(field), QString(limit - 2, QLatin1Char('z')) + QStringLiteral("\r\n"));
    }
}

void TextsTest::longerTextFromFileIsKept_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("length");
    QTest::newRow("skin name of 300") << 0 << 300;
    // A QLineEdit takes at most 32,767 characters unless told otherwise, so 40,000 shows that this
    // maximum does not cut the text either.
    QTest::newRow("ICQ number beyond the line field's own maximum") << 4 << 40000;
    QTest::newRow("comments of 500") << 5 << 500;
    QTest::newRow("comments of 20,000, laid out once shown or edited") << 5 << 20000;
}

// A text longer than the limit is shown and saved whole; the user can shorten it but
// not lengthen it while it stays above the limit.
void TextsTest::longerTextFromFileIsKept()
{
    QFETCH(int, control);
    QFETCH(int, length);
    TFormFixture fixture;
    auto skin = MakeSkin();
    const std::u16string text(static_cast<std::size_t>(length), u'w');
    // The same order as in TextControl, without the hex field; the rows of this test must
    // therefore stay within 0 to 5.
    std::u16string* fields[] = {&skin->SkinName,    &skin->SkinVersion, &skin->AuthorName,
                                &skin->AuthorEmail, &skin->ICQNumber,   &skin->Comments};
    *fields[control] = text;
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    QWidget* field = TextControl(form, control);

    QCOMPARE(ControlText(field).size(), length);
    form.GatherSkin();
    // Gathering must leave the test's own skin as it was; the record the form gathered into is
    // compared separately below.
    QVERIFY(*fields[control] == text);
    std::u16string* gathered[] = {&form.SkinRecord->SkinName,   &form.SkinRecord->SkinVersion,
                                  &form.SkinRecord->AuthorName, &form.SkinRecord->AuthorEmail,
                                  &form.SkinRecord->ICQNumber,  &form.SkinRecord->Comments};
    QVERIFY(*gathered[control] == text);

    // Edited as a user does, in the window on the screen.
    form.show();
    // The typed "x" is refused, since the text is above the limit and would grow.
    MoveToEnd(field);
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(ControlText(field).size(), length);
    // Shortening works, but the place it frees cannot be used again while the text is above the
    // limit: 300 becomes 299, and the "x" that would restore 300 is refused.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(ControlText(field).size(), length - 1);
    // A replacement of the same length is no lengthening.
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left has selected the last letter, so "y" takes its place and the length stays at
    // length - 1: for 300, that is 298 "w" and one "y".
    QTest::keyClicks(field, QStringLiteral("y"));
    QCOMPARE(ControlText(field), QString(length - 2, QLatin1Char('w')) + QLatin1Char('y'));
    // With everything selected, "x" replaces the whole text and brings it under the limit, after
    // which "y" is accepted as in any short text.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("xy"));
    QCOMPARE(ControlText(field), QStringLiteral("xy"));
}

void TextsTest::textsRoundTripExactly_data()
{
    QTest::addColumn<QString>("text");
    // The zero is joined in as a QChar; code that treats the text as zero-terminated would lose
    // the "b".
    QTest::newRow("zero code unit inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // A surrogate without its partner is not valid UTF-16, so a detour through UTF-8 would replace
    // it.
    QTest::newRow("lone high surrogate")
        << QString(QStringLiteral("x") + QChar(0xD834) + QStringLiteral("y"));
    QTest::newRow("lone low surrogate at the end") << QString(QStringLiteral("x") + QChar(0xDD1E));
    QTest::newRow("line breaks of every kind") << QStringLiteral("a\r\nb\nc\rd");
    // QTextDocument's plain text turns a no-break space into a blank and both separators into
    // "\n", so the comments cannot simply be read from it.
    QTest::newRow("no-break space and line separator") << QStringLiteral("a\u00A0b\u2028c\u2029");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    // Qt's text documents use U+FDD0 and U+FDD1 internally as frame marks, which makes them easy
    // to lose in the comments.
    QTest::newRow("non-characters") << QStringLiteral("\uFFFF\uFFFE\uFDD0\uFDD1");
}

// Whatever a skin holds comes back from the controls unchanged.
void TextsTest::textsRoundTripExactly()
{
    QFETCH(QString, text);
    TFormFixture fixture;
    auto skin = MakeSkin();
    const std::u16string units = SkinTextFromQString(text);
    // All six fields get the same text, so each row tests the line fields and the comments
    // together.
    for (std::u16string* field : {&skin->SkinName, &skin->SkinVersion, &skin->AuthorName, &skin->AuthorEmail,
                                  &skin->ICQNumber, &skin->Comments})
        *field = units;
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    form.GatherSkin();
    const twJDSkin& gathered = *form.SkinRecord;
    for (const std::u16string* field : {&gathered.SkinName, &gathered.SkinVersion, &gathered.AuthorName,
                                        &gathered.AuthorEmail, &gathered.ICQNumber, &gathered.Comments})
        QCOMPARE(QStringFromSkinText(*field), text);
    // Showing and gathering odd characters must not look like an edit.
    QVERIFY(!form.Document->SkinChanged());
}

void TextsTest::commentsLineBreaks_data()
{
    QTest::addColumn<QString>("fromFile");
    // From the end of the text: "|" stands for Enter, "^" for Shift+Enter, "<" for the left
    // arrow, "~" for Backspace.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("kept as read while untouched")
        << QStringLiteral("a\nb\rc\r\nd") << QString() << QStringLiteral("a\nb\rc\r\nd");
    QTest::newRow("typed Enter is CR LF")
        << QString() << QStringLiteral("one|two") << QStringLiteral("one\r\ntwo");
    // QPlainTextEdit would insert a line separator, U+2028, for Shift+Enter; it has to be saved as
    // a CR LF like plain Enter.
    QTest::newRow("typed Shift+Enter is CR LF")
        << QString() << QStringLiteral("one^two") << QStringLiteral("one\r\ntwo");
    QTest::newRow("an edit keeps the breaks it did not touch")
        << QStringLiteral("a\nb\rc\u2028d\u2029e") << QStringLiteral("|f")
        << QStringLiteral("a\nb\rc\u2028d\u2029e\r\nf");
    // Four steps left from the end of "ab\ncd" lead between "a" and "b". The new break goes in
    // there, and the "\n" stays in front of "cd".
    QTest::newRow("Enter inside a line keeps the line's own break after it")
        << QStringLiteral("ab\ncd") << QStringLiteral("<<<<|") << QStringLiteral("a\r\nb\ncd");
    // Three steps left lead to the end of "ab", in front of the "\r". The typed break belongs to
    // "ab", and the old "\r" now follows the new line "x".
    QTest::newRow("Enter at a line's end puts the new break first")
        << QStringLiteral("ab\rcd") << QStringLiteral("<<<|x") << QStringLiteral("ab\r\nx\rcd");
    // The cursor stands before "b", so Backspace removes the "\r". The joined line "ab" ends with
    // the "\n" that followed "b".
    QTest::newRow("joining two lines keeps the later line's break")
        << QStringLiteral("a\rb\nc") << QStringLiteral("<<<~") << QStringLiteral("ab\nc");
    // The last line has no break of its own, so only the "\n" in front of "c" goes and the "\r"
    // further up is untouched.
    QTest::newRow("joining the last line drops the break between")
        << QStringLiteral("a\rb\nc") << QStringLiteral("<~") << QStringLiteral("a\rbc");
    QTest::newRow("Enter then Backspace gives the line back")
        << QStringLiteral("ab\ncd") << QStringLiteral("<<<<|~") << QStringLiteral("ab\ncd");
}

void TextsTest::commentsLineBreaks()
{
    QFETCH(QString, fromFile);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->Comments = SkinTextFromQString(fromFile);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();

    form.TntMemo1->moveCursor(QTextCursor::End);
    // Each character is sent as its own key event, so breaks and deletions pass through the
    // field's key handling as they do for a user.
    for (QChar c : typed) {
        if (c == u'|')
            QTest::keyClick(form.TntMemo1, Qt::Key_Return);
        else if (c == u'^')
            QTest::keyClick(form.TntMemo1, Qt::Key_Return, Qt::ShiftModifier);
        else if (c == u'<')
            QTest::keyClick(form.TntMemo1, Qt::Key_Left);
        else if (c == u'~')
            QTest::keyClick(form.TntMemo1, Qt::Key_Backspace);
        else
            QTest::keyClicks(form.TntMemo1, QString(c));
    }
    form.GatherSkin();
    QCOMPARE(QStringFromSkinText(form.SkinRecord->Comments), saved);
}

void TextsTest::emptyNameIsSavedAsNoName()
{
    // No startup skin is put in place, so the form starts with an empty name field.
    TFormFixture fixture;
    TForm1& form = fixture.Start();
    form.GatherSkin();
    QCOMPARE(QStringFromSkinText(form.SkinRecord->SkinName), QStringLiteral("[no name]"));
    // The substitute name goes into the gathered record only; the field on the window stays empty.
    QVERIFY(form.TntEdit1->text().isEmpty());

    // A single blank counts as a name: the text is not trimmed before it is tested for being
    // empty.
    form.TntEdit1->SetSkinText(QStringLiteral(" "));
    form.GatherSkin();
    QCOMPARE(QStringFromSkinText(form.SkinRecord->SkinName), QStringLiteral(" "));
}

// A crafted skin may hold texts of millions of characters without a blank; the window
// must still come up (laid out naively, these would take hours).
void TextsTest::hugeTextsWithoutBlanksShowQuickly()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->Comments.assign(2000000, u'w');
    skin->SkinName.assign(2000000, u'n');
    fixture.PutStartupSkin(*skin);
    // Started before the form, so the bound covers loading, showing and the jump to the end.
    QElapsedTimer timer;
    timer.start();
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Going to the end and scrolling there needs the layout of the whole text, not only of the
    // lines first shown.
    form.TntMemo1->moveCursor(QTextCursor::End);
    form.TntMemo1->ensureCursorVisible();
    QCoreApplication::processEvents();
    QCOMPARE(form.TntMemo1->SkinText().size(), 2000000);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
}

void TextsTest::veryLongCommentsOpenUnchanged_data()
{
    QTest::addColumn<QString>("comments");
    QTest::newRow("one line of 2,000,000") << QString(2000000, QLatin1Char('w'));
    QString breaks;
    // Each round adds 14 code units with five breaks of different kinds, 280,000 units in all.
    for (int i = 0; i < 20000; ++i)
        breaks += QStringLiteral("ab\r\ncd\nef\rg\u2028h\u2029");
    QTest::newRow("line breaks of every kind") << breaks;
    QString words;
    while (words.size() < 300000)
        words += QStringLiteral("lorem ipsum dolor sit amet ");
    // Wrapped anywhere, as any text this long: the beginning alone would wrap at blanks.
    QTest::newRow("words with blanks") << words;
    // The zero lies far beyond the part shown at first, so it enters the document only when the
    // rest is filled in.
    QTest::newRow("a zero code unit past the beginning")
        << QString(100000, u'w') + QChar(0) + QStringLiteral("end");
}

// A skin whose comments run to hundreds of thousands of characters opens with its first
// lines shown, without laying out the rest first; the skin stays unchanged, and the
// field wraps, edits and saves as for any text once the user reaches into it.
void TextsTest::veryLongCommentsOpenUnchanged()
{
    QFETCH(QString, comments);
    TFormFixture fixture;
    auto skin = MakeSkin();
    skin->Comments = SkinTextFromQString(comments);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    TTntMemo* memo = form.TntMemo1;
    TFirstPaint firstPaint(memo);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // An exposed window need not have painted yet, so the test waits for the filter to record a
    // count.
    QTRY_VERIFY(firstPaint.characters >= 0);
    QVERIFY2(firstPaint.characters < 10000, qPrintable(QString::number(firstPaint.characters)));

    const QStringList shown = VisibleLines(memo);
    QVERIFY2(shown.size() > 1 && shown.size() < memo->document()->characterCount() / 2, qPrintable(shown.join(u'|')));
    // The document holds only the beginning here, yet SkinText must return the whole text; saving
    // below depends on the same.
    QCOMPARE(memo->SkinText(), comments);
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(!form.Undo->CanUndo());
    const QString path = fixture.Path(QStringLiteral("long.tws"));
    fixture.dialogs.fileAnswers = {path, path};
    form.Save1Click();
    QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->Comments), comments);

    // Set up before the click, so that a textChanged signal caused by filling in the rest would be
    // counted. There must be none, as the text has not changed for the user.
    QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!MemoHoldsBeginning(form));
    // The beginning must wrap just as the whole text does, or the lines would jump under the
    // user's click.
    QCOMPARE(VisibleLines(memo), shown);
    QCOMPARE(memo->SkinText(), comments);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(!form.Undo->CanUndo());

    // Over the typing limit: no lengthening, but shortening.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("x"));
    QCOMPARE(memo->SkinText(), comments);
    QVERIFY(!form.Document->SkinChanged());
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home has put the cursor at the start, so Delete removes the first character, which is
    // what mid(1) leaves out.
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->SkinText(), comments.mid(1));
    QVERIFY(form.Document->SkinChanged());

    // Set back by the program into the field on the screen, which keeps the focus: again
    // its beginning only, until a key or a click.
    QVERIFY(memo->hasFocus());
    // Drops the signals of the deletion, so the counts below belong to Undo and Redo alone.
    changes.clear();
    form.Undo->Undo();
    QCOMPARE(changes.count(), 1);
    QVERIFY(MemoHoldsBeginning(form));
    QCOMPARE(memo->SkinText(), comments);
    QVERIFY(!form.Document->SkinChanged());
    // The key must fill in the rest before it moves the cursor; the other way round the cursor
    // would stop at the end of the beginning.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(!MemoHoldsBeginning(form));
    QVERIFY(memo->textCursor().atEnd());
    QCOMPARE(memo->SkinText(), comments);

    form.Undo->Redo();
    QVERIFY(MemoHoldsBeginning(form));
    QCOMPARE(memo->SkinText(), comments.mid(1));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!MemoHoldsBeginning(form));
    QCOMPARE(memo->SkinText(), comments.mid(1));
    // One signal for Undo and one for Redo; the key and the click that filled the field added
    // none.
    QCOMPARE(changes.count(), 2);
    QVERIFY(form.Document->SkinChanged());

    form.Save1Click();
    QCOMPARE(QStringFromSkinText(ReadSkinFile(path)->Comments), comments.mid(1));
    QVERIFY(!form.Document->SkinChanged());
}

void TextsTest::veryLongCommentsFillWhenReached_data()
{
    QTest::addColumn<TFormAction>("reach");
    // Focus moved by code with the reason Tab gives. A focus event comes only if the field does
    // not have the focus already.
    QTest::newRow("Tab") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        form.TntMemo1->setFocus(Qt::TabFocusReason);
    });
    QTest::newRow("wheel") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        QWidget* area = form.TntMemo1->viewport();
        // An angle of 120 is one notch of an ordinary wheel, negative for scrolling down. The
        // event goes straight to the viewport and is handled before sendEvent returns.
        QWheelEvent wheel(QPointF(5, 5), area->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area, &wheel);
    });
    QTest::newRow("right click") << TFormAction([](TForm1& form, TScriptedDialogs&) {
        QWidget* area = form.TntMemo1->viewport();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
        // The menu itself would wait for a choice.
        QTimer::singleShot(0, [] {
            // Runs in the event loop of the open menu. The timer has to be started before the
            // event is sent, because sendEvent does not return until the menu is closed.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QCoreApplication::sendEvent(area, &menu);
    });
}

// Each way of reaching into the field puts the whole text in, the skin unchanged.
void TextsTest::veryLongCommentsFillWhenReached()
{
    QFETCH(TFormAction, reach);
    TFormFixture fixture;
    auto skin = MakeSkin();
    const QString comments(300000, QLatin1Char('w'));
    skin->Comments = SkinTextFromQString(comments);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // If the field were full already, the check after the action would prove nothing.
    QVERIFY(MemoHoldsBeginning(form));

    reach(form, fixture.dialogs);
    QVERIFY(!MemoHoldsBeginning(form));
    QCOMPARE(form.TntMemo1->SkinText(), comments);
    QVERIFY(!form.Document->SkinChanged());
    QVERIFY(!form.Undo->CanUndo());
}

// A field grown so tall that the beginning's last line, which the cut shortens, comes into
// sight shows the whole text.
void TextsTest::veryLongCommentsFillATallField()
{
    TFormFixture fixture;
    auto skin = MakeSkin();
    const QString comments(2000000, QLatin1Char('w'));
    skin->Comments = SkinTextFromQString(comments);
    fixture.PutStartupSkin(*skin);
    TForm1& form = fixture.Start();
    TTntMemo* memo = form.TntMemo1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(MemoHoldsBeginning(form));

    // The text is one paragraph, so the last block holds the whole beginning and its last wrapped
    // line is the one cut short.
    const QTextBlock last = memo->document()->lastBlock();
    const QTextLayout* layout = last.layout();
    QVERIFY(layout->lineCount() > 1);
    const qreal lastLineTop = TMemoGeometry::Top(memo, last) + layout->lineAt(layout->lineCount() - 1).y();
    // resize sets the outer size, so the height taken up outside the viewport is added to the
    // height wanted for the viewport.
    const int frame = memo->height() - memo->viewport()->height();
    // The viewport ends just above the cut line. If that line starts at 700.4, the height is 700
    // and the rows 0 to 699 show; one pixel more, in the next step, brings row 700 and the line
    // into sight.
    memo->resize(memo->width(), int(std::floor(lastLineTop)) + frame);
    // repaint paints at once, so the check after it need not wait for the event loop.
    memo->viewport()->repaint();
    QVERIFY(MemoHoldsBeginning(form));

    memo->resize(memo->width(), int(std::floor(lastLineTop)) + 1 + frame);
    memo->viewport()->repaint();
    QVERIFY(!MemoHoldsBeginning(form));
    const QStringList shown = VisibleLines(memo);
    QVERIFY(shown.size() > 100);
    // All letters are the same, so full lines are equal. A last line still shortened by the cut
    // would differ from the first.
    QCOMPARE(shown.last(), shown.first());
    QCOMPARE(memo->SkinText(), comments);
    QVERIFY(!form.Document->SkinChanged());
}

// QTEST_MAIN creates the QApplication that the widgets need. The class is declared in a source
// file, so its moc output has to be included here.
QTEST_MAIN(TextsTest)
#include "texts_test.moc"
