/*
 * Chooses between the heap and a private anonymous mapping by size. Blocks under 4 MB come from
 * malloc; larger ones come from mmap, trimmed to a 2 MB-aligned start and marked for huge pages.
 * FreeLarge takes the same branch from the size, so it must get the size that was given to
 * AllocateLarge.
 */
#include "common/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace common {
namespace {

constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole 2 MB pages and adds one spare page: a 5 MB request maps 8 MB, of which 6 MB
// are kept.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage; }

}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kLargeBlock) {
        // malloc(0) may return null, so a zero request asks for one byte.
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    // One spare huge page of room, so that the block can start on a 2 MB
    // boundary; the unused head and tail are given back.
    const std::size_t mapped = MappedSize(bytes);
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::size_t used = mapped - kHugePage;
    if (aligned > start) munmap(area, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + used) munmap(reinterpret_cast<void*>(aligned + used), end - (aligned + used));
    madvise(reinterpret_cast<void*>(aligned), used, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    if (bytes < kLargeBlock) {
        std::free(block);
        return;
    }
    // Unmaps exactly the aligned range that AllocateLarge kept.
    munmap(block, MappedSize(bytes) - kHugePage);
}

}  // namespace common
