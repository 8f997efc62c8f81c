#include "skinfile.h"

#include "devicestream.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

bool OpenForReading(QFile& file, QString* error)
{
    const QFileInfo info(file.fileName());
    if (info.isDir()) {
        SetError(error, QStringLiteral("is a directory"));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        SetError(error, QStringLiteral("is not a regular file"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    return true;
}

std::int32_t LoadSkinFile(const QString& path, twJDSkin& skin, QString* error)
{
    QFile file(path);
    if (!OpenForReading(file, error))
        return SkinException;
    twDeviceStream stream(file);
    return skin.LoadFromStream(stream);
}

std::int32_t SaveSkinFile(twJDSkin& skin, const QString& path, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, file.errorString());
        return SkinException;
    }
    twDeviceStream stream(file);
    const std::int32_t result = skin.SaveToStream(stream);
    if (result != SkinOk) {
        file.cancelWriting();
        SetError(error, QString::fromUtf8(SkinResultText(result)));
        return result;
    }
    if (!file.commit()) {
        SetError(error, file.errorString());
        return SkinException;
    }
    return SkinOk;
}

bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        SetError(error, writer.errorString());
        return false;
    }
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    return true;
}
