/*
 * Opens the first menu on F10, and swallows key presses in guarded fields that would type text
 * with Alt held.
 */
#include "widgets/menukeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

TMenuKeys::TMenuKeys(QWidget* window, QMenuBar* menuBar) : QObject(window)
{
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(f10, &QShortcut::activated, menuBar, [menuBar] {
        // The menus are read at each press, so ones added later count.
        const QList<QAction*> menus = menuBar->actions();
        if (!menus.isEmpty())
            menuBar->setActiveAction(menus.first());
    });
}

void TMenuKeys::Guard(QWidget* field)
{
    field->installEventFilter(this);
}

bool TMenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Alt is AltGr on Windows, which types characters of its own.
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Alt+F carries the text "f" and stops here; a key without text, such as Alt+Left, still
        // reaches the field.
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
