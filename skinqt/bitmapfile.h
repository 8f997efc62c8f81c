// Reading and writing the editor's picture as a Windows BMP file.
#pragma once

#include <QImage>
#include <QString>
#include <stdexcept>

// A picture file that cannot be opened, read or created. The message is UTF-8 and is
// meant to be shown to the user as it is.
class BitmapFileError : public std::runtime_error
{
public:
    explicit BitmapFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// The picture of the BMP file at `path`, at the file's size. Throws BitmapFileError
// "Cannot open file <path>", "Bitmap image is not valid" or "Stream read error".
QImage LoadBitmapFile(const QString& path);

// Writes the whole image as a BMP file at `path`, replacing it only once the new file is
// complete. Throws BitmapFileError "Cannot create file <path>".
void SaveBitmapFile(const QImage& image, const QString& path);
