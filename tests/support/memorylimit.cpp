// Caps the address space of every test program, and of the programs it starts, so that a
// size check that lets a picture or a skin through makes its allocation fail at once
// instead of taking gigabytes. PELTWRIGHT_TEST_MEMORY_MB sets the cap (0: none).
// AddressSanitizer reserves terabytes of address space up front, so its builds go uncapped.
// On Windows a job object holds the cap: its processes may commit at most that much.
// Under the cap, glibc's malloc would give each new thread an arena of its own, and each
// arena reserves 64 MB of address space up front: a program with a thread pool as large as
// the machine's cores then ran out of address space before using any memory,
// and its threads could not start. Two arenas serve the tests; the programs a test starts
// take the same setting from the environment.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELTWRIGHT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PELTWRIGHT_ASAN 1
#endif

namespace {

constexpr unsigned long DefaultLimitMb = 1024;

[[maybe_unused]] const bool memoryLimited = [] {
#ifndef PELTWRIGHT_ASAN
    unsigned long megabytes = DefaultLimitMb;
    if (const char* text = std::getenv("PELTWRIGHT_TEST_MEMORY_MB"))
        megabytes = std::strtoul(text, nullptr, 10);
    if (megabytes == 0)
        return false;
#ifdef _WIN32
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = static_cast<SIZE_T>(megabytes) << 20;
    return ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
           ::AssignProcessToJobObject(job, ::GetCurrentProcess());
#else
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    const rlim_t bytes = static_cast<rlim_t>(megabytes) << 20;
#ifdef __GLIBC__
    ::mallopt(M_ARENA_MAX, 2);
    ::setenv("MALLOC_ARENA_MAX", "2", 0);
#endif
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > bytes) {
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_AS, &limit) == 0;
    }
#endif
#endif
    return false;
}();

}  // namespace
