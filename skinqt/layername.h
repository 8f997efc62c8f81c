// File names between Qt and the file layer (fileio.h): on unix the bytes Qt gives a name
// (QFile::encodeName), on Windows UTF-8, which the layer turns into UTF-16 itself; never
// the ANSI code page, which cannot hold every name.
#pragma once

#include <QString>

#include <string>

std::string LayerFileName(const QString& path);
QString QtFileName(const std::string& name);
// The system's words for an error (twSystemErrorText), in the encoding it gives them in.
QString SystemText(const std::string& text);
