#include "skinfile.h"

#include "devicestream.h"
#include "layername.h"
#include "safewrite.h"

#include <QImageWriter>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

TFileResult OpenForReading(QFile& file)
{
    TFileResult result;
    result.Path = file.fileName();
    twReadFile reader;
    result.File = reader.Open(LayerFileName(file.fileName()));
    if (result.File.Failed())
        return result;
    if (const twFileError looked = twIdentityOfFile(reader.Handle(), result.Read); looked.Failed()) {
        result.File = looked;
        return result;
    }
#ifdef _WIN32
    // QFile takes a C library descriptor, in binary, over the layer's handle.
    const int descriptor = ::_open_osfhandle(reader.Handle(), _O_RDONLY | _O_BINARY);
#else
    const int descriptor = static_cast<int>(reader.Handle());
#endif
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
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

namespace {

// Writes `skin` to the open `file` and puts it in place.
TFileResult WriteSkin(twJDSkin& skin, twSafeFile& file, const QString& path)
{
    TFileResult result;
    result.Path = path;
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

TFileResult NotOpened(const twSafeFile& file, const QString& path)
{
    TFileResult result;
    result.Path = path;
    result.File = file.fileError();
    result.SkinResult = SkinException;
    return result;
}

}  // namespace

void Allow(twSafeFile& file, unsigned allows)
{
    file.allowWithoutJournal(allows & SaveWithoutJournal);
    file.allowWithoutUnreadableAttributes(allows & SaveWithoutUnreadableAttributes);
}

TFileResult SaveSkinFile(twJDSkin& skin, const QString& path, unsigned allows)
{
    twSafeFile file(path);
    Allow(file, allows);
    if (!file.open(QIODevice::WriteOnly))
        return NotOpened(file, path);
    return WriteSkin(skin, file, path);
}

TFileResult ChangeSkinFile(const QString& path, twJDSkin& skin, const std::function<void(twJDSkin&)>& change,
                           unsigned allows)
{
    twSafeFile file(path);
    Allow(file, allows);
    // Locked first, then read: another writer of this program waits until this one is done.
    if (!file.open(QIODevice::WriteOnly))
        return NotOpened(file, path);
    const TFileResult read = LoadSkinFile(path, skin);
    if (!read.ok())
        return read;
    if (!file.expectUnchanged(read.Read))
        return NotOpened(file, path);
    change(skin);
    return WriteSkin(skin, file, path);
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
