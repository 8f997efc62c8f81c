// Runs a piece of a test in a forked child, so that it may give up root, cap its memory or
// hit a file-size limit without touching the test process. Without Qt; inchild.h has the
// same for tests that speak QString.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// The user and group a child of root becomes, so that permissions count.
inline constexpr uid_t NobodyId = 65534;

struct TChildOptions
{
    std::function<void()> prepare;  // runs first, still with the test's rights
    bool asNobody = false;          // then a child of root becomes user and group NobodyId
    long memoryMb = 0;              // and may take at most this much more address space
};

// What `body` returns in the child, or "(child failed …)" when it did not end normally.
std::string InChild(const std::function<std::string()>& body, const TChildOptions& options = {});
