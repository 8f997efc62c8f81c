// The message boxes the main window shows about files: an error with its file and reason,
// a picture that failed, the question before unsaved changes go, and the two questions a
// save asks before it goes on with less than it would keep.
#pragma once

#include "widgets/userdialogs.h"

#include <QCoreApplication>
#include <QString>

struct TFileResult;

class TMessageBoxes
{
    Q_DECLARE_TR_FUNCTIONS(TMessageBoxes)

public:
    // An error box: its fixed text, then the file and the reason.
    static TMessageRequest Error(const QString& text, const QString& path, const QString& reason);
    // A picture file that could not be read or written: its whole message, as one text.
    static TMessageRequest PictureFailure(const TFileResult& result);
    // Yes saves first, No goes on without saving, Cancel (and Escape) stays.
    static TMessageRequest SavePrompt(const QString& text);
    // A save in place whose journal entry cannot be written: go on without it? Keeping
    // the file as it is comes first.
    static TMessageRequest WithoutJournalPrompt(const QString& path, const QString& reason);
    // A save that would drop extended attributes this user cannot read: go on without
    // them? Keeping the file as it is comes first.
    static TMessageRequest WithoutAttributesPrompt(const QString& path, const QString& reason);
};
