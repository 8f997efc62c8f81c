// What a save must not change about a file, as one comparable text.
#pragma once

#include <QByteArray>
#include <QString>

// Mode, owner, group, and every extended attribute with its value (the ACL's among them).
QByteArray WhatTheFileIs(const QString& path);
