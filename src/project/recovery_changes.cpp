/*
 * Keeps a fingerprint (kind, size and hash) of each stored item's record as the project file holds
 * it, and builds recovery copies that carry full records only for items whose record no longer
 * matches, plus deflated bodies of open pages. Restoring reloads the project file, which must
 * still have the copy's stamp, and rebuilds its records. It merges them with the copy's records
 * into one current-format image in the copy's order, loads that image, then puts the page bodies
 * in. A failed restore leaves an empty, untitled factory and a cleared baseline.
 */
#include "project/recovery_changes.h"

#include <functional>
#include <unordered_map>

#include "common/errors.h"
#include "common/fileutil.h"
#include "project/byte_stream.h"
#include "project/project_format.h"
#include "project/zlib_stream.h"

namespace project {

namespace {

// Url folders and marks are left out here just as SaveToFile leaves them out of the file.
bool IsStored(const TItem& item) {
    const TItemKind kind = item.Kind();
    return kind != TItemKind::UrlFolder && kind != TItemKind::Mark;
}

// The record is what WriteToStream writes, without the kind the file puts before it.
std::string RecordOf(const TItem& item, const TPathContext& ctx) {
    TByteWriter out;
    item.WriteToStream(out, ctx);
    return out.Take();
}

std::string Deflated(std::string_view bytes) {
    std::string out;
    TDeflater deflater([&out](std::string_view part) { out.append(part); });
    deflater.Put(bytes);
    deflater.Finish();
    return out;
}

// A project file image of no items: loading it empties a factory without
// touching the clipboard as Clear does.
std::string EmptyImage() {
    TByteWriter body;
    body.Int32(0);
    TByteWriter image;
    image.Raw(kSignature240);
    // NextId 1, then a deflated body holding only the count 0.
    image.Int32(1);
    image.Raw(Deflated(body.Bytes()));
    return image.Take();
}

}  // namespace

void TRecoveryBaseline::Clear() {
    items_.clear();
    path_.clear();
    stamp_ = {};
}

void TRecoveryBaseline::Add(int32_t id, TItemKind kind, std::string_view record) {
    // A repeated id overwrites the earlier entry. Only kind, size and hash are kept, not the
    // record itself.
    items_[id] = {kind, record.size(), std::hash<std::string_view>{}(record)};
}

void TRecoveryBaseline::Take(const TItemFactory& factory, const std::string& path, const TFileStamp& stamp) {
    // Clearing first drops the ids of items the factory no longer has.
    Clear();
    path_ = path;
    stamp_ = stamp;
    const TPathContext ctx{factory.ProjectFolder()};
    for (int i = 0; i < factory.Count(); ++i) {
        const TItem& item = *factory.Items(i);
        if (IsStored(item)) Add(item.Id(), item.Kind(), RecordOf(item, ctx));
    }
}

bool TRecoveryBaseline::Unchanged(int32_t id, TItemKind kind, std::string_view record) const {
    auto it = items_.find(id);
    // Unchanged needs the same kind, size and hash. An id missing from the baseline counts as
    // changed, so new items carry their full record.
    return it != items_.end() && it->second.kind == kind && it->second.size == record.size() &&
           it->second.hash == std::hash<std::string_view>{}(record);
}

TRecoverySnapshot TakeRecoverySnapshot(const TItemFactory& factory, const TRecoveryBaseline& baseline,
                                       std::vector<TOpenPageContent> openPages, int64_t now) {
    TRecoverySnapshot snapshot;
    TRecoveryCopy& copy = snapshot.copy;
    copy.projectPath = baseline.Path();
    copy.base = baseline.Stamp();
    copy.writtenAt = now;
    copy.nextId = factory.NextId();
    const TPathContext ctx{factory.ProjectFolder()};
    copy.items.reserve(static_cast<size_t>(factory.Count()));
    for (int i = 0; i < factory.Count(); ++i) {
        const TItem& item = *factory.Items(i);
        if (!IsStored(item)) continue;
        TRecoveryItem entry{item.Id(), static_cast<int32_t>(item.Kind()), std::nullopt};
        std::string record = RecordOf(item, ctx);
        // A record left empty (nullopt) tells the restore to take the project file's record for
        // that id.
        if (!baseline.Unchanged(item.Id(), item.Kind(), record)) entry.record = std::move(record);
        copy.items.push_back(std::move(entry));
    }
    snapshot.openPages = std::move(openPages);
    return snapshot;
}

std::string FinishRecoveryCopy(TRecoverySnapshot snapshot) {
    for (TOpenPageContent& page : snapshot.openPages) {
        // Stored the way a page body is: the raw record stream, zlib level 1.
        snapshot.copy.pages.push_back({page.id, Deflated(page.raw)});
        // Swapping with an empty string frees each page's raw text as soon as it is deflated.
        std::string().swap(page.raw);
    }
    return EncodeRecoveryCopy(snapshot.copy);
}

// ---------------------------------------------------------------- restoring

class TRecoveryRestorer {
public:
    TRecoveryRestorer(TItemFactory& factory, const TRecoveryCopy& copy, TRecoveryBaseline& baseline)
        : factory_(factory), copy_(copy), baseline_(baseline) {}

