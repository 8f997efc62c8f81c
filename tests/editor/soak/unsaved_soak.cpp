// A soak test of the user's unsaved work: RapidCheck drives the real main window through
// random sequences of its own actions (typing, colours, pictures, Undo and Redo, Save, Open,
// New, another program writing the file, and the editor killed and started again with
// Recover, Discard or Later) against a model of what the user has: the skin the window
// should show, the file as last saved or loaded, the files on disk and the copies a killed
// editor left. After every step: the window shows the model's skin; a skin that differs
// from its file is marked unsaved (title mark, the change flag, closing asks) and kept in
// the recovery copy; the undo history's clean point is the file's skin. A failing sequence
// is shrunk and printed.
//
// Run: editor_unsaved_soak [--long] [--seed N] [--sequences N]
//   bounded run: 100 sequences (about half a minute); --long or PELTWRIGHT_SOAK=long: 10,000.
//   PELTWRIGHT_SOAK_SKIP=check,check... leaves named checks out, to look past a known fault;
//   RC_PARAMS is read after the settings made here (e.g. RC_PARAMS="verbose_progress=1").
#include "editortest.h"
#include "inchild.h"
#include "watch/changedondiskbar.h"
#include "recovery/recoverycopies.h"
#include "recovery/recoverydialog.h"
#include "skinimage.h"
#include "document/skinundo.h"
#include "fields/unicodefields.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QUndoStack>
#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>
#include <sstream>
#include <vector>

namespace {

// Checks, by name, that PELTWRIGHT_SOAK_SKIP leaves out.
const std::set<std::string>& SkippedChecks()
{
    static const std::set<std::string> skipped = [] {
        std::set<std::string> names;
        for (const QString& name : qEnvironmentVariable("PELTWRIGHT_SOAK_SKIP").split(u',', Qt::SkipEmptyParts))
            names.insert(name.trimmed().toStdString());
        return names;
    }();
    return skipped;
}

void Expect(bool ok, const char* check, const QString& what)
{
    if (ok || SkippedChecks().count(check))
        return;
    RC_FAIL(std::string("[") + check + "] " + what.toStdString());
}

// Pictures

// 0: what a new skin shows, 1: the picture of the skins written here, 2 and 3: picture
// files for Load Picture.
const std::vector<QImage>& Pictures()
{
    static const std::vector<QImage> pictures = [] {
        TSkinDocument blank;
        blank.Load(*TSkinDocument::BlankSkin(), QString());
        std::vector<QImage> made{blank.Picture(), TestImage(308, 90)};
        for (int kind = 0; kind < 2; ++kind) {
            QImage image(308, 90, QImage::Format_RGB32);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 308; ++x)
                    image.setPixel(x, y, kind == 0 ? qRgb((x * 3 + y) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF)
                                                   : qRgb((x / 7) * 9 & 0xFF, 0x80, (x * y) & 0xFF));
            made.push_back(image);
        }
        return made;
    }();
    return pictures;
}

bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

QString PictureFile(int id)
{
    return QStringLiteral("p%1.png").arg(id);
}

// The model

const char* const FieldNames[] = {"SkinName", "SkinVersion", "AuthorName", "AuthorEmail", "ICQNumber", "Comments"};

struct TSkinModel
{
    int program = 1;
    std::array<QString, TSkinDocument::TextFieldCount> texts;
    int picture = 0;  // into Pictures()
    COLORREF colour = 0;

    bool operator==(const TSkinModel& other) const
    {
        return program == other.program && texts == other.texts && picture == other.picture &&
               colour == other.colour;
    }
    bool operator!=(const TSkinModel& other) const { return !(*this == other); }
};

QString Describe(const TSkinModel& skin)
{
    QStringList texts;
    for (const QString& text : skin.texts)
        texts << u'"' + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")) + u'"';
    return QStringLiteral("{program %1, texts %2, picture #%3, colour %4}")
        .arg(skin.program)
        .arg(texts.join(u' '))
        .arg(skin.picture)
        .arg(QString::fromStdString(ColorRefToText(skin.colour)));
}

// The skin as Save writes it (and a recovery copy holds it): a skin without a name is
// saved as "[no name]".
TSkinModel AsSaved(TSkinModel skin)
{
    if (skin.texts[0].isEmpty())
        skin.texts[0] = QStringLiteral("[no name]");
    return skin;
}

TSkinModel BlankModel()
{
    return {};
}

TSkinModel FileA()
{
    return {2, {"Blue Steel", "2.0", "Anna Ström", "anna@example.org", "123456", "First line\r\nSecond line"}, 1,
            0x00123456};
}

