/*
 * Moves skins and images between files and memory and reports each outcome in a TFileResult.
 * Reading goes through OpenForReading, which puts a QFile over the layer's handle; writing goes
 * through twSafeFile, so the old file is replaced only at a commit. twChecksumStream sits between
 * the skin's reader or writer and the device, so the checksum is made in the same pass.
 * ChangeSkinFile joins both halves under one lock.
 */
#include "skinfile.h"

#include "devicestream.h"
#include "layername.h"
#include "safewrite.h"
#include "sha256.h"

#include <QImageWriter>
#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// On success `file` is open and owns the handle. Until QFile has taken it the handle stays with
// `reader`, hence Release() last; AutoCloseHandle then makes QFile close it.
TFileResult OpenForReading(QFile& file)
{
    TFileResult result;
    result.Path = file.fileName();
    twReadFile reader;
    result.File = reader.Open(LayerFileName(file.fileName()));
    if (result.File.Failed())
        return result;
    // Asked of the open handle rather than the path, so the identity is that of the file being
    // read even if the path comes to name another one meanwhile.
    if (const twFileError looked = twIdentityOfFile(reader.Handle(), result.Facts.Identity); looked.Failed()) {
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

namespace {

// Hands on what another stream moves, and adds the bytes moved to a checksum.
class twChecksumStream : public twStream
{
public:
    twChecksumStream(twStream& inner, TSha256& hash) : inner_(inner), hash_(hash) {}

    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t moved = inner_.Read(buffer, count);
        // Only the bytes really moved count: a read of 100 that yields 60 adds 60.
        hash_.Add(static_cast<const char*>(buffer), moved);
        return moved;
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        const std::size_t moved = inner_.Write(buffer, count);
        hash_.Add(static_cast<const char*>(buffer), moved);
        return moved;
    }
    bool Failed() const override { return inner_.Failed(); }

private:
    twStream& inner_;
    TSha256& hash_;
};

// Adds what is left of `file` to `hash`; false when it cannot all be read.
bool ChecksumRest(QFile& file, TSha256& hash)
{
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        // Zero alone does not prove that the end was reached, so the file's error state decides.
        if (got == 0)
            return file.error() == QFileDevice::NoError;
        hash.Add(buffer.constData(), static_cast<std::size_t>(got));
    }
}

}  // namespace

TFileResult LoadSkinFile(const QString& path, twJDSkin& skin)
{
    QFile file(path);
    TFileResult result = OpenForReading(file);
    if (!result.ok()) {
        result.SkinResult = SkinException;
        return result;
    }
    TSha256 hash;
    twDeviceStream device(file);
    twChecksumStream stream(device, hash);
    result.SkinResult = skin.LoadFromStream(stream);
    result.LoadProblem = skin.LastLoadProblem();
    // Every byte counts, those after what the reader took too, so that the checksum is the
    // file's whole; a read that failed leaves it unknown.
    if (ChecksumRest(file, hash))
        result.Facts.Checksum = hash.Result();
    return result;
}

// Gives both facts or neither: they are filled in only once the whole file has been read, so
// default facts mean that it could not be opened or read through.
TFileFacts ReadFileFacts(const QString& path)
{
    QFile file(path);
    const TFileResult opened = OpenForReading(file);
    TFileFacts facts;
    if (!opened.ok())
        return facts;
    TSha256 hash;
    if (!ChecksumRest(file, hash))
        return facts;
    facts.Identity = opened.Facts.Identity;
    facts.Checksum = hash.Result();
    return facts;
}

namespace {

// Writes `skin` to the open `file` and puts it in place.
TFileResult WriteSkin(twJDSkin& skin, twSafeFile& file, const QString& path)
{
    TFileResult result;
    result.Path = path;
    TSha256 hash;
    twDeviceStream device(file);
    twChecksumStream stream(device, hash);
    result.SkinResult = skin.SaveToStream(stream);
    if (result.SkinResult != SkinOk) {
        // The skin can fail for a reason of its own, so SkinResult keeps its code and File adds
        // what the device reports.
        file.cancelWriting();
        result.File = file.fileError();
        return result;
    }
    if (!file.commit()) {
        result.File = file.fileError();
        // The skin itself was written without error, but the commit failed, so SkinOk must not
        // stand.
        result.SkinResult = SkinException;
        return result;
    }
    result.Facts.Identity = file.writtenIdentity();
    if (result.Facts.Identity.Size >= 0)
        result.Facts.Checksum = hash.Result();
    return result;
}

// Serves a refusal by expectUnchanged() too, not just a failed open().
TFileResult NotOpened(const twSafeFile& file, const QString& path)
{
    TFileResult result;
    result.Path = path;
    result.File = file.fileError();
    result.SkinResult = SkinException;
    return result;
}

}  // namespace

// Has to come before open(), which chooses how the file will be written.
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
    // The path is opened a second time here, so what is read could be another file than the locked
    // one; expectUnchanged() below refuses in that case. Each early return drops `file`
    // uncommitted, which leaves the old bytes in place, though `skin` may already hold what was
    // loaded.
    const TFileResult read = LoadSkinFile(path, skin);
    if (!read.ok())
        return read;
    if (!file.expectUnchanged(read.Facts.Identity))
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
        // The device's reason comes first; the image writer's own words are used when the device
        // reports no failure, as for a format that cannot be written.
        if (!result.File.Failed())
            result.Detail = writer.errorString().toLower();
        return result;
    }
    if (!file.commit())
        result.File = file.fileError();
    return result;
}
