// Reading project files: the current binary format (240) streamed through
// inflate, the older compressed text format (200-233) handed to its
// reader, and the check of source files that follows every load.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "project/byte_stream.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project/old_project.h"
#include "project/project_format.h"
#include "project/zlib_stream.h"

namespace project {

using platform::TAnswer;
using platform::TButtons;
using platform::TIcon;

namespace {

// A load that cannot go on; becomes the message naming the file.
struct TLoadFailure {};

std::string AbsolutePath(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

[[noreturn]] void RaiseLoadFailed(const std::string& path) {
    throw common::TUserError(common::Format(msg::kLoadFailed, {path}));
}

}  // namespace

// A signature shorter than seven bytes, as from a truncated file, gives version 0 with current
// false.
int SignatureVersion(std::string_view sig, bool& current) {
    current = false;
    if (sig.size() < kSignatureSize) return 0;
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(sig[i])) != 0; };
    if (!digit(3) || !digit(5) || !digit(6)) return 0;
    // current needs the same first three characters as kSignature240 and a point at index 4, so
    // "PGJ2.40" gives true.
    current = sig.substr(0, 3) == kSignature240.substr(0, 3) && sig[4] == '.';
    // Digits 3, 5 and 6 give hundreds, tens and units: "PGJ2.40" is 2*100 + 4*10 + 0 = 240.
    return (sig[3] - '0') * 100 + (sig[5] - '0') * 10 + (sig[6] - '0');
}

