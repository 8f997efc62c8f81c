/*
 * Reads typing limits, menu letters and shortcuts off the main window's controls into the facts
 * for its help page, in place of the defaults there. It runs each time those facts are gathered,
 * so a changed shortcut or a translated menu is picked up.
 */
#include "helpfacts.h"

#include "fields/unicodefields.h"
#include "mainunit.h"

#include <QAction>
#include <QMenu>
#include <utility>

void FillHelpFacts(const TForm1& form, THelpWindow::TFacts& facts)
{
    // The first field stands for all five, which TForm1 gives the same limit.
    facts.TextLimit = form.TntEdit1->TypingLimit();
    facts.CommentsLimit = form.TntMemo1->TypingLimit();
    // A menu's key as it is (Alt and the letter); an item's letter alone, typed in its menu.
    for (auto [menu, key] : {std::pair{form.Skin1, &facts.SkinMenu}, std::pair{form.EditMenu1, &facts.EditMenu},
                             std::pair{form.View1, &facts.ViewMenu}, std::pair{form.About1, &facts.AboutMenu}}) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(menu->title());
        // A title without an “&” letter has no mnemonic; the default stays.
        if (!mnemonic.isEmpty())
            *key = mnemonic.toString(QKeySequence::NativeText);
    }
    for (auto [text, letter] : {std::pair{form.Recent1->title(), &facts.RecentItem},
                                std::pair{form.TransparentColour1->text(), &facts.TransparentColourItem}}) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        // “&Recent” gives Alt+R; key() drops the Alt and leaves R.
        if (!mnemonic.isEmpty())
            *letter = QKeySequence(mnemonic[0].key()).toString(QKeySequence::NativeText);
    }
    // Unlike the menus above, an action without shortcuts empties the default.
    for (auto [action, keys] :
         {std::pair{form.New1, &facts.NewKeys}, std::pair{form.Load1, &facts.OpenKeys},
          std::pair{form.Save1, &facts.SaveKeys}, std::pair{form.Exit1, &facts.ExitKeys},
          std::pair{form.Undo1, &facts.UndoKeys}, std::pair{form.Redo1, &facts.RedoKeys},
          std::pair{form.ReloadPicture1, &facts.ReloadPictureKeys}, std::pair{form.Preview1, &facts.PreviewKeys},
          std::pair{form.Gallery1, &facts.GalleryKeys}, std::pair{form.Help1, &facts.HelpKeys}})
        *keys = action->shortcuts();
}