    void Run() {
        const std::string path = copy_.projectPath;
        // The project file is loaded first to rebuild its records and the baseline. The merged
        // image then replaces it, loaded without conversion, and the page bodies go in last
        // because they need the loaded pages.
        std::unordered_map<int32_t, std::string> base = LoadBase(path);
        const std::string image = MergedImage(base);
        try {
            factory_.LoadFromBytes(image, path, false);
        } catch (const common::TUserError&) {
            // The file itself loaded in LoadBase, so a merged image that fails to read is the
            // copy's fault.
            throw TRecoveryDamaged("the copy's items do not read");
        }
        PutOpenPages();
    }

private:
    // The project file's records by id; the file must be the one the copy
    // was taken against.
    std::unordered_map<int32_t, std::string> LoadBase(const std::string& path) {
        std::unordered_map<int32_t, std::string> records;
        baseline_.Clear();
        if (path.empty()) {
            // Without a project file, the copy must carry a base size of -1.
            if (copy_.base.size != -1) throw TRecoveryDamaged("a project file without a name");
            return records;
        }
        std::optional<std::string> bytes = common::ReadFileBytes(path);
        const TFileStamp stamp = bytes ? StampOfBytes(*bytes) : TFileStamp{};
        // The stamp is computed from the bytes just read. An unreadable file or a different stamp
        // makes the copy stale.
        if (!bytes || !(stamp == copy_.base)) throw TRecoveryStale("the project file changed");
        try {
            // Conversion of an old generation file is allowed here, as when opening.
            factory_.LoadFromBytes(*bytes, path, true);
        } catch (const common::TUserError&) {
            throw TRecoveryStale("the project file does not read");
        }
        // The baseline gets the file's path and stamp, and below it a fingerprint of each record,
        // so later copies are compared against this same file.
        baseline_.path_ = path;
        baseline_.stamp_ = stamp;
        const TPathContext ctx{factory_.ProjectFolder()};
        for (int i = 0; i < factory_.Count(); ++i) {
            const TItem& item = *factory_.Items(i);
            if (!IsStored(item)) continue;
            std::string record = RecordOf(item, ctx);
            baseline_.Add(item.Id(), item.Kind(), record);
            records.emplace(item.Id(), std::move(record));
        }
        return records;
    }

    // The project file image of the recovered project: the copy's records
    // where it has them, the file's for the rest, in the copy's order.
    std::string MergedImage(const std::unordered_map<int32_t, std::string>& base) const {
        TByteWriter body;
        body.Int32(static_cast<int32_t>(copy_.items.size()));
        for (const TRecoveryItem& item : copy_.items) {
            // Example: copy items (id 3, no record) and (id 7, record R) give a body with count 2,
            // then kind and the file's record for 3, then kind and R.
            const std::string* record = item.record ? &*item.record : nullptr;
            if (!record) {
                auto it = base.find(item.id);
                if (it == base.end()) throw TRecoveryDamaged("an unchanged item the project file lacks");
                record = &it->second;
            }
            body.Int32(item.kind);
            body.Raw(*record);
        }
        TByteWriter image;
        image.Raw(kSignature240);
        image.Int32(copy_.nextId);
        image.Raw(Deflated(body.Bytes()));
        return image.Take();
    }

    void PutOpenPages() {
        for (const TRecoveryPage& content : copy_.pages) {
            auto* page = dynamic_cast<TItemPage*>(factory_.ItemById(content.id));
            // Content must belong to a page outside the URL tree; anything else marks the copy
            // damaged.
            if (!page || page->InUrlTree()) throw TRecoveryDamaged("page content for an item that is no page");
            page->body = content.body;
            // What the output folder holds was written from the older content.
            page->SetNeedsOutput(true);
        }
    }

    TItemFactory& factory_;
    const TRecoveryCopy& copy_;
    TRecoveryBaseline& baseline_;
};

void RestoreRecoveryCopy(TItemFactory& factory, const TRecoveryCopy& copy, TRecoveryBaseline& baseline) {
    try {
        TRecoveryRestorer(factory, copy, baseline).Run();
    } catch (...) {
        // The empty image empties the factory without touching the clipboard and leaves the
        // project untitled. The original exception is then rethrown.
        factory.LoadFromBytes(EmptyImage(), "", false);
        baseline.Clear();
        throw;
    }
}

}  // namespace project
