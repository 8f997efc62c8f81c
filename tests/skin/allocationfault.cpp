/*
 * Routes the program's operator new and delete through the C library's allocator and can make
 * large requests fail. The allocation functions share one helper, which compares each size with
 * the armed one, uses up the allowance and then throws std::bad_alloc. A LargeAllocationFault arms
 * this while it lives. Its two values belong to the whole process, so allocations on other threads
 * count too, and a second live object would replace the first one's settings.
 */
#include "allocationfault.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

std::atomic<std::size_t> largeSize{0};  // 0: no fault armed
std::atomic<int> largeAllowed{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
    const std::size_t armed = largeSize.load();
    // Smaller requests do not use up the allowance. With 2 allowed, fetch_sub returns 2, then 1,
    // and the third large request gets 0 and throws.
    if (armed != 0 && size >= armed && largeAllowed.fetch_sub(1) <= 0)
        throw std::bad_alloc();
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
#ifdef _WIN32
    else
        p = _aligned_malloc(size, alignment);
#else
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
#endif
    if (!p)
        throw std::bad_alloc();
    return p;
}

// What the aligned operator new took: the C library's own on Windows.
void ReleaseAligned(void* p)
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

LargeAllocationFault::LargeAllocationFault(std::size_t size, int allowed)
{
    largeAllowed = allowed;
    largeSize = size;
}

LargeAllocationFault::~LargeAllocationFault()
{
    largeSize = 0;
}

bool LargeAllocationFault::Works()
{
    const LargeAllocationFault fault(1, 0);
    try {
        delete new char(0);
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    }
}

void* operator new(std::size_t size)
{
    return Allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    ReleaseAligned(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    ReleaseAligned(p);
}
