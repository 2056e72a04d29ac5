#pragma once
// What the interoperability tests compare: a folder as a real server
// stored it, byte for byte and names as bytes, and file contents that no
// transfer mode would leave alone by chance.
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace uploader::testing {

// Relative path (bytes) -> contents; folders end with "/".
inline std::map<std::string, std::string> ExactTree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        tree[e.is_directory() ? rel + "/" : rel] = e.is_directory() ? "" : testing_support::ReadAll(e.path());
    }
    return tree;
}

// Pseudo-random bytes of a seed.
inline std::string Bytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

}  // namespace uploader::testing
