// The transparent colour picked from the picture, by a click or a drag of the left
// button over it or over the toolbar preview, by the picture's keyboard cursor, or chosen
// in the colour dialog.
#pragma once

#include "colorref.h"

#include <QObject>

class QLineEdit;
class QWidget;
class TSkinDocument;
class TSkinUndo;
class TTntImage;
class TUserDialogs;

class TColourPicker : public QObject
{
    Q_OBJECT

public:
    // Picks from `picture` into `document`; `hexField` shows the colour as text. Asks
    // through `dialogs` over `window`, which shows whatever fails there.
    TColourPicker(TSkinDocument* document, TTntImage* picture, const QLineEdit* hexField, TSkinUndo* undo,
                  TUserDialogs& dialogs, QWidget* window);

    // The colour of the picture's pixel at (x, y), where the picture shows one.
    void PickAt(int x, int y);
    // The mouse on the picture: a press picks, and so does a move with the left button
    // held; the press of the left button and the drag after it are one step.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, int x, int y);
    // Space or Enter on the picture at (x, y): what a click of the left button there does,
    // one step of its own.
    void KeyPicked(int x, int y);
    // A pick in the toolbar preview, at the picture's (x, y): one step while the button
    // is held.
    void PreviewPicked(int x, int y);
    // The colour dialog, opened on the transparent colour; Cancel keeps it.
    void ChooseInDialog();

signals:
    // A colour was picked: the window shows it, also when the document held it already.
    void Picked(COLORREF color);

private:
    template <class Work> void Guarded(Work&& work);

    TSkinDocument* document_;
    TTntImage* picture_;
    const QLineEdit* hexField_;
    TSkinUndo* undo_;
    TUserDialogs& dialogs_;
    QWidget* window_;
};
