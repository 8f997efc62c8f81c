// The menus by keyboard, as on every desktop: F10 opens the menu bar's first menu, and
// Alt with a letter is for the menus alone: in a text field it never types the letter.
#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

class TMenuKeys : public QObject
{
public:
    TMenuKeys(QWidget* window, QMenuBar* menuBar);

    // Alt+letter in `field` types nothing.
    void Guard(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
