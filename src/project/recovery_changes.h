#pragma once
// Which items differ from the project file, the recovery copy taken from
// them, and the project rebuilt from the file and a copy.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "project/item_factory.h"
#include "project/recovery_copy.h"

namespace project {

// What the project file holds, item by item: a hash of each record, so
// that a copy carries only the items that differ from it.
class TRecoveryBaseline {
public:
    // No project file: every item counts as changed.
    void Clear();
    // The items as they are now, just read from or written to `path`
    // (whose bytes have `stamp`).
    void Take(const TItemFactory& factory, const std::string& path, const TFileStamp& stamp);
    const std::string& Path() const { return path_; }
    const TFileStamp& Stamp() const { return stamp_; }
    bool Unchanged(int32_t id, TItemKind kind, std::string_view record) const;

private:
    friend class TRecoveryRestorer;
    void Add(int32_t id, TItemKind kind, std::string_view record);
    struct TEntry {
        TItemKind kind;
        size_t size;
        size_t hash;
    };
    std::unordered_map<int32_t, TEntry> items_;
    std::string path_;
    TFileStamp stamp_;
};

// An open page's unsaved content as its raw record stream (the stored body
// before compression).
struct TOpenPageContent {
    int32_t id = 0;
    std::string raw;
};

// A copy taken on the main thread; its open pages still need compressing,
// which FinishRecoveryCopy does on any thread.
struct TRecoverySnapshot {
    TRecoveryCopy copy;
    std::vector<TOpenPageContent> openPages;
};

// Compares every stored item with the baseline; items that differ carry
// their record. `now` is the time written into the copy.
TRecoverySnapshot TakeRecoverySnapshot(const TItemFactory& factory, const TRecoveryBaseline& baseline,
                                       std::vector<TOpenPageContent> openPages, int64_t now);
// Compresses the open pages into the copy and encodes it.
std::string FinishRecoveryCopy(TRecoverySnapshot snapshot);

// The project file named by a copy is missing or is no longer the file the
// copy builds on.
class TRecoveryStale : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the project file the copy builds on into `factory`, puts the copy's
// items and open-page contents in place, and makes `baseline` describe the
// file. Raises TRecoveryStale when the file changed since the copy was
// written and TRecoveryDamaged when the copy does not fit it; the factory
// is left empty after a failure. The project file itself is only read.
void RestoreRecoveryCopy(TItemFactory& factory, const TRecoveryCopy& copy, TRecoveryBaseline& baseline);

}  // namespace project
