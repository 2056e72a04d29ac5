#include "publish/uploader_profile.h"

#include <optional>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "platform/folders.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/messages.h"
#include "common/format.h"

namespace publish {

namespace {

constexpr const char* kCommon = "Common";

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// A native path in the settings file's form.
std::string StoredPath(const std::string& native) {
    std::optional<std::string> sjis = common::Utf8ToSjisExact(native);
    if (!sjis) throw common::TUserError(common::Format(project::msg::kNotShiftJis, {native}));
    return *sjis;
}

// "755": owner, group and other, each a nibble of the stored value.
std::string PermissionDigits(int32_t bits) {
    std::string digits;
    for (int shift : {8, 4, 0}) digits += static_cast<char>('0' + ((bits >> shift) & 7));
    return digits;
}

// The items below the home in tree order, the home left out.
std::vector<project::TItem*> Subtree(const project::TItemHome& home) {
    std::vector<project::TItem*> items;
    const_cast<project::TItemHome&>(home).CollectTree(items);
    if (!items.empty()) items.erase(items.begin());
    return items;
}

std::vector<std::string> PermValues(const project::TItemHome& home) {
    std::vector<std::string> values;
    for (project::TItem* item : Subtree(home)) {
        if (item->Permission() == 0) continue;
        std::string path = item->GetOutputPath(home.outputFolder);
        if (item->IsFolderKind()) path = common::IncludeTrailingSlash(path);
        values.push_back(StoredPath(path) + "," + PermissionDigits(item->Permission()));
    }
    return values;
}

// "drafts/;old.html": excluded items by their names below the home.
std::string IgnoreList(const project::TItemHome& home) {
    std::vector<std::string> paths;
    for (project::TItem* item : Subtree(home)) {
        if (!item->Excluded()) continue;
        std::string path = item->Name();
        for (const project::TItem* up = item->Parent(); up && up != &home; up = up->Parent()) {
            path = up->Name() + "/" + path;
        }
        if (item->IsFolderKind()) path += "/";
        paths.push_back(path);
    }
    return Joined(paths, ";");
}

}  // namespace

void WriteProfile(common::TIniDocument& doc, const project::TItemHome& home, const TProfileCommon& settings) {
    // Everything that can fail first, so that a refusal writes nothing.
    const std::string local = StoredPath(common::IncludeTrailingSlash(home.outputFolder));
    const std::vector<std::string> perms = PermValues(home);
    const std::string ignore = IgnoreList(home);
    const std::string& section = home.Name();

    // An editor that never had a list keeps the uploader's own (".txt,.htm,.html"):
    // an empty value would send pages in binary mode.
    if (!settings.asciiExtensions.empty()) doc.Set(kCommon, "Ascii", Joined(settings.asciiExtensions, ","));
    doc.Set(kCommon, "Latitude", std::to_string(settings.latitude));
    doc.Set(section, "Host", home.host);
    doc.Set(section, "User", home.user);
    doc.Set(section, "Pass", home.password);
    doc.Set(section, "Dir", home.remoteFolder);
    doc.Set(section, "Port", home.port);
    // Active mode fails behind home routers and over IPv6: a new profile is
    // passive; a choice made in the uploader stays.
    if (!doc.HasKey(section, "Pasv")) doc.Set(section, "Pasv", "1");
    doc.Set(section, "Over", std::to_string(home.overwriteMode));
    doc.Set(section, "Delete", std::to_string(home.deleteMode));
    doc.Set(section, "Local", local);
    size_t n = 0;
    for (; n < perms.size(); ++n) doc.Set(section, "Perm" + std::to_string(n), perms[n]);
    // An older, longer list ends here.
    while (doc.DeleteKey(section, "Perm" + std::to_string(n))) ++n;
    doc.Set(section, "Ignore", ignore);
}

void WriteProfileFile(const std::string& path, const project::TItemHome& home, const TProfileCommon& settings) {
    // Check before taking the file: a refusal leaves it as it was.
    common::TIniDocument probe;
    WriteProfile(probe, home, settings);
    common::ForceDirectories(common::ExtractFilePath(path));
    common::TIniFile file(path, kUploaderSettingsMode);
    if (!file.Update([&](common::TIniDocument& doc) { WriteProfile(doc, home, settings); })) {
        throw common::TUserError(path);
    }
}

std::string UploaderSettingsPath() { return platform::UploaderDataFolder() + kUploaderSettingsName; }

}  // namespace publish