std::string PullExact(TByteSource& source, size_t size) {
    std::string out(size, '\0');
    size_t got = 0;
    while (got < size) {
        // Pull may return fewer bytes than asked, so it loops. Zero ends the source and leaves a
        // shorter string, which callers detect by its size.
        size_t n = source.Pull(out.data() + got, size - got);
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    return out;
}

std::unique_ptr<TItem> TItemFactory::MakeItem(TItemKind kind) {
    switch (kind) {
        case TItemKind::Home: return std::make_unique<TItemHome>(*this);
        case TItemKind::Folder: return std::make_unique<TItemFolder>(*this);
        case TItemKind::Page: return std::make_unique<TItemPage>(*this);
        case TItemKind::Image: return std::make_unique<TItemImage>(*this);
        case TItemKind::Sound: return std::make_unique<TItemSound>(*this);
        case TItemKind::File: return std::make_unique<TItemFile>(*this);
        default: return nullptr;
    }
}

void TItemFactory::LoadFromFile(const std::string& pathIn, bool allowConvert) {
    const std::string path = AbsolutePath(pathIn);
    // The factory is emptied before the file is opened, so a file that cannot be opened still
    // leaves no items.
    RemoveAllItems();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseLoadFailed(path);
    std::string signature;
    try {
        TFdSource source(fd);
        // Only the seven signature bytes are read to choose a route. A stream error leaves the
        // signature short, version 0, and so sends the file down the older route.
        signature = PullExact(source, kSignatureSize);
    } catch (const TStreamError&) {
    }
    bool current = false;
    int version = SignatureVersion(signature, current);
    ::close(fd);
    // The current format is reopened and streamed by LoadCurrentFormat rather than read whole into
    // memory.
    if (current && version >= 240 && version <= kFormatVersion) {
        LoadCurrentFormat(path);
        return;
    }
    // The older route reads the whole file.
    auto bytes = common::ReadFileBytes(path);
    if (!bytes) RaiseLoadFailed(path);
    LoadFromBytes(*bytes, path, allowConvert);
}

void TItemFactory::LoadCurrentFormat(const std::string& pathIn) {
    const std::string path = AbsolutePath(pathIn);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseLoadFailed(path);
    // Any exception, including the user error RaiseLoadFailed raises inside ReadCurrentFormat,
    // closes the descriptor before passing on.
    try {
        TFdSource source(fd);
        ReadCurrentFormat(source, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void TItemFactory::LoadFromBytes(std::string_view bytes, const std::string& path, bool allowConvert) {
    bool current = false;
    // The same version test as LoadFromFile, applied to bytes already in memory, such as the image
    // a recovery restore builds.
    int version = SignatureVersion(bytes.substr(0, std::min(bytes.size(), kSignatureSize)), current);
    if (current && version >= 240 && version <= kFormatVersion) {
        TMemorySource source(bytes);
        ReadCurrentFormat(source, path);
        return;
    }
    // Versions 200 to 233 are the text format; its reader gets the bytes after the signature
    // together with the version.
    if (version >= 200 && version <= 233 && bytes.size() >= kSignatureSize) {
        ReadTextFormat(bytes.substr(kSignatureSize), version, path);
        return;
    }
    // Every other case is emptied first, so a refused or failed conversion leaves no items.
    RemoveAllItems();
    // The first generation is converted when opening, never when importing.
    if (!IsOldProjectVersion(version) || !allowConvert) RaiseLoadFailed(path);
    TOldProjectRepairs repairs;
    try {
        // The converter gets the folder of the project file along with the whole file image.
        repairs = ConvertOldProject(*this, bytes, common::ExtractFilePath(path));
    } catch (const TStreamError&) {
        // A stream error during conversion may leave items already added, so they are removed and
        // the project file name cleared before the failure is raised.
        RemoveAllItems();
        SetProjectFile("");
        RaiseLoadFailed(path);
    }
    // Each hook is optional and is called only when set.
    if (hooks_.refreshUseCounts) hooks_.refreshUseCounts();
    // The warning is shown only when Any reports a repair, and it carries all five repair counts.
    if (repairs.Any()) {
        platform::Services().questions->Warn(
            common::Format(msg::kOldRepairs, {repairs.outOfRange, repairs.unresolvedFiles, repairs.unresolvedMaps,
                                              repairs.unresolvedMarks, repairs.emptyAddresses}));
    }
}

void TItemFactory::ReadCurrentFormat(TByteSource& file, const std::string& path) {
    // Records are read into the local loaded list and installed only after the last one, so a
    // failure leaves the factory empty rather than half filled. The project file name is set
    // before reading.
    RemoveAllItems();
    SetProjectFile(path);
    std::vector<std::unique_ptr<TItem>> loaded;
    try {
        std::string header = PullExact(file, kHeaderSize);
        bool current = false;
        int version = SignatureVersion(header, current);
        // A header under 11 bytes means a truncated file. The same 240 to kFormatVersion range is
        // checked again because LoadFromBytes also reaches this.
        if (header.size() < kHeaderSize || !current || version < 240 || version > kFormatVersion) {
            throw TLoadFailure{};
        }
        // NextId is the four bytes after the signature, read through a memory source over the
        // header already pulled.
        TMemorySource headerSource(std::string_view(header).substr(kSignatureSize));
        TByteReader headerReader(headerSource);
        int32_t nextId = headerReader.Int32();

        // Everything after the 11-byte header is one zlib stream, inflated as it is read.
        TInflateSource inflater(file);
        TByteReader in(inflater);
        int32_t count = in.Int32();
        if (count < 0) throw TLoadFailure{};
        // The count is not trusted for memory: records are read one by one
        // and the stream ends a damaged count.
        for (int32_t i = 0; i < count; ++i) {
            // 64-bit arithmetic keeps (i + 1) * 100 from overflowing; for count 4 it reports 25,
            // 50, 75, 100. The loop runs only when count is positive, so nothing divides by zero.
            Progress(static_cast<int>((static_cast<int64_t>(i) + 1) * 100 / count));
            int32_t kind = in.Int32();
            // Kinds outside 0 to File are refused before MakeItem is asked for an item.
            if (kind < 0 || kind > static_cast<int32_t>(TItemKind::File)) throw TLoadFailure{};
            std::unique_ptr<TItem> item = MakeItem(static_cast<TItemKind>(kind));
            item->ReadFromStream(in, version, pathContext_);
            loaded.push_back(std::move(item));
        }
        // nextId_ changes only once every record has been read.
        nextId_ = nextId;
    } catch (const TLoadFailure&) {
        // Either failure resets progress, drops what was read and raises the message naming the
        // file.
        Progress(0);
        RemoveAllItems();
        RaiseLoadFailed(path);
    } catch (const TStreamError&) {
        Progress(0);
        RemoveAllItems();
        RaiseLoadFailed(path);
    }
    Progress(0);
    InstallLoaded(std::move(loaded));
}

// Moves each loaded item into items_ and indexes it by id, then resolves parents, attaches items
// and checks their source files.
void TItemFactory::InstallLoaded(std::vector<std::unique_ptr<TItem>> loaded) {
    std::vector<TItem*> added;
    std::vector<TItem*> renumber;
    for (auto& owned : loaded) {
        TItem* item = owned.get();
        items_.push_back(std::move(owned));
        added.push_back(item);
        // Ids are unique in a sound file; a damaged one gets new ids for
        // the repeats once the others are known.
        if (item->id_ <= 0 || byId_.count(item->id_)) renumber.push_back(item);
        else Index(item);
    }
    for (TItem* item : renumber) {
        item->id_ = NewId();
        Index(item);
    }
    for (TItem* item : added) {
        // Parents are looked up only after every id is indexed, so a child stored before its
        // parent still finds it.
        item->parent_ = item->Kind() == TItemKind::Home ? nullptr : ItemById(item->storedParentId);
    }
    InvalidateChildren();
    // Homes first, then every item once its parent is attached.
    std::stable_partition(added.begin(), added.end(), [](TItem* i) { return i->Kind() == TItemKind::Home; });
    AttachByStoredParents(added, nullptr, false);
    // Only the items just loaded are checked for missing sources.
    CheckMissingSources(added);
}

// ---------------------------------------------------------------- missing source files

namespace {

size_t CountSlashes(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '/')); }

// Where a missing file probably is now, given that a file of `oldFolder`
// was found in `newFolder`: the part of the missing path below their
// common folder is put below the matching level of the new folder.
std::string MappedCandidate(const std::string& oldFolder, const std::string& newFolder, const std::string& missing) {
    // Length of the common prefix of oldFolder and missing, compared character by character.
    size_t common = 0;
    while (common < oldFolder.size() && common < missing.size() && oldFolder[common] == missing[common]) ++common;
    // Back to a folder boundary, so that "img" and "images" share nothing.
    size_t boundary = std::string_view(missing).substr(0, common).rfind('/');
    std::string fileName = common::ExtractFileName(missing);
    // With no slash in the common part the paths share no folder, so the file name alone goes into
    // newFolder.
    if (boundary == std::string::npos) return common::IncludeTrailingSlash(newFolder) + fileName;
    std::string_view oldRest = std::string_view(oldFolder).substr(boundary + 1);
    std::string_view missingRest = std::string_view(missing).substr(boundary + 1);
    std::string folder = common::ExcludeTrailingSlash(newFolder);
    // Example: oldFolder "/home/u/site/img/", newFolder "/mnt/site/img", missing
    // "/home/u/site/snd/a.wav". The boundary is the slash after "site", oldRest is "img/" with one
    // slash, and "/mnt/site/img" loses one level. That gives "/mnt/site/snd/a.wav".
    for (size_t up = CountSlashes(oldRest); up > 0; --up) {
        size_t slash = folder.rfind('/');
        // Stops at the root when newFolder has fewer levels than oldRest climbs.
        if (slash == std::string::npos) break;
        folder.resize(slash);
    }
    return folder + "/" + std::string(missingRest);
}

}  // namespace

// Returns false only for Ignore, which ends the whole check in CheckMissingSources. Fixed,
// cancelled and picked items all return true. The folder pair is in and out.
bool TItemFactory::AskForMissingSource(TItemFile& item, std::string& oldFolder, std::string& newFolder) {
    const std::string missing = item.GetSourcePath();
    // After the user has relocated one file, later missing files are first tried at the matching
    // place under the new folder, without a question.
    if (!oldFolder.empty()) {
        std::string candidate = MappedCandidate(oldFolder, newFolder, missing);
        if (common::FileExists(candidate)) {
            item.SetSourcePath(candidate);
            return true;
        }
    }
    platform::IQuestions& questions = *platform::Services().questions;
    std::string text =
        common::Format(msg::kMissingSource, {common::SjisToUtf8(item.GetUrl()), missing});
    TAnswer answer = questions.Ask(text, "", TButtons::OkCancelIgnore, TIcon::Warning, TAnswer::Ignore);
    if (answer == TAnswer::Ignore) return false;
    // Cancel, or any answer but Ok or Ignore, leaves this item as it is and moves on to the next.
    if (answer != TAnswer::Ok) return true;
    std::string caption = common::Format(msg::kPickSourceCaption, {common::SjisToUtf8(item.Name())});
    // Image items get the picture filter; every other kind gets any file.
    const char* filter = item.Kind() == TItemKind::Image ? msg::kPictureFilter : msg::kAnyFileFilter;
    auto chosen = questions.PickOpenFile(caption, filter, common::ExtractFilePath(missing));
    if (!chosen) return true;
    try {
        item.SetSourcePath(*chosen);
        // The folder pair changes only after SetSourcePath succeeds, so a failed pick keeps the
        // mapping used for later items.
        oldFolder = common::ExtractFilePath(missing);
        newFolder = common::ExtractFilePath(item.GetSourcePath());
    } catch (const common::TUserError&) {
        // The chosen file vanished meanwhile: the item stays as it was.
    }
    return true;
}

void TItemFactory::CheckMissingSources(const std::vector<TItem*>& items) {
    enum class TMode { NotAsked, Keep, Delete };
    TMode mode = TMode::NotAsked;
    std::string oldFolder, newFolder;
    std::vector<TItem*> doomed;
    for (TItem* item : items) {
        auto* file = dynamic_cast<TItemFile*>(item);
        // Skips items that are not files, items with no source path, and items no longer
        // registered under their own id.
        if (!file || file->GetSourcePath().empty() || ItemById(item->Id()) != item) continue;
        try {
            // Setting the same path again is the existence test. Success means the source is
            // usable and the item is skipped; TUserError means it is missing.
            file->SetSourcePath(file->GetSourcePath());
            continue;
        } catch (const common::TUserError&) {
        }
        // The first missing source asks once for the batch. Yes keeps and asks file by file, No
        // deletes every missing one, and Ignore stops checking.
        if (mode == TMode::NotAsked) {
            TAnswer answer = platform::Services().questions->Ask(msg::kMissingSourcesQuestion, "", TButtons::YesNoIgnore,
                                                                 TIcon::Question, TAnswer::Ignore);
            if (answer == TAnswer::Ignore) break;
            mode = answer == TAnswer::No ? TMode::Delete : TMode::Keep;
        }
        if (mode == TMode::Delete) {
            // Deletion waits until after the loop, which still reads later entries of items.
            doomed.push_back(item);
        } else if (!AskForMissingSource(*file, oldFolder, newFolder)) {
            break;
        }
    }
    if (doomed.empty()) return;

    std::vector<TItem*> all;
    // Each doomed item's whole tree goes to unlinkAll, with the answer to the one question as its
    // flag. Only the doomed items themselves are passed to DeleteItem.
    for (TItem* item : doomed) item->CollectTree(all);
    TAnswer toUrl = platform::Services().questions->Ask(msg::kUnlinkQuestion, "", TButtons::YesNo, TIcon::Question,
                                                        TAnswer::Yes);
    if (hooks_.unlinkAll) hooks_.unlinkAll(all, toUrl == TAnswer::Yes);
    for (TItem* item : doomed) DeleteItem(item);
}

}  // namespace project
