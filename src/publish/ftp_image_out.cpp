/*
 * Writes the upload image of one home per Run. Run collects the visible items and checks the
 * output folder. It then finds stale entries and, if allowed, trashes them, or else only fixes
 * folder case. Last it copies file items and writes pages. The stages share report_, which gathers
 * counts and messages, and stopped_, which latches when the stop callback answers true or an error
 * question gets anything but Yes; each stage checks it, and Run then returns the report as it
 * stands. Only Run resets both, so a public helper called on its own keeps whatever an earlier run
 * left.
 */
#include "publish/ftp_image_out.h"

#include "common/codepage.h"
#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/paths.h"
#include "platform/questions.h"
#include "platform/trash.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "publish/image_files.h"
#include "publish/output_folder.h"
#include "publish/publish_texts.h"

namespace publish {

namespace {

using platform::TAnswer;
using project::TItem;
using project::TItemKind;

std::string Utf8Name(const TItem& item) { return common::SjisToUtf8(item.Name()); }

// True at the first byte IsLeadByte accepts, and an empty name gives false. Bytes are read
// unsigned so values above 127 reach IsLeadByte unchanged.
bool HasDoubleByteCharacter(const std::string& sjis) {
    for (unsigned char c : sjis) {
        if (common::IsLeadByte(c)) return true;
    }
    return false;
}

// Only these three kinds are planned and copied by CopyFiles; folders go through the stale pass
// and pages through WritePages.
bool IsFileItem(const TItem& item) {
    const TItemKind kind = item.Kind();
    return kind == TItemKind::Image || kind == TItemKind::Sound || kind == TItemKind::File;
}

// The names of a folder's items as they are on disk; a name with no native
// form has no entry to claim.
std::vector<std::string> NativeChildNames(project::TItemFactory& factory, const TItem& folder) {
    // Every child the factory lists is taken, with no Excluded check as in CollectVisible, so an
    // excluded child's entry is still claimed and not counted stale.
    std::vector<std::string> names;
    for (TItem* child : factory.Children(&folder)) {
        if (auto name = common::SjisToUtf8Exact(child->Name())) names.push_back(*name);
    }
    return names;
}

// Pre-order walk: an item comes before its children, an excluded item adds neither itself nor
// anything below it, and only folder kinds are descended into.
void CollectVisible(project::TItemFactory& factory, TItem* item, std::vector<TItem*>& list) {
    if (item->Excluded()) return;
    list.push_back(item);
    if (!item->IsFolderKind()) return;
    for (TItem* child : factory.Children(item)) CollectVisible(factory, child, list);
}

}  // namespace

TFtpImageOut::TFtpImageOut(project::TItemFactory& factory, platform::IQuestions& questions, TImageSettings settings,
                           TImageEvents events)
    : factory_(factory), questions_(questions), settings_(std::move(settings)), events_(std::move(events)) {}

std::vector<TItem*> TFtpImageOut::CollectImageItems(project::TItemHome& home) {
    std::vector<TItem*> items;
    CollectVisible(home.Factory(), &home, items);
    return items;
}

// Latches: once the callback has answered true it is not asked again, and a stop set by ItemFailed
// holds too, until Run resets it.
bool TFtpImageOut::Stopped() {
    if (!stopped_ && events_.stopRequested && events_.stopRequested()) stopped_ = true;
    return stopped_;
}

void TFtpImageOut::Status(const std::string& text) {
    if (events_.status) events_.status(text);
}

// Only every tenth index calls back: for 25 items, that is indices 0, 10 and 20.
void TFtpImageOut::KeepAlive(size_t index) {
    if (events_.keepAlive && index % 10 == 0) events_.keepAlive();
}

// Each error is counted, listed and sent to the message callback before any question. Without
// askOnItemError the run always goes on; otherwise No is the default, and any answer but Yes
// stops. The result reads stopped_, so after an earlier stop even a Yes gives false.
bool TFtpImageOut::ItemFailed(const std::string& text) {
    ++report_.errors;
    report_.messages.push_back(text);
    if (events_.message) events_.message(text);
    if (!settings_.askOnItemError) return true;
    const TAnswer answer = questions_.Ask(text + texts::kContinue, "", platform::TButtons::YesNo,
                                          platform::TIcon::Warning, TAnswer::No);
    if (answer != TAnswer::Yes) stopped_ = true;
    return !stopped_;
}

// These are warnings only: they are listed but not counted as errors. The home is skipped, and the
// test reads the stored name bytes while the message shows the UTF-8 name.
void TFtpImageOut::WarnWideNames(const std::vector<TItem*>& items) {
    for (TItem* item : items) {
        if (item->Kind() == TItemKind::Home || !HasDoubleByteCharacter(item->Name())) continue;
        const std::string text = common::Format(texts::kWideName, {Utf8Name(*item)});
        report_.messages.push_back(text);
        if (events_.message) events_.message(text);
    }
}

// Visits folder items only. Each folder's entries are claimed by its children's names, case-only
// misspellings are renamed to the item's name, and every unclaimed entry becomes a full path in
// the result. On a stop, the list gathered so far is returned.
std::vector<std::string> TFtpImageOut::FindStaleFiles(const std::vector<TItem*>& items, const std::string& base) {
    std::vector<std::string> stale;
    for (size_t i = 0; i < items.size(); ++i) {
        KeepAlive(i);
        if (Stopped()) break;
        TItem* folder = items[i];
        if (!folder->IsFolderKind()) continue;
        std::string path;
        try {
            path = common::IncludeTrailingSlash(folder->GetOutputPath(base));
        } catch (const common::TUserError& error) {
            if (!ItemFailed(error.what())) break;
            continue;
        }
        // A folder that can neither be found nor made is skipped without an error, so none of its
        // entries is claimed or counted stale.
        if (!common::DirectoryExists(path) && !common::ForceDirectories(path)) continue;
        const TFolderClaims claims = ClaimEntries(path, NativeChildNames(factory_, *folder));
        for (const auto& [entry, name] : claims.caseFixes) {
            // Taken by another entry in the meantime: the misspelling is stale.
            if (!RenameCaseOnly(path, entry, name)) stale.push_back(path + entry);
        }
        for (const std::string& entry : claims.stale) stale.push_back(path + entry);
    }
    return stale;
}

// Runs instead of the stale pass when ftpRemove is 2. It visits only items of kind Folder, where
// FindStaleFiles takes every folder kind, and it does not use the result of RenameCaseOnly.
void TFtpImageOut::FixFolderCase(const std::vector<TItem*>& items, const std::string& base) {
    for (TItem* folder : items) {
        if (folder->Kind() != TItemKind::Folder) continue;
        try {
            const std::string path = folder->GetOutputPath(base);
            const std::string spelled = common::FindFileIgnoringCase(path);
            if (spelled != path) {
                RenameCaseOnly(common::ExtractFilePath(path), common::ExtractFileName(spelled),
                               common::ExtractFileName(path));
            }
        } catch (const common::TUserError&) {
            // Reported when the folder's items are written.
        }
    }
}

// Each path is checked against base before it goes to the trash, and every path is tried:
// ItemFailed's answer is not used here, so a stop shows only when Run checks Stopped afterwards.
int TFtpImageOut::RemoveStaleFiles(const std::vector<std::string>& paths, const std::string& base) {
    int removed = 0;
    for (const std::string& path : paths) {
        std::string reason;
        if (!LiesInside(path, base)) {
            ItemFailed(common::Format(texts::kOutsideOutput, {path}));
            continue;
        }
        if (platform::MoveToTrash(path, &reason)) {
            ++removed;
        } else {
            ItemFailed(common::Format(texts::kNotRemoved, {path, reason}));
        }
    }
    report_.removed += removed;
    return removed;
}

// With ftpRemove 0, removal needs no question. The text is the question, a blank line, then one
// path per line.
bool TFtpImageOut::ConfirmRemoval(const std::vector<std::string>& paths) {
    if (settings_.ftpRemove == 0) return true;
    std::string text = std::string(texts::kRemoveQuestion) + "\r\n";
    for (const std::string& path : paths) text += "\r\n" + path;
    // "いいえ" is the default: Enter keeps the files.
    return questions_.Ask(text, texts::kRemoveCaption, platform::TButtons::YesNo, platform::TIcon::Question,
                          TAnswer::No, TAnswer::No) == TAnswer::Yes;
}

// Two passes: every file item is planned, then the plan is copied, so a stop request is seen only
// while planning. When the run goes on, a planning error leaves that item out of the plan.
bool TFtpImageOut::CopyFiles(const std::vector<TItem*>& items, const std::string& base) {
    Status(texts::kCopyingFiles);
    std::vector<TCopyPair> plan;
    for (size_t i = 0; i < items.size(); ++i) {
        KeepAlive(i);
        if (Stopped()) return false;
        if (!IsFileItem(*items[i])) continue;
        Status(Utf8Name(*items[i]) + texts::kChecking);
        const std::string error = PlanCopy(*items[i], base, plan);
        if (!error.empty() && !ItemFailed(error)) return false;
    }
    for (const TCopyPair& pair : plan) {
        std::string reason;
        if (CopyKeepingTime(pair, &reason)) {
            ++report_.copied;
        } else if (!ItemFailed(common::Format(texts::kNotCopied, {pair.to, reason}))) {
            return false;
        }
    }
    return true;
}

// Items come in tree order, but only pages are written; the rest only move the gauge. A page
// output spelled in another case is renamed first. Any std::exception goes to ItemFailed, while a
// false from WriteHtmlFile is neither counted nor reported.
bool TFtpImageOut::WritePages(const std::vector<TItem*>& items, const std::string& base) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (Stopped()) return false;
        TItem* item = items[i];
        Status(common::Format(texts::kWriting, {Utf8Name(*item)}));
        if (auto* page = dynamic_cast<project::TItemPage*>(item)) {
            try {
                const std::string path = page->GetOutputPath(base);
                const std::string spelled = common::FindFileIgnoringCase(path);
                if (spelled != path) {
                    RenameCaseOnly(common::ExtractFilePath(path), common::ExtractFileName(spelled),
                                   common::ExtractFileName(path));
                }
                if (project::WriteHtmlFile(factory_, *page, path, settings_.allPages, settings_.output)) {
                    ++report_.written;
                }
            } catch (const std::exception& error) {
                if (!ItemFailed(error.what())) return false;
            }
        }
        // The percent counts the items done: with 3 items it is 33, 66 and 100. The division sits
        // inside the loop, so an empty list never reaches it.
        if (events_.progress) events_.progress(static_cast<int>((i + 1) * 100 / items.size()));
        if (events_.keepAlive) events_.keepAlive();
    }
    return true;
}

