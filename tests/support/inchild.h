// InChild (childprocess.h) for tests that speak QString.
#pragma once

#include "childprocess.h"

#include <QString>
#include <functional>

// What `body` returns in the child, or "(child failed …)" when it did not end normally.
QString InChild(const std::function<QString()>& body, const TChildOptions& options = {});

// Lets user NobodyId into `folder` (read and search; with `writable`, write too).
void OpenToNobody(const QString& folder, bool writable = false);