TSkinModel FileB()
{
    return {1, {"Red Brick", "0.9", "Boris", "boris@example.org", "654321", "One line"}, 2, 0x00ABCDEF};
}

// What another program writes into a skin file.
TSkinModel OtherVersion(int k)
{
    TSkinModel skin = FileA();
    skin.texts[0] = QStringLiteral("Other %1").arg(k);
    skin.colour = 0x00100042u * static_cast<COLORREF>(k + 1);
    skin.picture = k == 1 ? 3 : 1;
    return skin;
}

const char* const FileNames[] = {"a.tws", "b.tws"};

// A copy that a killed editor left: its skin, its file and that file as it last knew it.
struct TLeftCopy
{
    TSkinModel skin;
    QString file;
    TSkinModel baseline;
    TSkinModel noted;  // its file as the editor knew it when the copy was written
};

// One state of the undo history, and how the step that led to it came about.
struct TState
{
    TSkinModel skin;
    bool picture = false;    // a picture step
    bool sameValue = false;  // a change to the value held (a step or none: the editor may
                             // do either, so Undo and Redo do not cross it)
};

struct TModel
{
    std::vector<TState> history{TState{}};
    int pos = 0;
    int clean = 0;         // the saved state in the history, -1 for none
    bool touched = false;  // a change to the value held since the last Undo, Redo, Save or load
    QString file;          // "a.tws", "b.tws" or empty
    TSkinModel baseline;   // the file as last saved or loaded (a new skin: the blank one)
    std::map<QString, TSkinModel> disk{{"a.tws", FileA()}, {"b.tws", FileB()}};
    std::vector<TLeftCopy> left;  // oldest first
    // After Recover the editor knows its file as it was when the edits were made (or as it
    // is, when it holds just the recovered skin): it asks before replacing what changed
    // since, also while it was not running.
    std::optional<TSkinModel> noted;
    TSkinModel Noted() const { return noted ? *noted : AsSaved(baseline); }

    const TSkinModel& Skin() const { return history[pos].skin; }
    bool Unsaved() const { return Skin() != baseline; }

    int SameValueSteps(int upTo) const
    {
        int count = 0;
        for (int i = 1; i <= upTo && i < int(history.size()); ++i)
            count += history[i].sameValue;
        return count;
    }
    // Changed, were a change to the value held a step of its own ...
    bool ChangedWithSteps() const { return pos != clean; }
    // ... or, were it no step, a flag that Undo, Redo, Save and loads clear.
    bool ChangedWithoutSteps() const
    {
        const int cleanIndex = clean < 0 ? -1 : clean - SameValueSteps(clean);
        return pos - SameValueSteps(pos) != cleanIndex || touched;
    }
    // Whether the skin holds unsaved changes is certain when both ways agree.
    bool Certain() const { return ChangedWithSteps() == ChangedWithoutSteps(); }
    bool Changed() const { return ChangedWithSteps(); }
    // The window must say "unsaved": the skin differs from its file, or the history says so.
    bool MustBeUnsaved() const { return Unsaved() || (Certain() && Changed()); }

    void Reset(const TSkinModel& skin, const QString& fileName, const TSkinModel& base, int cleanPoint = 0)
    {
        history = {TState{skin}};
        pos = 0;
        clean = cleanPoint;
        touched = false;
        file = fileName;
        baseline = base;
        noted.reset();
    }

    void Push(const TState& state)
    {
        history.resize(pos + 1);
        if (clean > pos)
            clean = -1;
        history.push_back(state);
        ++pos;
        // At most 20 picture steps: the oldest steps go, up to and including the oldest
        // picture step.
        for (;;) {
            int pictures = 0;
            for (std::size_t i = 1; i < history.size(); ++i)
                pictures += history[i].picture;
            if (pictures <= TSkinUndo::PictureLimits().Steps)
                break;
            int k = 1;
            while (!history[k].picture)
                ++k;
            history.erase(history.begin(), history.begin() + k);
            pos -= k;
            clean = clean >= k ? clean - k : -1;
        }
    }

    void Change(const TSkinModel& skin, bool picture = false) { Push({skin, picture, false}); }
    void SameValueChange()
    {
        Push({Skin(), false, true});
        touched = true;
    }

    bool ReplaceAsked(const QString& path) const
    {
        return !file.isEmpty() && path == file && disk.at(file) != Noted();
    }
    void Saved(const QString& path)
    {
        disk[path] = AsSaved(Skin());
        file = path;
        baseline = Skin();
        clean = pos;
        touched = false;
        noted.reset();
    }
};

// The system: the real window in a folder with two skin files and two picture files.

