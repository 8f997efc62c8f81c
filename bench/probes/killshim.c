// Preloaded into one peltwright-skin run by the probes: acts at that run's first pwrite to
// the file whose device and inode PROBE_DEV and PROBE_INO give (the save's own write of the
// file; journal entries are written with write()).
//   PROBE_MODE=log     prints "pwrite MONOTONIC_NS" to stderr and goes on
//   PROBE_MODE=before  SIGKILL before the write: the entry is whole, the file untouched
//   PROBE_MODE=half    writes the first half (whole 4 KiB pages), then SIGKILL: cut short
//   PROBE_MODE=after   writes it all, then SIGKILL before the sync
//   PROBE_MODE=pause   creates the file PROBE_FLAG, sleeps PROBE_PAUSE_MS (default 300),
//                      then writes: the moment between the save's last look and its write
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);

static int done;

static int is_target(int fd)
{
    const char* dev = getenv("PROBE_DEV");
    const char* ino = getenv("PROBE_INO");
    struct stat st;
    if (!dev || !ino || fstat(fd, &st) != 0)
        return 0;
    return (unsigned long long)st.st_dev == strtoull(dev, 0, 10) &&
           (unsigned long long)st.st_ino == strtoull(ino, 0, 10);
}

static ssize_t act(pwrite_fn real, int fd, const void* buf, size_t count, off_t offset)
{
    if (done || !is_target(fd))
        return real(fd, buf, count, offset);
    done = 1;
    const char* mode = getenv("PROBE_MODE");
    if (!mode)
        mode = "log";
    if (strcmp(mode, "log") == 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        fprintf(stderr, "pwrite %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        return real(fd, buf, count, offset);
    }
    if (strcmp(mode, "before") == 0)
        raise(SIGKILL);
    if (strcmp(mode, "pause") == 0) {
        const char* flag = getenv("PROBE_FLAG");
        const char* ms = getenv("PROBE_PAUSE_MS");
        if (flag) {
            FILE* f = fopen(flag, "w");
            if (f)
                fclose(f);
        }
        const long pause = ms ? strtol(ms, 0, 10) : 300;
        struct timespec wait = {pause / 1000, (pause % 1000) * 1000000L};
        nanosleep(&wait, 0);
        return real(fd, buf, count, offset);
    }
    if (strcmp(mode, "half") == 0) {
        size_t half = (count / 2) & ~(size_t)4095;
        if (half == 0)
            half = count / 2;
        real(fd, buf, half, offset);
        raise(SIGKILL);
    }
    ssize_t put = real(fd, buf, count, offset);
    if (strcmp(mode, "after") == 0)
        raise(SIGKILL);
    return put;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)dlsym(RTLD_NEXT, "pwrite");
    return act(real, fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)dlsym(RTLD_NEXT, "pwrite64");
    return act(real, fd, buf, count, offset);
}
