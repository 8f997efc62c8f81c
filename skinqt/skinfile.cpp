#include "skinfile.h"

#include "devicestream.h"
#include "safewrite.h"

#include <QImageWriter>

TFileResult OpenForReading(QFile& file)
{
    TFileResult result;
    result.Path = file.fileName();
    twReadFile reader;
    result.File = reader.Open(QFile::encodeName(file.fileName()).toStdString());
    if (result.File.Failed())
        return result;
    if (!file.open(static_cast<int>(reader.Handle()), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        result.Detail = file.errorString().toLower();
        return result;
    }
    reader.Release();
    return result;
}

TFileResult LoadSkinFile(const QString& path, twJDSkin& skin)
{
    QFile file(path);
    TFileResult result = OpenForReading(file);
    if (!result.ok()) {
        result.SkinResult = SkinException;
        return result;
    }
    twDeviceStream stream(file);
    result.SkinResult = skin.LoadFromStream(stream);
    result.LoadProblem = skin.LastLoadProblem();
    return result;
}

TFileResult SaveSkinFile(twJDSkin& skin, const QString& path)
{
    TFileResult result;
    result.Path = path;
    twSafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.File = file.fileError();
        result.SkinResult = SkinException;
        return result;
    }
    twDeviceStream stream(file);
    result.SkinResult = skin.SaveToStream(stream);
    if (result.SkinResult != SkinOk) {
        file.cancelWriting();
        result.File = file.fileError();
        return result;
    }
    if (!file.commit()) {
        result.File = file.fileError();
        result.SkinResult = SkinException;
    }
    return result;
}

TFileResult SaveImageFile(const QImage& image, const QString& path, const char* format)
{
    TFileResult result;
    result.Path = path;
    twSafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.File = file.fileError();
        return result;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        result.File = file.fileError();
        if (!result.File.Failed())
            result.Detail = writer.errorString().toLower();
        return result;
    }
    if (!file.commit())
        result.File = file.fileError();
    return result;
}
