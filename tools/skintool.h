// The file work behind peltwright-skin that only the tool needs: picture files by name.
// Reading skins with the reader's full verdict and drawing thumbnails live in skinqt,
// shared with the editor's gallery.
#pragma once

#include "fileresult.h"
#include "skinreport.h"
#include "skinthumbnail.h"

#include <QImage>
#include <QString>

// "bmp" or "png" from the name's extension, nullptr for anything else.
const char* ImageFormatForName(const QString& path);

// A picture in any format the picture loader reads (BMP recognised by its content); a
// failure's words, with the file's name, in Detail.
TFileResult LoadPictureFile(const QString& path, QImage& image);
