// The help window: one page that comes with the program, about the keys, the transparent
// colour, what a skin can hold and where the editor keeps its files. It is not modal; each
// main window has one, made the first time it is asked for and shown again after.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QString>
#include <QStringList>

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
    };

    // A key as the platform names it ("Ctrl+N"; "⌘N" on a Mac).
    static QString Key(QKeyCombination key);

    explicit THelpWindow(QWidget* mainWindow);

    // Shows the help window of `mainWindow` (a TForm1 or any window), made the first time,
    // raised and activated after.
    static THelpWindow* ShowFor(QWidget* mainWindow);

    // The facts for `mainWindow`: its fields' typing limits and its menus' keys (found by
    // the menus' names: Skin1, EditMenu1, View1, About1, Recent1, TransparentColour1), the
    // picture formats this Qt reads, the recovery folder, and the file of the user's settings.
    static TFacts FactsFor(const QWidget* mainWindow);
    // The page as HTML, each paragraph and each table row's description one translatable
    // text, keys named as the platform names them.
    static QString PageHtml(const TFacts& facts);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
