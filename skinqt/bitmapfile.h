// The editor's picture as a Windows BMP file, as the editor's Load and Save Picture have
// read and written it so far. New callers take picturefile.h.
#pragma once

#include "picturefile.h"

#include <QImage>
#include <QString>

// ReadPictureFile(path), with the messages the editor has shown so far: "Cannot open file
// <path>", "Bitmap image is not valid" and "Stream read error" come without their reason;
// "Picture is too large: …" is whole.
QImage LoadBitmapFile(const QString& path);

// Writes the whole image as a BMP file at `path`, replacing it only once the new file is
// complete. Throws BitmapFileError "Cannot create file <path>", without the reason.
void SaveBitmapFile(const QImage& image, const QString& path);