class TSoakSut
{
public:
    TSoakSut()
    {
        QDir(TRecoveryCopies::DefaultFolder()).removeRecursively();
        const TModel initial;
        for (const auto& [name, skin] : initial.disk)
            WriteSkin(Path(name), skin);
        for (int id : {2, 3})
            if (!Pictures()[id].save(Path(PictureFile(id)), "PNG"))
                qFatal("cannot write a picture");
        Start(TRecoveryDialog::Later);
    }
    ~TSoakSut()
    {
        fixture.form.reset();
        QDir(TRecoveryCopies::DefaultFolder()).removeRecursively();
    }
    TSoakSut(const TSoakSut&) = delete;
    TSoakSut& operator=(const TSoakSut&) = delete;

    TForm1& Form() { return *fixture.form; }
    TScriptedDialogs& Dialogs() { return fixture.dialogs; }
    QString Path(const QString& name) const { return name.isEmpty() ? QString() : fixture.Path(name); }

    // The skin `skin` as a file, written as another program (or this test) writes it.
    static std::unique_ptr<twJDSkin> Record(const TSkinModel& skin)
    {
        TSkinDocument document;
        document.Load(*MakeSkin(), QString());
        document.SetProgramId(skin.program);
        for (int field = 0; field < TSkinDocument::TextFieldCount; ++field)
            document.SetText(TSkinDocument::TextField(field), skin.texts[field]);
        document.SetPicture(Pictures()[skin.picture]);
        document.SetTransparentColor(skin.colour);
        return document.Snapshot();
    }
    static void WriteSkin(const QString& path, const TSkinModel& skin) { WriteSkinFile(path, *Record(skin)); }

    // Lets the copies' timers (no delay here) fire and their writes end: no copy is then
    // older than the copy delay.
    void Settle()
    {
        // A short wait, not processEvents() alone: a timer that fell due during a write
        // fires only once the event loop runs again.
        for (int round = 0; round < 3; ++round) {
            QTest::qWait(1);
            Form().Recovery->WaitForWrites();
        }
    }

    void ClearDialogs()
    {
        TScriptedDialogs& dialogs = fixture.dialogs;
        dialogs.fileAnswers.clear();
        dialogs.fileRequests.clear();
        dialogs.colorAnswer.reset();
        dialogs.colorRequests.clear();
        dialogs.messageAnswers.clear();
        dialogs.messages.clear();
        dialogs.modalDialogs.clear();
    }

    // The editor started again (on no skin) answering the recovery offer with `choice` the
    // first time and Later after that; how many offers it made.
    int Start(int choice)
    {
        ClearDialogs();
        offers = 0;
        fixture.dialogs.modalAnswer = [this, choice](QDialog& dialog) {
            if (!qobject_cast<TRecoveryDialog*>(&dialog))
                return int(QDialog::Rejected);
            return ++offers == 1 ? choice : int(TRecoveryDialog::Later);
        };
        fixture.Start();
        Form().Recovery->SetDelays(0, 0);
        Settle();
        return offers;
    }

    TFormFixture fixture;
    int offers = 0;
};

// What the window and its document show, against the model.
QString Mismatch(const TSkinDocument& document, const TSkinModel& skin)
{
    QStringList found;
    if (document.ProgramId() != skin.program)
        found << QStringLiteral("program %1").arg(document.ProgramId());
    for (int field = 0; field < TSkinDocument::TextFieldCount; ++field)
        if (document.Text(TSkinDocument::TextField(field)) != skin.texts[field])
            found << QStringLiteral("%1 \"%2\"").arg(FieldNames[field], document.Text(TSkinDocument::TextField(field)));
    if (!SamePixels(document.Picture(), Pictures()[skin.picture])) {
        QString which = QStringLiteral("another");
        for (int id = 0; id < int(Pictures().size()); ++id)
            if (SamePixels(document.Picture(), Pictures()[id]))
                which = QStringLiteral("#%1").arg(id);
        found << QStringLiteral("picture %1").arg(which);
    }
    if (document.TransparentColor() != skin.colour)
        found << QStringLiteral("colour %1").arg(QString::fromStdString(ColorRefToText(document.TransparentColor())));
    return found.join(QStringLiteral(", "));
}

QString FileMismatch(const QString& path, const TSkinModel& skin)
{
    const std::unique_ptr<twJDSkin> read = ReadSkinFile(path);
    if (!read)
        return QStringLiteral("no readable skin");
    TSkinDocument document;
    document.Load(*read, QString());
    return Mismatch(document, skin);
}

