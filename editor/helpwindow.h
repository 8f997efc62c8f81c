// The help window: one page that comes with the program, about the keys, the transparent
// colour, what a skin can hold and where the editor keeps its files. It is not modal; each
// main window has one, made the first time it is asked for and shown again after.
#pragma once

#include <QDialog>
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
        int TextLimit = 0;      // characters the user may type into a text field; 0: not said
        int CommentsLimit = 0;  // into Comments, a line break counting two
        QStringList PictureFormats;  // "BMP", "PNG", …
        QString RecoveryFolder;      // native path; empty: the editor keeps no copies
        QString SettingsFile;        // native path
    };

    explicit THelpWindow(QWidget* mainWindow);

    // Shows the help window of `mainWindow` (a TForm1 or any window), made the first time,
    // raised and activated after.
    static THelpWindow* ShowFor(QWidget* mainWindow);

    // The facts for `mainWindow`: its fields' typing limits, the picture formats this Qt
    // reads, the recovery folder, and the file of the user's settings.
    static TFacts FactsFor(const QWidget* mainWindow);
    // The page as HTML, each paragraph and each table row's description one translatable
    // text, keys named as the platform names them.
    static QString PageHtml(const TFacts& facts);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
