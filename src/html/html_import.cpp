/*
 * Takes HTML into the project in three ways: a page item's import hook, a drop of files and
 * folders, and pasted fragments. All three build records with BuildRecords and a TImportScope that
 * gathers the pages imported, the files met and the substitution count. While TakeDroppedFiles has
 * scope_ set, each ImportPage shares the drop's scope and defers link resolution until the drop
 * ends. ResolvePageLinks then reloads each imported page's stored records and, through
 * TFactoryReferences, turns addresses naming project items into item links.
 */
#include "html/html_import.h"

#include <functional>

#include "common/fileutil.h"
#include "document/links.h"
#include "html/record_builder.h"
#include "html/tags.h"
#include "project/dropped_files.h"
#include "records/cbrd.h"

namespace html {

namespace {

// What the stored records ask of the project, answered by the factory.
class TFactoryReferences : public commands::ICbrdProject {
public:
    // Holds the factory by reference, so it must not outlive it. ResolvePageLinks keeps it local
    // for that reason.
    explicit TFactoryReferences(project::TItemFactory& factory) : factory_(factory) {}
    bool ItemExists(int32_t id) const override { return factory_.ItemById(id) != nullptr; }
    void AddItemUse(int32_t id) override {
        if (project::TItem* item = factory_.ItemById(id)) item->SetUseCount(item->UseCount() + 1);
    }
    // The address is resolved against the owner page's URL, or against an empty base when no such
    // item exists, before the factory is searched.
    int32_t FindItemByAddress(int32_t ownerPageId, const std::string& address) const override {
        project::TItem* owner = factory_.ItemById(ownerPageId);
        return factory_.FindByUrl(document::ResolveUrl(address, owner ? owner->GetUrl() : std::string()));
    }
    std::string ItemUrl(int32_t id) const override {
        project::TItem* item = factory_.ItemById(id);
        return item ? item->GetUrl() : std::string();
    }

private:
    project::TItemFactory& factory_;
};

// The deepest folder holding both ("/a/b/" and "/a/c/" give "/a/").
std::string CommonFolder(const std::string& a, const std::string& b) {
    // The cut is made at the last slash both share, so a partial folder name does not count:
    // "/ab/" and "/ac/" give "/".
    size_t same = 0, lastSlash = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) {
        if (a[same] == '/') lastSlash = same + 1;
        ++same;
    }
    return a.substr(0, lastSlash);
}

// Only the last record is changed, and only when it is a paragraph end (kind 1) whose break kind
// is 0.
void EndWithNormalParagraph(commands::TCbrdList& records) {
    commands::TCbrd* last = records.Items(records.Count() - 1);
    if (last && last->GetKind() == 1 && static_cast<commands::TCbrdReturn*>(last)->BreakKind == 0) {
        static_cast<commands::TCbrdReturn*>(last)->BreakKind = 1;
    }
}

// The scope lives only for this fragment, so only the pages it imported get their links resolved.
// The factory's intake begins before any record is built.
void BuildFragment(TTagList& tags, project::TItemFactory* factory, project::TItem* owner,
                   commands::TCbrdList& records) {
    if (factory) factory->BeginIntake();
    TImportScope scope;
    TBuildOptions options;
    if (factory) options.progress = factory->Hooks().progress;
    records.Owner = owner ? owner->Id() : 0;
    BuildRecords(tags, factory, owner, records, options, scope);
    EndWithNormalParagraph(records);
    if (factory) ResolvePageLinks(*factory, scope.importedPages);
}

}  // namespace

// The hook captures this, so the destructor clears it; otherwise the factory would call an
// importer that no longer exists.
THtmlImporter::THtmlImporter(project::TItemFactory& factory) : factory_(factory) {
    factory_.Hooks().importHtml = [this](project::TItemPage& page, const std::string& path) { ImportPage(page, path); };
}

THtmlImporter::~THtmlImporter() { factory_.Hooks().importHtml = nullptr; }

