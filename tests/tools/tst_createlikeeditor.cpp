// `peltwright-skin create` writes the very bytes that the editor's Save writes when the
// user has typed the same values and loaded the same picture.

#include "mainunit.h"
#include "document/skindocument.h"
#include "fields/unicodefields.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the window's file dialogs from a list and refuses every other question, so
// that nothing modal ever waits.
class TScriptedDialogs : public TUserDialogs
{
public:
    // The test appends a path just before the click that opens a file dialog, and each dialog
    // takes the first one off the list. A path left over would go to the next dialog, so the
    // picture's path must be queued and used before the save's.
    QStringList fileNames;
    QStringList messages;

    bool GetFileName(QWidget*, const TFileDialogRequest&, QString& path) override
    {
        if (fileNames.isEmpty())
            return false;
        path = fileNames.takeFirst();
        return true;
    }
    bool ChooseColor(QWidget*, COLORREF, COLORREF&) override { return false; }
    QMessageBox::StandardButton ShowMessage(QWidget*, const TMessageRequest& request) override
    {
        // Kept so that the test can demand an empty list after Save; the escape button answers as
        // a user who backs out.
        messages << request.Text;
        return request.EscapeButton;
    }
    int ShowModal(QDialog&) override { return 0; }
    void OpenUrl(QWidget*, const QUrl&) override {}
    void ShowInFolder(QWidget*, const QString&) override {}
};

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Key events that carry each character as their text, as a keyboard with that character
// sends them; QTest::keyClicks takes Latin-1 only.
void TypeText(QWidget* field, const QString& text)
{
    // One UTF-16 unit for each press and release. sendEvent delivers an event before it returns,
    // so the whole text is in the field when the loop ends.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}

QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The masks wrap each colour into a byte: at x = 60, y = 30 red is 300 & 0xFF = 44, green 330
    // & 0xFF = 74 and blue 90.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 5) & 0xFF, (y * 11) & 0xFF, (x + y) & 0xFF));
    return image;
}

// One value for each field, typed as a user types it.
struct Values
{
    int program = 1;  // 1 Jotter Desk, 2 Rally Desk
    QString name, version, author, email, icq;
    QStringList commentLines;
    QString transparent;  // six hex digits, or empty to leave 000000
    QString picture;      // a file in the test folder, or empty for none
};

}  // namespace

Q_DECLARE_METATYPE(Values)

class TestCreateLikeEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // One picture smaller than 308 x 90 both ways, one larger both ways and one of exactly
        // that size, so that padding, cutting and plain copying are each compared.
        QVERIFY(Pattern(10, 5).save(dir_.filePath("small.bmp"), "BMP"));
        QVERIFY(Pattern(400, 200).save(dir_.filePath("large.bmp"), "BMP"));
        QVERIFY(Pattern(308, 90).save(dir_.filePath("exact.bmp"), "BMP"));
        QVERIFY(dir_.filePath("startup") != QString() && QDir(dir_.path()).mkpath("startup"));
    }

    void sameBytes_data()
    {
        QTest::addColumn<Values>("values");

        Values nothing;
        QTest::newRow("nothing typed, no picture") << nothing;

        Values all;
        all.program = 2;
        all.name = "Night";
        all.version = "1.0 beta";
        all.author = QString::fromUtf8("Zoë Ångström");
        all.email = "zoe@example.org";
        all.icq = "123-456-789";
        all.commentLines = {"first line", QString::fromUtf8("second — with ünïcode"), "",
                            "after an empty line"};
        all.transparent = "00ff80";
        all.picture = "exact.bmp";
        QTest::newRow("every field, a 308 x 90 picture") << all;

        Values small = all;
        small.name.clear();
        small.picture = "small.bmp";
        QTest::newRow("empty name, a smaller picture") << small;

        Values large = all;
        large.commentLines = {"one line only"};
        large.picture = "large.bmp";
        large.transparent = "FFFFFF";
        QTest::newRow("a larger picture") << large;

        Values blanks;
        // Three blanks are not an empty string, so the name still goes to the tool as --name. The
        // two empty comment lines join to a single line break, typed as one press of Return.
        blanks.name = "   ";
        blanks.commentLines = {"", ""};
        QTest::newRow("a name of blanks, comments of line breaks only") << blanks;
    }

    void sameBytes()
    {
        QFETCH(Values, values);
        const QString saved = dir_.filePath("editor.tws");
        const QString created = dir_.filePath("tool.tws");
        // All rows share these two names, so the files of the row before are removed; otherwise a
        // save that wrote nothing could be compared with old bytes.
        QFile::remove(saved);
        QFile::remove(created);

        TScriptedDialogs dialogs;
        TForm1 form(dialogs);
        form.SetProgramFolder(dir_.filePath("startup"));  // no start-up skin there
        form.FormCreate();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Chosen as a user chooses, which is what the window takes.
        form.TntComboBox1->setCurrentIndex(values.program - 1);
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the
        // signal is sent by hand. The index counts from 0, the program from 1.
        emit form.TntComboBox1->activated(values.program - 1);
        const auto type = [](QWidget* field, const QString& text) {
            field->setFocus();
            TypeText(field, text);
        };
        type(form.TntEdit1, values.name);
        type(form.TntEdit2, values.version);
        type(form.TntEdit3, values.author);
        type(form.TntEdit4, values.email);
        type(form.TntEdit5, values.icq);
        form.TntMemo1->setFocus();
        for (qsizetype i = 0; i < values.commentLines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(form.TntMemo1, Qt::Key_Return);
            TypeText(form.TntMemo1, values.commentLines[i]);
        }
        if (!values.transparent.isEmpty()) {
            // Cleared first, so that the field ends up with the six typed digits and nothing it
            // held before.
            form.Edit1->clear();
            type(form.Edit1, values.transparent);
        }
        if (!values.picture.isEmpty()) {
            dialogs.fileNames << dir_.filePath(values.picture);
            form.Button1Click();
        }
        dialogs.fileNames << saved;
        form.Save1Click();
        QCOMPARE(dialogs.messages, QStringList());
        QVERIFY(!form.Document->SkinChanged());

        QStringList arguments{"create", created, "--program", QString::number(values.program)};
        // An empty value is left out and not passed as an empty argument, so the rows with
        // untouched fields compare the tool's defaults with the editor's.
        const auto option = [&](const char* name, const QString& value) {
            if (!value.isEmpty())
                arguments << QString::fromLatin1(name) << value;
        };
        option("--name", values.name);
        option("--version", values.version);
        option("--author", values.author);
        option("--email", values.email);
        option("--icq", values.icq);
        // The lines go over with bare line feeds, while the editor got presses of Return; equal
        // bytes need both to be stored alike.
        option("--comments", values.commentLines.join('\n'));
        option("--transparent", values.transparent);
        if (!values.picture.isEmpty())
            option("--picture", dir_.filePath(values.picture));
        QProcess tool;
        tool.start(QStringLiteral(PELTWRIGHT_SKIN_TOOL), arguments);
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

        const QByteArray editorBytes = ReadBytes(saved);
        // ReadBytes gives an empty array for a file it cannot open, so two missing files would
        // compare equal without this check.
        QVERIFY(!editorBytes.isEmpty());
        QCOMPARE(ReadBytes(created), editorBytes);
    }
};

// QTEST_MAIN starts a QApplication, which the window under test needs.
QTEST_MAIN(TestCreateLikeEditor)
#include "tst_createlikeeditor.moc"
