// File names between Qt and the file layer (fileio.h). On unix a name is bytes: UTF-8 ones
// become the characters they stand for, and each byte that is not part of UTF-8 becomes
// the unpaired surrogate U+DC80 + (byte - 0x80), which gives the same byte back, so that
// two names never become one and any name the system gives can be opened again. On Windows
// a name is UTF-8, which the layer turns into UTF-16 itself; never the ANSI code page,
// which cannot hold every name.
#pragma once

#include <QString>

#include <string>

std::string LayerFileName(const QString& path);
QString QtFileName(const std::string& name);

// Whether the name is all text (it holds no byte that is not UTF-8).
bool FileNameIsText(const QString& path);
// A name for the user to read: as it is when it is all text, otherwise with each byte that
// is not UTF-8, and each backslash, as \xNN, so that the bytes can be told apart.
QString ShownFileName(const QString& path);
// The same for each name in a message that holds file names.
QString WithShownFileNames(const QString& text);

// The system's words for an error (twSystemErrorText), in the encoding it gives them in.
QString SystemText(const std::string& text);