// Items are collected before the folder check, which may create the folder. A refused folder
// returns with folderRefused set and nothing written. Only the page pass sets complete, so every
// earlier return leaves it false.
TImageReport TFtpImageOut::Run(project::TItemHome& home) {
    report_ = {};
    stopped_ = false;
    const std::vector<TItem*> items = CollectImageItems(home);
    if (!CheckOutputFolder(home, settings_.programFolder, questions_)) {
        report_.folderRefused = true;
        return report_;
    }
    const std::string base = common::ExcludeTrailingSlash(home.outputFolder);
    if (settings_.warnWideNames && !home.IsLocalSite()) WarnWideNames(items);
    // ftpRemove 0 and 1 look for stale entries (removing at once or after asking); 2 only fixes
    // folder case and leaves every other entry on disk.
    if (settings_.ftpRemove != 2) {
        Status(texts::kMakingFolders);
        const std::vector<std::string> stale = FindStaleFiles(items, base);
        if (Stopped()) return report_;
        if (!stale.empty() && ConfirmRemoval(stale)) RemoveStaleFiles(stale, base);
        if (Stopped()) return report_;
    } else {
        FixFolderCase(items, base);
    }
    if (!CopyFiles(items, base)) return report_;
    project::StoreOpenPages(factory_, items);
    report_.complete = WritePages(items, base);
    return report_;
}

}  // namespace publish
