// The file work behind peltwright-skin that only the tool needs: picture formats by name.
// Reading skins with the reader's full verdict, reading pictures and drawing thumbnails
// live in skinqt, shared with the editor.
#pragma once

#include "fileresult.h"
#include "skinreport.h"
#include "skinthumbnail.h"

#include <QImage>
#include <QString>

// "bmp" or "png" from the name's extension, nullptr for anything else.
const char* ImageFormatForName(const QString& path);
