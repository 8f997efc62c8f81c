// The help window: one page that comes with the program, about the keys, the transparent
// colour, what a skin can hold and where the editor keeps its files. It is not modal; each
// main window has one, made the first time it is asked for and shown again after.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextBrowser;

class THelpWindow : public QDialog
{
    Q_OBJECT

public:
    // What the page says that depends on the running program.
    struct TFacts
    {
        int TextLimit = 0;           // characters the user may type into a text field; 0: not said
        int CommentsLimit = 0;       // into Comments, a line break counting two
        QStringList PictureFormats;  // "BMP", "PNG", …
        QString RecoveryFolder;      // native path; empty: the editor keeps no copies
        QString SettingsFile;        // native path
        // The keys of the menus, as their titles give them in the language shown ("Alt+S"),
        // and the letters of two items in the Skin menu.
        QString SkinMenu = Key(Qt::ALT | Qt::Key_S);
        QString EditMenu = Key(Qt::ALT | Qt::Key_E);
        QString ViewMenu = Key(Qt::ALT | Qt::Key_V);
        QString AboutMenu = Key(Qt::ALT | Qt::Key_A);
        QString RecentItem = QStringLiteral("R");
        QString TransparentColourItem = QStringLiteral("T");
        // The keys of the window's commands, as their actions have them.
        QList<QKeySequence> NewKeys = {Qt::CTRL | Qt::Key_N};
        QList<QKeySequence> OpenKeys = {Qt::CTRL | Qt::Key_O};
        QList<QKeySequence> SaveKeys = {Qt::CTRL | Qt::Key_S};
        QList<QKeySequence> ExitKeys = {Qt::CTRL | Qt::Key_F4, Qt::CTRL | Qt::Key_Q};
        QList<QKeySequence> UndoKeys = {Qt::CTRL | Qt::Key_Z};
        QList<QKeySequence> RedoKeys = {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y};
        QList<QKeySequence> ReloadPictureKeys = {Qt::CTRL | Qt::Key_R};
        QList<QKeySequence> PreviewKeys = {Qt::CTRL | Qt::Key_T};
        QList<QKeySequence> GalleryKeys = {Qt::CTRL | Qt::Key_G};
        QList<QKeySequence> HelpKeys = {Qt::Key_F1};
    };
    // Fills in what only the main window knows: its fields' typing limits, its menus' keys
    // and its commands' shortcuts.
    using TFillFacts = std::function<void(TFacts&)>;

    // A key as the platform names it ("Ctrl+N"; "⌘N" on a Mac).
    static QString Key(QKeyCombination key);

    explicit THelpWindow(QWidget* mainWindow);

    // Shows the help window of `mainWindow` (a TForm1 or any window), made the first time,
    // raised and activated after, its page made again when a fact changed meanwhile.
    static THelpWindow* ShowFor(QWidget* mainWindow);

    // How `mainWindow` fills in its own facts, asked each time its help page is made.
    static void SetFactsOf(QWidget* mainWindow, TFillFacts fill);
    // The facts for `mainWindow`: the picture formats this Qt reads, the recovery folder,
    // the file of the user's settings, and what the window fills in (SetFactsOf).
    static TFacts FactsFor(const QWidget* mainWindow);
    // The page as HTML, each paragraph and each table row's description one translatable
    // text, keys named as the platform names them.
    static QString PageHtml(const TFacts& facts);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QString page_;  // as shown
};
