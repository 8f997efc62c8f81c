#include "allocationfault.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largeSize{0};  // 0: no fault armed
std::atomic<int> largeAllowed{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
    const std::size_t armed = largeSize.load();
    if (armed != 0 && size >= armed && largeAllowed.fetch_sub(1) <= 0)
        throw std::bad_alloc();
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    if (!p)
        throw std::bad_alloc();
    return p;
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
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
