// The compressed text format of versions 200 to 233 (read only): after the
// 7-byte signature one zlib stream of CR LF lines.
//
//   [ITEMS]
//   57                                   NextId
//   0\x01mysite\x013\x01http://...      one item line per item
//   2\x01index.html\x014\x01...
//   [PAGEBEGIN 4]
//   ...                                  body and frame set in hexadecimal
//   [PAGEEND 4]
#include <algorithm>

#include "common/convert.h"
#include "common/errors.h"
#include "common/format.h"
#include "common/inifile.h"
#include "platform/folders.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/item_fields.h"
#include "project/messages.h"
#include "project/text_sections.h"
#include "project/zlib_stream.h"

namespace project {

namespace {

[[noreturn]] void RaiseLoadFailed(const std::string& path) {
    throw common::TUserError(common::Format(msg::kLoadFailed, {path}));
}

std::string InflateAll(std::string_view compressed) {
    TMemorySource source(compressed);
    TInflateSource inflater(source);
    std::string text;
    std::string chunk(64 * 1024, '\0');
    for (size_t n; (n = inflater.Pull(chunk.data(), chunk.size())) > 0;) text.append(chunk, 0, n);
    return text;
}

// The uploader's settings name the homes' ignore lists; versions before
// 233 had no "更新対象外" of their own.
bool UploaderHasIgnoreLists(const std::vector<std::string>& homeNames) {
    common::TIniFile ini(platform::UploaderDataFolder() + "Skyferry.ini");
    common::TIniDocument doc = ini.Snapshot();
    return std::any_of(homeNames.begin(), homeNames.end(),
                       [&](const std::string& name) { return !doc.Get(name, "Ignore", "").empty(); });
}

}  // namespace

void TItemFactory::ReadTextFormat(std::string_view compressed, int version, const std::string& path) {
    RemoveAllItems();
    SetProjectFile(path);
    std::string text;
    try {
        text = InflateAll(compressed);
    } catch (const TStreamError&) {
        RaiseLoadFailed(path);
    }
    std::vector<std::string_view> lines = SplitLines(text);
    auto itemsLine = std::find(lines.begin(), lines.end(), std::string_view("[ITEMS]"));
    if (itemsLine == lines.end() || itemsLine + 1 == lines.end()) RaiseLoadFailed(path);
    size_t first = static_cast<size_t>(itemsLine - lines.begin()) + 2;
    int64_t nextId = common::StrToIntDef(*(itemsLine + 1), 1);

    // Items, each with the id its page section carries.
    std::vector<std::unique_ptr<TItem>> loaded;
    std::vector<int32_t> sectionIds;
    for (size_t i = first; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
        if (lines[i].empty()) continue;
        std::vector<std::string> fields = SplitFields(lines[i]);
        int64_t kind = common::StrToIntDef(fields[0], -1);
        if (kind < 0 || kind > static_cast<int>(TItemKind::File)) continue;
        std::unique_ptr<TItem> item = MakeItem(static_cast<TItemKind>(kind));
        item->FromClipText(fields, pathContext_);
        sectionIds.push_back(item->Id());
        loaded.push_back(std::move(item));
    }

    // Page bodies and frame sets from their sections, brought up to date.
    auto sections = FindPageSections(lines);
    for (size_t i = 0; i < loaded.size(); ++i) {
        auto* page = dynamic_cast<TItemPage*>(loaded[i].get());
        if (!page) continue;
        auto section = sections.find(sectionIds[i]);
        if (section == sections.end()) continue;
        bool damaged = false;
        page->body = ReadHexBlock(lines, section->second, "[BODYBEGIN]", "[BODYEND]", damaged);
        std::string frames = ReadHexBlock(lines, section->second, "[FRAMEBEGIN]", "[FRAMEEND]", damaged);
        Status(msg::kAdjustingFormat);
        if (hooks_.upgradeBody) page->body = hooks_.upgradeBody(*page, page->body, version, damaged);
        page->frameSet = UpgradeFrameSet(frames, version, damaged);
        if (damaged) {
            platform::Services().questions->Warn(
                common::Format(msg::kDamagedPage, {common::SjisToUtf8(page->Name())}));
        }
    }
    Status("");

    std::vector<std::string> homeNames;
    for (const auto& item : loaded) {
        if (item->Kind() == TItemKind::Home) homeNames.push_back(item->Name());
    }
    // Folders are attached before the other items, as the old order had it.
    std::stable_partition(loaded.begin(), loaded.end(), [](const auto& item) { return item->IsFolderKind(); });
    nextId_ = static_cast<int32_t>(std::clamp<int64_t>(nextId, 1, INT32_MAX));
    InstallLoaded(std::move(loaded));
    // Pages below the URL folder keep no content.
    for (const auto& item : items_) {
        if (auto* page = dynamic_cast<TItemPage*>(item.get()); page && page->InUrlTree()) {
            page->body.clear();
            page->frameSet.clear();
        }
    }

    if (version < 233 && !homeNames.empty() && UploaderHasIgnoreLists(homeNames)) {
        platform::Services().questions->Show(msg::kExcludedNotice, "", platform::TIcon::Information);
    }
}

}  // namespace project
