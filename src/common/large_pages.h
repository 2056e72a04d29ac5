#pragma once
// An allocator for the few very large arrays a page can need (one entry per
// character of a long page). Blocks of 4 MB and more are mapped on their own
// and offered to the kernel for 2 MB pages: filling such an array then takes
// a fault per 2 MB rather than per 4 KB, which is most of the cost of
// touching fresh memory. Smaller blocks come from the ordinary heap.
#include <cstddef>
#include <new>

namespace common {

void* AllocateLarge(std::size_t bytes);         // throws std::bad_alloc
void FreeLarge(void* block, std::size_t bytes);  // the size given to AllocateLarge

template <class T>
struct TLargePageAllocator {
    using value_type = T;
    TLargePageAllocator() = default;
    template <class U>
    TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TLargePageAllocator<U>&) const noexcept { return true; }
};

}  // namespace common
