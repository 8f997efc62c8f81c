// The JSON forms of the tool's output for scripts (`info --json`, `verify --json`, `journal
// --json`). Written by hand because skin texts may hold zero units and unpaired surrogates,
// which must come out as \u escapes exactly; QJsonDocument would replace them.
//
// Every object has the same keys whatever the outcome, null where a value is not known,
// and starts with "format" (JsonFormat), the file and "fileNameEscaped" (true when the
// name is not all text and shown with \xNN escapes), "status" ("ok", "invalid" or
// "unreadable"), "errorCode" (words that no language changes) and "error" (the message in
// the user's language); both null when nothing failed.
#pragma once

#include "fileio.h"
#include "skintool.h"

#include <QByteArray>
#include <string>
#include <vector>

// Raised when a key goes or changes its meaning; new keys keep it.
inline constexpr int JsonFormat = 1;

// A JSON string literal, quotes included, in UTF-8: surrogate pairs become their
// character, control characters, unpaired surrogates and zero units \u escapes.
std::string JsonString(const std::u16string& text);

// The machine-readable words for a failure ("permission-denied", "checksum-mismatch");
// nullptr for a file that is OK.
const char* FileProblemCode(twFileProblem problem);
const char* SkinErrorCode(const SkinFileReport& report);
const char* SetAsideReasonCode(twSetAsideReason reason);

// One JSON object on a line of its own: the keys above, "result", "fileSize", then every
// field of the skin (null for a file not taken apart) with the transparent colour both as
// the number 0xBBGGRR and as "transparentColorText", six hex digits "BBGGRR".
// `message`, when given, stands for the verdict's words as "error".
QByteArray SkinReportToJson(const QString& path, const SkinFileReport& report,
                            const QString& message = QString());
// The same keys for a folder that could not be read, its fields null.
QByteArray UnreadableFolderToJson(const QString& folder, const twFileError& error, const QString& message);

// An entry of the journal as the listing shows it, its texts in the user's language.
struct JournalEntryJson {
    twJournalEntry entry;
    QString name;    // the entry's name, as given to --export and --discard
    QString file;    // the file it was for
    QString saved;   // when, "yyyy-MM-ddTHH:mm:ss" in local time
    QString reason;  // why it was set aside
    QString error;   // why it cannot be read
};
// One JSON document on a line: "format", "folder", "folderNameEscaped", "status",
// "errorCode", "error", and "entries", an array (null when the folder cannot be read) of
// objects with the keys "name", "nameEscaped", "file", "fileNameEscaped",
// "fileNameChecked", "saved", "state" ("waits", "never-begun" or "set-aside"),
// "reasonCode", "reason", "whole", "newContentIntact", "size", "errorCode", "error".
QByteArray JournalToJson(const QString& folder, const twFileError& error, const QString& message,
                         const std::vector<JournalEntryJson>& entries);
