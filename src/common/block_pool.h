#pragma once
// Fixed-size blocks for the objects a page has one of per character (its
// records and its glyphs), handed out from 64 KB chunks and kept on a
// per-thread free list. Chunks are never returned: a freed page's characters
// make the next page's. A block freed on another thread joins that thread's
// list. Under AddressSanitizer every object is its own allocation, so that
// use after free is still caught.
#include <cstddef>
#include <new>

namespace common {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBlockPools = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBlockPools = false;
#else
inline constexpr bool kBlockPools = true;
#endif
#else
inline constexpr bool kBlockPools = true;
#endif

// A chunk of `bytes` that stays reachable until the process ends, for leak
// checkers as much as for the pools.
char* NewPoolChunk(std::size_t bytes);

// Blocks of `Size` bytes aligned to `Align`; use from a class's operator new
// and delete when the size asked for is the class's own.
template <std::size_t Size, std::size_t Align>
class TBlockPool {
public:
    static void* Allocate() {
        TState& pool = State();
        if (pool.free != nullptr) {
            TFree* block = pool.free;
            pool.free = block->next;
            return block;
        }
        if (pool.next == pool.end) {
            pool.next = NewPoolChunk(kChunk);
            pool.end = pool.next + kChunk / kBlock * kBlock;
        }
        void* block = pool.next;
        pool.next += kBlock;
        return block;
    }

    static void Free(void* block) {
        auto* free = static_cast<TFree*>(block);
        TState& pool = State();
        free->next = pool.free;
        pool.free = free;
    }

private:
    struct TFree {
        TFree* next;
    };
    struct TState {
        TFree* free = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };
    static_assert(Align <= alignof(std::max_align_t));
    static constexpr std::size_t kBlock =
        ((Size < sizeof(TFree) ? sizeof(TFree) : Size) + Align - 1) / Align * Align;
    static constexpr std::size_t kChunk = 64 * 1024;

    static TState& State() {
        thread_local TState state;
        return state;
    }
};

}  // namespace common
