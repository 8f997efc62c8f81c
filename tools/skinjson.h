// The JSON form of a skin file for `peltwright-skin info --json`. Written by hand because
// skin texts may hold zero units and unpaired surrogates, which must come out as \u
// escapes exactly; QJsonDocument would replace them.
#pragma once

#include "skintool.h"

#include <QByteArray>
#include <string>

// A JSON string literal, quotes included, in UTF-8: surrogate pairs become their
// character, control characters, unpaired surrogates and zero units \u escapes.
std::string JsonString(const std::u16string& text);

// One JSON object followed by a line break: the fields, then "file", the name as given
// (with "fileNameEscaped": true when it is not all text and shown with \xNN escapes).
QByteArray SkinReportToJson(const QString& path, const SkinFileReport& report);
