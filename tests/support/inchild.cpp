#include "inchild.h"

#include <QByteArray>
#include <QFile>

QString InChild(const std::function<QString()>& body, const TChildOptions& options)
{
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
