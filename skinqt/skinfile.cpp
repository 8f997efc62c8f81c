#include "skinfile.h"

#include "devicestream.h"
#include "safewrite.h"

#include <QImageWriter>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString NotRegularReason(const struct stat& status)
{
    return S_ISDIR(status.st_mode) ? QStringLiteral("is a directory")
                                   : QStringLiteral("is not a regular file");
}

}  // namespace

bool OpenForReading(QFile& file, QString* error)
{
    // Looked at before it is opened (a socket cannot be opened at all), then opened without
    // blocking and looked at again through the open file, so that a named pipe put in the
    // file's place meanwhile is refused rather than waited on.
    const QByteArray local = QFile::encodeName(file.fileName());
    struct stat status = {};
    if (::stat(local.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return Fail(error, NotRegularReason(status));
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, ReasonForError(errno));
    QString refusal;
    if (::fstat(fd, &status) != 0)
        refusal = ReasonForError(errno);
    else if (!S_ISREG(status.st_mode))
        refusal = NotRegularReason(status);
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = file.errorString().toLower();
    else
        return true;
    ::close(fd);
    return Fail(error, refusal);
}

std::int32_t LoadSkinFile(const QString& path, twJDSkin& skin, QString* error, bool* opened)
{
    QFile file(path);
    const bool isOpen = OpenForReading(file, error);
    if (opened)
        *opened = isOpen;
    if (!isOpen)
        return SkinException;
    twDeviceStream stream(file);
    const std::int32_t result = skin.LoadFromStream(stream);
    if (result != SkinOk)
        Fail(error, QString::fromUtf8(LoadProblemText(skin.LastLoadProblem())));
    return result;
}

std::int32_t SaveSkinFile(twJDSkin& skin, const QString& path, QString* error)
{
    twSafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(error, file.reason());
        return SkinException;
    }
    twDeviceStream stream(file);
    const std::int32_t result = skin.SaveToStream(stream);
    if (result != SkinOk) {
        file.cancelWriting();
        if (!file.reason().isEmpty())
            Fail(error, file.reason());
        else
            Fail(error, result == SkinBadLength ? QStringLiteral("too large")
                                                : QString::fromUtf8(SkinResultText(result)));
        return result;
    }
    if (!file.commit()) {
        Fail(error, file.reason());
        return SkinException;
    }
    return SkinOk;
}

bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error)
{
    twSafeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, file.reason());
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return Fail(error, !file.reason().isEmpty() ? file.reason() : writer.errorString().toLower());
    }
    if (!file.commit())
        return Fail(error, file.reason());
    return true;
}