QString WindowMismatch(TForm1& form, const TModel& model, TSoakSut& sut)
{
    const TSkinModel& skin = model.Skin();
    QStringList found;
    const QString document = Mismatch(*form.Document, skin);
    if (!document.isEmpty())
        found << QStringLiteral("document: ") + document;
    const TTntEdit* const edits[] = {form.TntEdit1, form.TntEdit2, form.TntEdit3, form.TntEdit4, form.TntEdit5};
    for (int field = 0; field < 5; ++field)
        if (edits[field]->SkinText() != skin.texts[field])
            found << QStringLiteral("field %1 \"%2\"").arg(FieldNames[field], edits[field]->SkinText());
    if (form.TntMemo1->SkinText() != skin.texts[TSkinDocument::Comments])
        found << QStringLiteral("comments field \"%1\"").arg(form.TntMemo1->SkinText());
    if (form.TntComboBox1->currentIndex() != skin.program - 1)
        found << QStringLiteral("program list at %1").arg(form.TntComboBox1->currentIndex());
    if (form.Edit1->text() != QString::fromStdString(ColorRefToText(skin.colour)))
        found << QStringLiteral("hex field %1").arg(form.Edit1->text());
    if (!SamePixels(form.TntImage1->Picture(), Pictures()[skin.picture]))
        found << QStringLiteral("picture control");
    if (form.Document->SkinFileName() != sut.Path(model.file))
        found << QStringLiteral("file \"%1\"").arg(form.Document->SkinFileName());
    return found.join(QStringLiteral("; "));
}

// The last state is in the file or in this editor's recovery copy.
void ExpectKept(const TModel& model, TSoakSut& sut)
{
    if (!model.MustBeUnsaved() || (!model.file.isEmpty() && model.disk.at(model.file) == AsSaved(model.Skin())))
        return;
    const QString copy = sut.Form().Recovery->CopyPath();
    Expect(QFile::exists(copy), "copy",
           QStringLiteral("unsaved skin %1 has no recovery copy").arg(Describe(model.Skin())));
    const QString mismatch = FileMismatch(copy, AsSaved(model.Skin()));
    Expect(mismatch.isEmpty(), "copy",
           QStringLiteral("the recovery copy is not the unsaved skin %1: %2").arg(Describe(model.Skin()), mismatch));
}

void ExpectAfterStep(const TModel& model, TSoakSut& sut)
{
    TForm1& form = sut.Form();
    const QString shown = WindowMismatch(form, model, sut);
    Expect(shown.isEmpty(), "shows",
           QStringLiteral("the window does not show %1: %2").arg(Describe(model.Skin()), shown));

    if (model.MustBeUnsaved()) {
        const QString what = model.Unsaved()
                                 ? QStringLiteral("%1 differs from its file %2").arg(Describe(model.Skin()), Describe(model.baseline))
                                 : QStringLiteral("%1 holds a change no save wrote").arg(Describe(model.Skin()));
        Expect(form.Document->SkinChanged(), "unsaved-marked", what + QStringLiteral(", but the change flag is clear"));
        if (!model.file.isEmpty())
            Expect(form.isWindowModified() && form.windowTitle().contains(QStringLiteral("[*]")), "unsaved-marked",
                   what + QStringLiteral(", but the title \"%1\" has no mark").arg(form.windowTitle()));
        sut.ClearDialogs();
        sut.Dialogs().messageAnswers = {QMessageBox::Cancel};
        bool closeAllowed = true;
        form.FormClose(closeAllowed);
        const bool asked = sut.Dialogs().messages.size() == 1;
        Expect(asked && !closeAllowed, "unsaved-marked",
               what + (asked ? QStringLiteral(", but Cancel at closing let the window close")
                             : QStringLiteral(", but closing does not ask")));
        sut.ClearDialogs();
    }

    if (form.Undo->Stack()->isClean())
        Expect(model.Skin() == model.baseline, "clean-point",
               QStringLiteral("the undo history is at its clean point showing %1, but the file as last saved or "
                              "loaded is %2")
                   .arg(Describe(model.Skin()), Describe(model.baseline)));

    ExpectKept(model, sut);
    if (!form.Document->SkinChanged())
        Expect(!QFile::exists(form.Recovery->CopyPath()), "copy-removed",
               QStringLiteral("a recovery copy is left though nothing is unsaved"));
}

// The message boxes of one step: the question before opening or a new skin, and the one
// before replacing a file another program changed.
struct TPrompts
{
    int save = 0, replace = 0;
    QStringList other;
};

TPrompts PromptsShown(TSoakSut& sut)
{
    TPrompts prompts;
    for (const TMessageRequest& message : sut.Dialogs().messages) {
        if (message.Text.startsWith(QLatin1String("Skin has been changed. Save it before")))
            ++prompts.save;
        else if (message.Text.contains(QLatin1String("was changed by another program since it was opened")))
            ++prompts.replace;
        else
            prompts.other << message.Text + QStringLiteral(" / ") + message.InformativeText;
    }
    return prompts;
}

