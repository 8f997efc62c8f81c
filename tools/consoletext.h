// Text from the tool to its standard output and error: UTF-8 bytes, except to a Windows
// console, which takes UTF-16 (WriteConsoleW) so that every character shows whatever its
// code page.
#pragma once

#include <cstdio>
#include <string>

// Writes all of `utf8` to `stream` (stdout or stderr); false when it did not get there.
bool WriteText(std::FILE* stream, const std::string& utf8);
