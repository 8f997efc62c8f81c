#include "picture/colourpicker.h"

#include "document/skindocument.h"
#include "document/skinundo.h"
#include "fields/unicodefields.h"
#include "widgets/userdialogs.h"

#include <QLineEdit>

TColourPicker::TColourPicker(TSkinDocument* document, TTntImage* picture, const QLineEdit* hexField,
                             TSkinUndo* undo, TUserDialogs& dialogs, QWidget* window)
    : QObject(window), document_(document), picture_(picture), hexField_(hexField), undo_(undo),
      dialogs_(dialogs), window_(window)
{
}

template <class Work> void TColourPicker::Guarded(Work&& work)
{
    RunGuarded(dialogs_, window_, work);
}

void TColourPicker::PickAt(int x, int y)
{
    // Where the control shows no pixel of its picture there is nothing to pick.
    if (!picture_->rect().contains(x, y))
        return;
    const COLORREF color = picture_->Pixel(x, y);
    if (color == InvalidColor)
        return;
    // A pick is a change when the hex field then shows something new; the field may hold
    // a colour half typed.
    document_->SetTransparentColor(color, hexField_->text() != QString::fromLatin1(ColorRefToText(color)));
    emit Picked(color);
}

void TColourPicker::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button == Qt::LeftButton)
        undo_->BeginDrag();
    Guarded([&] { PickAt(x, y); });
}

void TColourPicker::MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton))
        return;
    Guarded([&] { PickAt(x, y); });
}

void TColourPicker::KeyPicked(int x, int y)
{
    MouseDown(Qt::LeftButton, x, y);
    undo_->EndDrag();
}

void TColourPicker::PreviewPicked(int x, int y)
{
    undo_->PickWhileButtonHeld();
    Guarded([&] { PickAt(x, y); });
}

void TColourPicker::ChooseInDialog()
{
    Guarded([&] {
        COLORREF chosen = 0;
        if (!dialogs_.ChooseColor(window_, document_->TransparentColor(), chosen))
            return;
        document_->SetTransparentColor(chosen);
    });
}
