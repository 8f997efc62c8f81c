/*
 * Carries QString answers over the std::string InChild, and prepares files and folders that an
 * unprivileged user can reach. TNobodysFolder settles its validity once, in the constructor, and
 * its later calls return an empty path if that failed.
 */
#include "inchild.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

QString InChild(const std::function<QString()>& body, const TChildOptions& options)
{
    // The lambda returns std::string, which selects the other overload instead of calling this one
    // again; the text crosses as UTF-8.
    return QString::fromStdString(InChild([&] { return body().toUtf8().toStdString(); }, options));
}

void OpenToNobody(const QString& folder, bool writable)
{
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (writable)
        permissions |= QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QFile::setPermissions(folder, permissions);
}

namespace {

// Whether every folder from the root down to `folder` (its real place, past symbolic links)
// lets other users search it.
bool OthersMayEnter(const QString& folder)
{
    // Climbs the real path, for example /tmp/a, /tmp, then /. The result is empty for a folder
    // that does not exist.
    QString at = QFileInfo(folder).canonicalFilePath();
    if (at.isEmpty())
        return false;
    for (;;) {
        struct stat status = {};
        if (::stat(QFile::encodeName(at).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            (status.st_mode & S_IXOTH) == 0)
            return false;
        if (at == QLatin1String("/"))
            return true;
        at = QFileInfo(at).path();
    }
}

}  // namespace

TNobodysFolder::TNobodysFolder() : dir_(QStringLiteral("/tmp/peltwright-nobody-XXXXXX"))
{
    // QTemporaryDir makes its folder for the owner alone, so the mode is widened before the path
    // is checked.
    valid_ = dir_.isValid() && ::chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0 &&
             OthersMayEnter(dir_.path());
}

QString TNobodysFolder::CopyProgram(const QString& program) const
{
    const QString copy = dir_.filePath(QFileInfo(program).fileName());
    // QFile::copy does not overwrite, so a second program with the same file name gives an empty
    // path.
    if (!valid_ || !QFile::copy(program, copy) || ::chmod(QFile::encodeName(copy).constData(), 0755) != 0)
        return {};
    return copy;
}

QString TNobodysFolder::NewFolder(const QString& name, uid_t owner, mode_t mode) const
{
    const QString folder = dir_.filePath(name);
    const QByteArray local = QFile::encodeName(folder);
    // The umask narrows what mkdir sets; chmod then applies the mode as given.
    if (!valid_ || !QDir().mkdir(folder) || ::chown(local.constData(), owner, owner) != 0 ||
        ::chmod(local.constData(), mode) != 0)
        return {};
    return folder;
}
