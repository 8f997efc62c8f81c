// Makes a large allocation fail on purpose, for the paths a load takes when memory runs out.
// The skin tests replace the global operator new for this; it behaves as the standard one
// while no LargeAllocationFault is alive.
#pragma once

#include <cstddef>

class LargeAllocationFault
{
public:
    // Lets `allowed` allocations of at least `size` bytes through, then fails the next ones
    // with std::bad_alloc.
    LargeAllocationFault(std::size_t size, int allowed);
    ~LargeAllocationFault();
    // False where the replacement is not the operator new in use, as under AddressSanitizer.
    static bool Works();
    LargeAllocationFault(const LargeAllocationFault&) = delete;
    LargeAllocationFault& operator=(const LargeAllocationFault&) = delete;
};
