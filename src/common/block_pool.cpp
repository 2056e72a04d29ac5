/*
 * Takes each pool chunk from operator new and records it in a process-wide list under a mutex, so
 * that every chunk stays reachable.
 */
#include "common/block_pool.h"

#include <mutex>
#include <vector>

namespace common {
namespace {

std::mutex chunksMutex;

std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>();
    return *chunks;
}

}  // namespace

char* NewPoolChunk(std::size_t bytes) {
    void* chunk = ::operator new(bytes);
    std::lock_guard<std::mutex> lock(chunksMutex);
    Chunks().push_back(chunk);
    return static_cast<char*>(chunk);
}

}  // namespace common
