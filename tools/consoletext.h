// Text from the tool to its standard output and error: UTF-8 bytes, except to a Windows
// console, which takes UTF-16 (WriteConsoleW) so that every character shows whatever its
// code page.
#pragma once

#include "fileerror.h"

#include <cstdio>
#include <string>

// Writes all of `utf8` to `stream` (stdout or stderr); the system's reason when it did not
// all get there. Bytes that wait in the stream's buffer fail only when it is flushed.
twFileError WriteText(std::FILE* stream, const std::string& utf8);

// Writes the bytes as they are, in binary mode on Windows (no CR before LF), never to a
// console as text: a picture on standard output.
twFileError WriteBytes(std::FILE* stream, const std::string& bytes);
