/*
 * Condenses a file's mode, owner, group and extended attributes into one text, so that a test
 * takes it before and after a save and compares the two.
 */
#include "whatthefileis.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <sys/stat.h>
#include <sys/xattr.h>

QByteArray WhatTheFileIs(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(local.constData(), &status) != 0)
        return "missing";
    // The mask keeps the set-ID and sticky bits and drops the file type.
    QByteArray what = QByteArray::number(status.st_mode & 07777, 8) + ' ' + QByteArray::number(status.st_uid) +
                      ':' + QByteArray::number(status.st_gid);
    QByteArray names(65536, '\0');
    const ssize_t size = ::listxattr(local.constData(), names.data(), std::size_t(names.size()));
    // Each name ends in a zero byte; cutting the last one avoids an empty name after the split.
    QList<QByteArray> sorted = size > 0 ? names.left(size - 1).split('\0') : QList<QByteArray>();
    std::sort(sorted.begin(), sorted.end());
    for (const QByteArray& name : sorted) {
        QByteArray value(65536, '\0');
        const ssize_t length = ::getxattr(local.constData(), name.constData(), value.data(), std::size_t(value.size()));
        what += "; " + name + '=' + (length < 0 ? QByteArray("<unreadable>") : value.left(length).toHex());
    }
    return what;
}