void ExpectReplacePrompt(const TPrompts& prompts, bool expected, const QString& file)
{
    Expect(prompts.replace <= (expected ? 1 : 0), "prompts",
           QStringLiteral("Save asked to replace %1, which no other program changed").arg(file));
    Expect(prompts.replace >= (expected ? 1 : 0), "replace-asks",
           QStringLiteral("Save wrote over %1, which another program changed since the editor last read or "
                          "wrote it, without asking")
               .arg(file));
}

// Commands

using TCommand = rc::state::Command<TModel, TSoakSut>;

template <class Derived>
struct TStep : TCommand
{
    void run(const TModel& model, TSoakSut& sut) const override
    {
        const TModel next = this->nextState(model);
        sut.ClearDialogs();
        static_cast<const Derived*>(this)->Act(model, next, sut);
        sut.Settle();
        ExpectAfterStep(next, sut);
    }
};

const char* const Typings[] = {"a", "xy", "é", "Z9", " "};

struct Type : TStep<Type>
{
    int field, typing;
    explicit Type(const TModel&)
        : field(*rc::gen::inRange(0, TSkinDocument::TextFieldCount)), typing(*rc::gen::inRange(0, 5))
    {
    }
    void apply(TModel& model) const override
    {
        TSkinModel skin = model.Skin();
        skin.texts[field] += QString::fromUtf8(Typings[typing]);
        model.Change(skin);
    }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const
    {
        TForm1& form = sut.Form();
        QWidget* target = form.TntMemo1;
        if (field == TSkinDocument::Comments) {
            form.TntMemo1->moveCursor(QTextCursor::End);
        } else {
            TTntEdit* const edits[] = {form.TntEdit1, form.TntEdit2, form.TntEdit3, form.TntEdit4, form.TntEdit5};
            edits[field]->end(false);
            target = edits[field];
        }
        // QTest spells only ASCII as keys; other letters come as text with no key.
        for (const QChar letter : QString::fromUtf8(Typings[typing])) {
            if (letter.unicode() < 0x80)
                QTest::keyClick(target, char(letter.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
        form.Undo->EndTyping();
    }
    void show(std::ostream& os) const override { os << "Type \"" << Typings[typing] << "\" at the end of " << FieldNames[field]; }
};

const COLORREF Colours[] = {0x00000000, 0x00123456, 0x004080FF, 0x00ABCDEF};

// A transparent colour chosen in the colour dialog or typed into the hex field; colour -1 is
// the one the skin holds (a change all the same).
struct PickColour : TStep<PickColour>
{
    bool hexField;
    int colour;
    explicit PickColour(const TModel&) : hexField(*rc::gen::arbitrary<bool>()), colour(*rc::gen::inRange(-1, 4)) {}
    COLORREF Value(const TModel& model) const { return colour < 0 ? model.Skin().colour : Colours[colour]; }
    void apply(TModel& model) const override
    {
        const COLORREF value = Value(model);
        if (value == model.Skin().colour) {
            model.SameValueChange();
            return;
        }
        TSkinModel skin = model.Skin();
        skin.colour = value;
        model.Change(skin);
    }
    void Act(const TModel& model, const TModel&, TSoakSut& sut) const
    {
        TForm1& form = sut.Form();
        if (hexField) {
            form.Edit1->selectAll();
            QTest::keyClicks(form.Edit1, QString::fromStdString(ColorRefToText(Value(model))));
        } else {
            sut.Dialogs().colorAnswer = Value(model);
            form.TransparentColour1->trigger();
        }
    }
    void show(std::ostream& os) const override
    {
        os << "Pick colour ";
        if (colour < 0)
            os << "(the one held)";
        else
            os << ColorRefToText(Colours[colour]);
        os << (hexField ? " in the hex field" : " in the colour dialog");
    }
};

// The program list; picking the program held is a change all the same.
struct PickProgram : TStep<PickProgram>
{
    int program;
    explicit PickProgram(const TModel&) : program(*rc::gen::inRange(1, 3)) {}
    void apply(TModel& model) const override
    {
        if (program == model.Skin().program) {
            model.SameValueChange();
            return;
        }
        TSkinModel skin = model.Skin();
        skin.program = program;
        model.Change(skin);
    }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const
    {
        QComboBox* list = sut.Form().TntComboBox1;
        list->setCurrentIndex(program - 1);
        emit list->activated(program - 1);
    }
    void show(std::ostream& os) const override { os << "Pick program " << program; }
};

struct LoadPicture : TStep<LoadPicture>
{
    int picture;
    explicit LoadPicture(const TModel&) : picture(*rc::gen::inRange(2, 4)) {}
    void apply(TModel& model) const override
    {
        TSkinModel skin = model.Skin();
        skin.picture = picture;
        model.Change(skin, true);
    }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const
    {
        sut.Dialogs().fileAnswers = {sut.Path(PictureFile(picture))};
        sut.Form().Button1->click();
    }
    void show(std::ostream& os) const override { os << "Load picture " << PictureFile(picture).toStdString(); }
};

struct Undo : TStep<Undo>
{
    explicit Undo(const TModel&) {}
    void checkPreconditions(const TModel& model) const override
    {
        RC_PRE(model.pos == 0 || !model.history[model.pos].sameValue);
    }
    void apply(TModel& model) const override
    {
        if (model.pos > 0)
            --model.pos;
        model.touched = false;
    }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const { sut.Form().Undo->Undo(); }
    void show(std::ostream& os) const override { os << "Undo"; }
};

struct Redo : TStep<Redo>
{
    explicit Redo(const TModel&) {}
    void checkPreconditions(const TModel& model) const override
    {
        RC_PRE(model.pos + 1 >= int(model.history.size()) || !model.history[model.pos + 1].sameValue);
    }
    void apply(TModel& model) const override
    {
        if (model.pos + 1 < int(model.history.size()))
            ++model.pos;
        model.touched = false;
    }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const { sut.Form().Undo->Redo(); }
    void show(std::ostream& os) const override { os << "Redo"; }
};

// Save to the current file, or to `target` for a skin that has none; `replace` answers the
// question before replacing a file another program changed.
struct Save : TStep<Save>
{
    int target;
    bool replace;
    explicit Save(const TModel&) : target(*rc::gen::inRange(0, 2)), replace(*rc::gen::arbitrary<bool>()) {}
    QString Path(const TModel& model) const { return model.file.isEmpty() ? QString(FileNames[target]) : model.file; }
    void apply(TModel& model) const override
    {
        if (model.ReplaceAsked(Path(model)) && !replace)
            return;
        model.Saved(Path(model));
    }
    void Act(const TModel& model, const TModel& next, TSoakSut& sut) const
    {
        const QString path = Path(model);
        sut.Dialogs().fileAnswers = {sut.Path(path)};
        sut.Dialogs().messageAnswers = {replace ? QMessageBox::Yes : QMessageBox::No};
        sut.Form().Save1Click();
        const TPrompts prompts = PromptsShown(sut);
        Expect(prompts.other.isEmpty(), "prompts", QStringLiteral("Save showed: ") + prompts.other.join(u'|'));
        ExpectReplacePrompt(prompts, model.ReplaceAsked(path), path);
        const bool refused = model.ReplaceAsked(path) && !replace;
        if (!refused && next.file == path && next.clean == next.pos) {
            const QString mismatch = FileMismatch(sut.Path(path), AsSaved(next.Skin()));
            Expect(mismatch.isEmpty(), "saved-file",
                   QStringLiteral("%1 does not hold the saved skin %2: %3").arg(path, Describe(next.Skin()), mismatch));
        }
    }
    void show(std::ostream& os) const override
    {
        os << "Save (a skin without a file to " << FileNames[target] << "; replace a changed file: "
           << (replace ? "Yes" : "No") << ")";
    }
};

// The answer to "Save it before ...?" in Open and New. Yes and Cancel only where the
// editor must ask (Yes only with a file to save to); elsewhere No, whose outcome is the
// same whether it asks or not.
int AnswerFor(const TModel& model)
{
    const bool mustAsk = model.Certain() && model.Changed();
    return *rc::gen::inRange(0, mustAsk ? (model.file.isEmpty() ? 2 : 3) : 1);
}
const QMessageBox::StandardButton Answers[] = {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes};
const char* const AnswerNames[] = {"No", "Cancel", "Yes"};

// Asked and answered before the skin goes: false when it stays (Cancel).
bool ApplyAnswer(TModel& model, int answer)
{
    if (!(model.Certain() && model.Changed()))
        return true;
    if (Answers[answer] == QMessageBox::Cancel)
        return false;
    if (Answers[answer] == QMessageBox::Yes)
        model.Saved(model.file);
    return true;
}

void ExpectSavePrompts(const TModel& model, int answer, TSoakSut& sut)
{
    const TPrompts prompts = PromptsShown(sut);
    Expect(prompts.other.isEmpty(), "prompts", QStringLiteral("showed: ") + prompts.other.join(u'|'));
    if (model.MustBeUnsaved())
        Expect(prompts.save == 1, "unsaved-marked",
               QStringLiteral("the skin %1 holds unsaved changes, but the editor did not ask before it went")
                   .arg(Describe(model.Skin())));
    if (model.Certain() && !model.Changed())
        Expect(prompts.save == 0, "prompts", QStringLiteral("asked to save a skin with nothing unsaved"));
    if (prompts.save == 1 && Answers[answer] == QMessageBox::Yes)
        ExpectReplacePrompt(prompts, model.ReplaceAsked(model.file), model.file);
}

struct Open : TStep<Open>
{
    int file, answer;
    explicit Open(const TModel& model) : file(*rc::gen::inRange(0, 2)), answer(AnswerFor(model)) {}
    void checkPreconditions(const TModel& model) const override
    {
        const bool mustAsk = model.Certain() && model.Changed();
        RC_PRE(answer == 0 || (mustAsk && (answer == 1 || !model.file.isEmpty())));
    }
    void apply(TModel& model) const override
    {
        if (!ApplyAnswer(model, answer))
            return;
        const QString name = FileNames[file];
        model.Reset(model.disk.at(name), name, model.disk.at(name));
    }
    void Act(const TModel& model, const TModel&, TSoakSut& sut) const
    {
        sut.Dialogs().fileAnswers = {sut.Path(FileNames[file]), sut.Path(model.file)};
        sut.Dialogs().messageAnswers = {Answers[answer], QMessageBox::Yes};
        sut.Form().Load1Click();
        ExpectSavePrompts(model, answer, sut);
    }
    void show(std::ostream& os) const override
    {
        os << "Open " << FileNames[file] << " (save first? " << AnswerNames[answer] << ")";
    }
};

struct New : TStep<New>
{
    int answer;
    explicit New(const TModel& model) : answer(AnswerFor(model)) {}
    void checkPreconditions(const TModel& model) const override
    {
        const bool mustAsk = model.Certain() && model.Changed();
        RC_PRE(answer == 0 || (mustAsk && (answer == 1 || !model.file.isEmpty())));
    }
    void apply(TModel& model) const override
    {
        if (ApplyAnswer(model, answer))
            model.Reset(BlankModel(), QString(), BlankModel());
    }
    void Act(const TModel& model, const TModel&, TSoakSut& sut) const
    {
        sut.Dialogs().fileAnswers = {sut.Path(model.file)};
        sut.Dialogs().messageAnswers = {Answers[answer], QMessageBox::Yes};
        sut.Form().New1Click();
        ExpectSavePrompts(model, answer, sut);
    }
    void show(std::ostream& os) const override { os << "New (save first? " << AnswerNames[answer] << ")"; }
};

struct OtherProgramWrites : TStep<OtherProgramWrites>
{
    int file, version;
    explicit OtherProgramWrites(const TModel&) : file(*rc::gen::inRange(0, 2)), version(*rc::gen::inRange(0, 3)) {}
    void apply(TModel& model) const override { model.disk[FileNames[file]] = OtherVersion(version); }
    void Act(const TModel&, const TModel&, TSoakSut& sut) const
    {
        TSoakSut::WriteSkin(sut.Path(FileNames[file]), OtherVersion(version));
    }
    void show(std::ostream& os) const override
    {
        os << "Another program writes " << FileNames[file] << " (\"Other " << version << "\")";
    }
};

const int Choices[] = {TRecoveryDialog::Recover, TRecoveryDialog::Discard, TRecoveryDialog::Later};
const char* const ChoiceNames[] = {"Recover", "Discard", "Later"};

// The editor is killed and started again. The killed editor is a forked child that takes
// over this editor's document, writes its copy as this editor's own copies are written, and
// ends: its lock then names a process that is gone, which the next start offers. This
// editor's own copy was checked first, and goes as the window closes.
struct KillAndRestart : TCommand
{
    int choice;
    int otherWrites;  // the file another program writes while the editor is dead, or -1
    int version;
    explicit KillAndRestart(const TModel&)
        : choice(*rc::gen::inRange(0, 3)), otherWrites(*rc::gen::inRange(-2, 2)), version(*rc::gen::inRange(0, 3))
    {
        otherWrites = std::max(otherWrites, -1);
    }
    void checkPreconditions(const TModel& model) const override { RC_PRE(model.Certain()); }

    int Offers(const TModel& model) const
    {
        const std::size_t left = model.left.size() + (model.Changed() ? 1 : 0);
        if (left == 0)
            return 0;
        return Choices[choice] == TRecoveryDialog::Discard && left > 1 ? 2 : 1;
    }
    void apply(TModel& model) const override
    {
        if (model.Changed())
            model.left.push_back({AsSaved(model.Skin()), model.file, model.baseline, model.Noted()});
        if (otherWrites >= 0)
            model.disk[FileNames[otherWrites]] = OtherVersion(version);
        model.Reset(BlankModel(), QString(), BlankModel());
        if (model.left.empty())
            return;
        if (Choices[choice] == TRecoveryDialog::Recover) {
            const TLeftCopy copy = model.left.back();
            model.left.pop_back();
            // No file holds the recovered skin as it is: unsaved until it is saved.
            model.Reset(copy.skin, copy.file, copy.baseline, -1);
            if (!copy.file.isEmpty())
                model.noted = model.disk.at(copy.file) == copy.skin ? copy.skin : copy.noted;
        } else if (Choices[choice] == TRecoveryDialog::Discard) {
            model.left.pop_back();
        }
    }
    void run(const TModel& model, TSoakSut& sut) const override
    {
        const TModel next = nextState(model);
        ExpectKept(model, sut);
        TForm1& form = sut.Form();
        const QString left = InChild([&form]() -> QString {
            // Never destroyed: the child ends as a killed editor does, its copy and lock left.
            auto* killed = new TRecoveryCopies(form.Document, TRecoveryCopies::DefaultFolder());
            killed->SetFileFacts([&form] { return form.ChangedOnDiskBar->Noted(); });
            killed->WriteNow();
            return QFile::exists(killed->CopyPath()) ? QStringLiteral("copy") : QStringLiteral("none");
        },
        // A child forked from a program with threads can hang on a lock another thread held
        // at the fork: it is ended then, and the step fails instead of the run hanging.
        {[] { alarm(20); }});
        Expect(left == (model.Changed() ? QLatin1String("copy") : QLatin1String("none")), "left-copy",
               QStringLiteral("the killed editor left %1 of %2").arg(left, Describe(model.Skin())));
        sut.fixture.form.reset();
        if (otherWrites >= 0)
            TSoakSut::WriteSkin(sut.Path(FileNames[otherWrites]), OtherVersion(version));
        const int offers = sut.Start(Choices[choice]);
        Expect(offers == Offers(model), "offer",
               QStringLiteral("the next start offered %1 times, expected %2").arg(offers).arg(Offers(model)));
        const TPrompts prompts = PromptsShown(sut);
        Expect(prompts.other.isEmpty() && prompts.save == 0 && prompts.replace == 0, "prompts",
               QStringLiteral("the start showed: ") + prompts.other.join(u'|'));
        ExpectAfterStep(next, sut);
    }
    void show(std::ostream& os) const override
    {
        os << "Kill the editor, ";
        if (otherWrites >= 0)
            os << "another program writes " << FileNames[otherWrites] << " (\"Other " << version << "\"), ";
        os << "start it again, " << ChoiceNames[choice] << " in the recovery offer";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bool longRun = qEnvironmentVariable("PELTWRIGHT_SOAK") == QLatin1String("long");
    quint64 seed = 20240611;
    int sequences = -1;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--long"))
            longRun = true;
        else if (arguments[i] == QLatin1String("--seed") && i + 1 < arguments.size())
            seed = arguments[++i].toULongLong();
        else if (arguments[i] == QLatin1String("--sequences") && i + 1 < arguments.size())
            sequences = arguments[++i].toInt();
        else {
            std::cerr << "usage: editor_unsaved_soak [--long] [--seed N] [--sequences N]\n";
            return 2;
        }
    }
    if (sequences < 0)
        sequences = longRun ? 10000 : 100;
    // Fixed settings first; RC_PARAMS given by the caller comes after them and wins.
    const std::string params = "seed=" + std::to_string(seed) + " max_success=" + std::to_string(sequences) +
                               " max_size=40 " + qEnvironmentVariable("RC_PARAMS").toStdString();
    qputenv("RC_PARAMS", QByteArray::fromStdString(params));
    std::cout << "editor_unsaved_soak: " << sequences << " sequences, RC_PARAMS=\"" << params << "\"";
    if (!SkippedChecks().empty()) {
        std::cout << ", leaving out:";
        for (const std::string& name : SkippedChecks())
            std::cout << ' ' << name;
    }
    std::cout << std::endl;

    QElapsedTimer clock;
    clock.start();
    const bool passed = rc::check("unsaved work is marked, kept and recovered through every step", [] {
        TSoakSut sut;
        rc::state::check(TModel(), sut,
                         rc::state::gen::execOneOfWithArgs<Type, Type, PickColour, PickProgram, LoadPicture, Undo,
                                                           Undo, Redo, Save, Open, New, OtherProgramWrites,
                                                           KillAndRestart>());
    });
    std::cout << "editor_unsaved_soak: " << (passed ? "passed" : "FAILED") << " in " << clock.elapsed() / 1000.0
              << " s" << std::endl;
    return passed ? 0 : 1;
}
