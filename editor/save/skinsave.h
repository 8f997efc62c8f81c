// A skin written to its file as Save does: the new file replaces the old one only once it
// is complete, and a save that could not keep the file whole asks before it goes on with
// less (no journal entry for a write in place, no extended attributes it cannot read).
#pragma once

#include "fileresult.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TSkinDocument;
class TUserDialogs;
class twJDSkin;

class TSkinSave
{
    Q_DECLARE_TR_FUNCTIONS(TSkinSave)

public:
    // Writes `skin` to `path`, asking through `dialogs` over `parent`; `beforeWrite` runs
    // just before the first write. True once the file is written, with its facts in
    // `facts`; otherwise the error box has said why, and the file is as it was.
    static bool Write(twJDSkin& skin, const QString& path, TUserDialogs& dialogs, QWidget* parent,
                      const std::function<void()>& beforeWrite, TFileFacts& facts);

    // Save to Same File: the file the skin was opened from or last saved to, written without
    // the save dialog and its question whether to replace it; empty while the skin has no
    // file, and then nothing is saved.
    static QString SameFile(const TSkinDocument& document);
    // Keeps `command` greyed while the document has no file to save to.
    static void FollowSameFile(QAction* command, const TSkinDocument& document);
};
