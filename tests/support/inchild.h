// InChild (childprocess.h) for tests that speak QString.
#pragma once

#include "childprocess.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

// What `body` returns in the child, or "(child failed …)" when it did not end normally.
QString InChild(const std::function<QString()>& body, const TChildOptions& options = {});

// Lets user NobodyId into `folder` (read and search; with `writable`, write too).
void OpenToNobody(const QString& folder, bool writable = false);

// A new folder under /tmp for a program that a test starts as user NobodyId, and the folders
// of its run: nobody may enter it and every folder above it. The build folder may be one that
// only its owner may enter (a clone in root's home or in a folder from mktemp -d), so such a
// program runs from a copy in here. Removed with everything in it when it goes.
// (A forked child that only goes on running the test program needs no copy: the program is
// loaded already.)
class TNobodysFolder
{
public:
    TNobodysFolder();
    // Made, and reachable by nobody.
    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }

    // A copy of the program at `program` in here that anyone may run: its path, or empty on
    // failure. The programs link no shared library of the build, only the system's.
    QString CopyProgram(const QString& program) const;
    // A new folder `name` in here, of user and group `owner`, with `mode`: its path, or empty
    // on failure (only the superuser gives a folder to another user).
    QString NewFolder(const QString& name, uid_t owner, mode_t mode) const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};