void THtmlImporter::ImportPage(project::TItemPage& page, const std::string& path) {
    TTagList tags;
    tags.LoadFromFile(path);
    TImportScope single;
    // Within a drop, the page shares the drop's scope; otherwise it gets a scope of its own.
    TImportScope& scope = scope_ ? *scope_ : single;
    scope.substituted += tags.Substituted;
    commands::TCbrdList records(page.Id());
    TBuildOptions options;
    // wholePage and frameStream let the head and frame set be read into the page; a fragment sets
    // neither.
    options.wholePage = true;
    options.frameStream = &page.frameSet;
    options.progress = factory_.Hooks().progress;
    BuildRecords(tags, &factory_, &page, records, options, scope);
    page.body = records.SaveToStream();
    if (const commands::TCbrdHead* head = records.FindHead()) page.SetComment(head->Title);
    scope.importedPages.push_back(page.Id());
    scope.pageFiles[path] = page.Id();
    // Within a drop, resolution waits until every page has been read, so pages can link to ones
    // read later.
    if (!scope_) ResolvePageLinks(factory_, scope.importedPages);
}

TDropResult THtmlImporter::TakeDroppedFiles(project::TItem* target, const std::vector<std::string>& paths) {
    TImportScope scope;
    // Files a page refers to are taken in only from the dropped tree: the
    // folder that holds the dropped paths.
    for (const std::string& dropped : paths) {
        std::string base = common::ExtractFilePath(common::ExcludeTrailingSlash(dropped));
        scope.rootFolder = scope.rootFolder.empty() ? base : CommonFolder(scope.rootFolder, base);
    }
    scope_ = &scope;
    project::TDropReport report;
    try {
        // scope points at a local, so scope_ is reset before any exception passes on; a later
        // ImportPage would otherwise use a dead scope.
        report = project::TakeDroppedFiles(factory_, target, paths, onFile);
    } catch (...) {
        scope_ = nullptr;
        throw;
    }
    scope_ = nullptr;
    ResolvePageLinks(factory_, scope.importedPages);
    if (onFile) onFile("");

    TDropResult result;
    // Files the drop's pages took in before the drop reached them count too.
    for (const std::string& dropped : paths) {
        std::vector<std::string> files, unreadable;
        project::ListDroppedFiles(dropped, files, unreadable);
        for (const std::string& file : files) {
            if (ItemWithSource(factory_, scope, file)) ++result.taken;
        }
    }
    result.failed = static_cast<int>(report.refused.size() + report.unreadable.size());
    result.substituted = scope.substituted;
    result.aborted = report.aborted;
    return result;
}

void BuildRecordsFromHtml(std::string_view sjisText, const std::string& baseFolder, project::TItemFactory* factory,
                          project::TItem* owner, commands::TCbrdList& records) {
    std::string text = "<HTML><BODY>";
    text += sjisText;
    text += "</BODY></HTML>";
    TTagList tags;
    // Relative files resolve below baseFolder; an empty one leaves Directory empty.
    tags.Directory = baseFolder.empty() ? std::string() : common::IncludeTrailingSlash(baseFolder);
    tags.ParseLines(SplitTextLines(text));
    BuildFragment(tags, factory, owner, records);
}

void BuildRecordsFromFile(const std::string& path, project::TItemFactory* factory, project::TItem* owner,
                          commands::TCbrdList& records) {
    TTagList tags;
    tags.LoadFromFile(path);
    BuildFragment(tags, factory, owner, records);
}

void ResolvePageLinks(project::TItemFactory& factory, const std::vector<int32_t>& pages) {
    TFactoryReferences references(factory);
    for (int32_t id : pages) {
        auto* page = dynamic_cast<project::TItemPage*>(factory.ItemById(id));
        // Pages in the URL tree, pages with empty bodies and bodies that fail to load are left as
        // they are.
        if (!page || page->InUrlTree() || page->body.empty()) continue;
        commands::TCbrdList records(page->Id());
        if (!records.LoadFromStream(page->body)) continue;
        records.ResolveLinks(references);
        page->body = records.SaveToStream();
    }
}

}  // namespace html
