/*
 * Turns stored pages into HTML text and files. BuildHtml writes a page through its open editor
 * control or a temporary off-screen one, with TOutputItems answering each item reference and
 * collecting ids that no longer exist, then converts the charset and line ends. WriteHtmlFile
 * writes one page to its output path; ExportPage and ExportPageWithFiles write a page and every
 * page it reaches into one flat folder, then copy the referenced files; PackageSave copies each
 * file item's source into a package folder and repoints the item at the copy.
 */
#include "site/page_output.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "document/html_writer.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/services.h"
#include "project/frames.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"
#include "view/page_items.h"

namespace project {

namespace {

constexpr const char* kDocType = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">";
// "ﾌｧｲﾙ \"%s\"\r\nは既に存在しています\r\n\r\n上書きしますか？"
constexpr const char* kOverwrite = "ﾌｧｲﾙ \"%s\"\r\nは既に存在しています\r\n\r\n上書きしますか？";
constexpr const char* kSourceMissing = "ｴﾗｰ【%s】：参照ﾌｧｲﾙが見つかりません";
constexpr const char* kSourceTaken = "%s\r\nが参照しているﾌｧｲﾙ %s は既に存在します\r\n新しい名前を入力してください";

// Folds only ASCII A-Z by adding 32 and keeps every other byte, so comparisons that use it ignore
// case only for ASCII letters.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

std::string Utf8(const std::string& sjis) { return common::SjisToUtf8(sjis); }

// The page's items as its HTML refers to them.
class TOutputItems : public view::TPageItems, public document::IHtmlReferences {
public:
    TOutputItems(TItemFactory& factory, TItemPage& page, bool absUrl)
        : view::TPageItems(factory, page.Id()), factory_(factory), pageUrl_(page.GetUrl()), absUrl_(absUrl) {}

    // An unknown id is recorded once in `missing` and gives an empty reference; a URL-tree item
    // gives its stored address as is, flagged when it starts with a quote; any other item gives
    // its bare file name when `flat`, its project URL with absUrl, else a path relative to the
    // page.
    document::THtmlReference Reference(int32_t id, bool flat) const override {
        TItem* item = factory_.ItemById(id);
        if (item == nullptr) {
            if (std::find(missing.begin(), missing.end(), id) == missing.end()) missing.push_back(id);
            return {};
        }
        if (item->InUrlTree()) {
            const std::string& stored = item->UrlField();
            return {stored, !stored.empty() && stored.front() == '"'};
        }
        const std::string url = item->GetUrl();
        if (flat) return {url.substr(url.rfind('/') + 1), false};
        if (absUrl_) return {url, false};
        return {RelativeUrl(url, pageUrl_), false};
    }

    // Mutable because Reference is const; BuildHtml copies it into the result's missingItems after
    // writing.
    mutable std::vector<int32_t> missing;

private:
    TItemFactory& factory_;
    std::string pageUrl_;
    bool absUrl_;
};

// Lets the control write with the output's references, and puts back what it had.
class TWritingScope {
public:
    // Swaps in the output references and the requested tag layout for the scope's life; the
    // destructor restores both, also when writing throws.
    TWritingScope(view::THtmlControl& control, TOutputItems& items, bool tagLayout)
        : control_(control), previous_(&control.Items()), tagLayout_(control.Flags.TagLayout) {
        control.SetItems(&items);
        control.Flags.TagLayout = tagLayout;
    }
    ~TWritingScope() {
        control_.SetItems(previous_);
        control_.Flags.TagLayout = tagLayout_;
    }
    TWritingScope(const TWritingScope&) = delete;
    TWritingScope& operator=(const TWritingScope&) = delete;

private:
    view::THtmlControl& control_;
    document::TItemResolver* previous_;
    bool tagLayout_;
};

// ---- frame sets ----

std::string FrameSize(int32_t size) {
    // Zero is a star, a negative size a percentage and a positive one pixels: -30 gives "30%", 120
    // gives "120". Widening to 64 bits keeps the negation defined for the smallest int32.
    if (size == 0) return "*";
    if (size < 0) return std::to_string(-static_cast<int64_t>(size)) + "%";
    return std::to_string(size);
}

// Writes one frame-tree node as lines indented three spaces per depth: a leaf becomes a FRAME tag,
// a split becomes a FRAMESET tag followed by its children.
void WriteFrame(const html::TFrame& frame, TItemFactory& factory, const std::string& pageUrl, bool flat, int depth,
                document::THtmlLines& lines) {
    const std::string indent(3 * static_cast<size_t>(depth), ' ');
    if (frame.IsLeaf()) {
        std::string s = indent + "<FRAME";
        if (frame.PageItem > 0) {
            TItem* item = factory.ItemById(frame.PageItem);
            const bool address = item && item->InUrlTree();
            // A URL-tree item's SRC is its stored address, never made relative and written without
            // added quotes when it already starts with one; a project page gets its bare file name
            // in flat output, else a path relative to the frameset page.
            const std::string url = !item ? std::string() : address ? item->UrlField() : item->GetUrl();
            if (flat && item && !address) s += " SRC=\"" + url.substr(url.rfind('/') + 1) + "\"";
            else if (address && !url.empty() && url.front() == '"') s += " SRC=" + url;
            else s += " SRC=\"" + (address ? url : RelativeUrl(url, pageUrl)) + "\"";
        }
        if (!frame.Name.empty()) s += " NAME=\"" + document::EscapeQuotes(frame.Name) + "\"";
        if (frame.MarginWidth >= 0) s += " MARGINWIDTH=\"" + std::to_string(frame.MarginWidth) + "\"";
        if (frame.MarginHeight >= 0) s += " MARGINHEIGHT=\"" + std::to_string(frame.MarginHeight) + "\"";
        static const char* const scrolling[] = {"AUTO", "YES", "NO"};
        s += std::string(" SCROLLING=\"") + scrolling[frame.Scrolling % 3] + "\"";
        if (frame.NoResize) s += " NORESIZE";
        if (frame.NoBorder) s += " FRAMEBORDER=\"0\"";
        const std::string extra = document::TrimText(frame.ExtraAttributes);
        if (!extra.empty()) s += " " + extra;
        lines.Add(s + ">");
        return;
    }
    std::string s = indent + "<FRAMESET " + (frame.Orientation == 1 ? "ROWS" : "COLS") + "=\"";
    for (size_t i = 0; i < frame.Children.size(); ++i) s += (i ? "," : "") + FrameSize(frame.Children[i]->Size);
    s += "\"";
    if (frame.BorderWidth >= 0) s += " BORDER=" + std::to_string(frame.BorderWidth);
    if (frame.BorderColor != -1) s += " BORDERCOLOR=\"#" + document::ColorHex(frame.BorderColor) + "\"";
    if (frame.NoBorder) s += " FRAMEBORDER=0";
    const std::string extra = document::TrimText(frame.ExtraAttributes);
    if (!extra.empty()) s += " " + extra;
    lines.Add(s + ">");
    for (const auto& child : frame.Children) WriteFrame(*child, factory, pageUrl, flat, depth + 1, lines);
    // Only nested framesets close here; the root's closing tag is written by BuildHtml after the
    // NOFRAMES block, which has to sit inside it.
    if (frame.Parent != nullptr) lines.Add(indent + "</FRAMESET>");
}

// ---- conversion ----

bool ConvertedCharset(const std::string& charset, common::TEncoding& encoding) {
    // Matches case-insensitively; only these three charsets are converted, and any other leaves
    // the text in the encoding it was written in.
    const std::string name = Lower(charset);
    if (name == "euc-jp" || name == "x-euc-jp") encoding = common::TEncoding::EucJp;
    else if (name == "iso-2022-jp") encoding = common::TEncoding::Iso2022Jp;
    else if (name == "utf-8") encoding = common::TEncoding::Utf8;
    else return false;
    return true;
}

// Rewrites each CR LF as the one line end `retCode` asks for, in place.
void SetLineEnds(std::string& text, int retCode) {
    // Codes other than 1 (CR only) and 2 (LF only) keep CR LF. Compaction works in place because
    // the write index never passes the read index; a lone CR is copied unchanged, so "a\r\nb\rc"
    // with code 2 becomes "a\nb\rc".
    if (retCode != 1 && retCode != 2) return;
    const char end = retCode == 1 ? '\r' : '\n';
    const size_t first = text.find("\r\n");
    if (first == std::string::npos) return;
    size_t to = first;
    for (size_t from = first; from < text.size(); ++from) {
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') {
            text[to++] = end;
            ++from;
        } else {
            text[to++] = text[from];
        }
    }
    text.resize(to);
}

void MergeMissing(std::vector<int32_t>& into, const std::vector<int32_t>& from) {
    for (int32_t id : from)
        if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
}

// Rejects a name that cannot be converted exactly, is empty, is "." or "..", or holds '/' or NUL,
// because the result is appended to a folder as one file name.
std::string NativeName(const std::string& sjisName) {
    auto name = common::SjisToUtf8Exact(sjisName);
    if (!name || name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos ||
        name->find('\0') != std::string::npos)
        throw common::TUserError("\"" + Utf8(sjisName) + "\"\r\n\r\nこの名前のﾌｧｲﾙは作れません");
    return *name;
}

bool AskOverwrite(const std::string& path) {
    return platform::Services().questions->Ask(common::Format(kOverwrite, {path}), "", platform::TButtons::YesNo,
                                               platform::TIcon::Warning, platform::TAnswer::No) ==
           platform::TAnswer::Yes;
}

}  // namespace

// Empty when not linked. An item link replaces the typed address with the target's URL, relative
// to `pageItem` when that page exists, and adds the anchor; if the target item is gone the typed
// address stays. TARGET is left out and ACCESSKEY used only in iMode; any extra text comes last.
std::string LinkAttributeText(const TItemFactory* factory, int32_t pageItem, const commands::TLinkStyle& link,
                              bool iMode) {
    if (!link.IsLinked()) return {};
    std::string address = link.Url;
    if (link.ItemId > 0 && factory != nullptr) {
        const TItem* target = factory->ItemById(link.ItemId);
        const TItem* page = factory->ItemById(pageItem);
        if (target) address = page ? RelativeUrl(target->GetUrl(), page->GetUrl()) : target->GetUrl();
        if (!link.Anchor.empty()) address += "#" + link.Anchor;
    }
    std::string text = "HREF=\"" + address + "\"";
    if (!iMode && !link.Target.empty()) text += " TARGET=\"" + link.Target + "\"";
    if (iMode && !link.LinkAccessKey.empty()) text += " ACCESSKEY=\"" + link.LinkAccessKey + "\"";
    if (!link.LinkExtra.empty()) text += " " + link.LinkExtra;
    return text;
}

// Drops folders from the base's directory, one "../" each, until it prefixes the target's
// directory. Example: target "site/img/a.gif", base "site/pages/p.html": "site/pages/" becomes
// "site/" with one "../", giving "../img/a.gif".
std::string RelativeUrl(const std::string& target, const std::string& base) {
    const size_t baseSlash = base.rfind('/');
    const size_t targetSlash = target.rfind('/');
    std::string baseDir = baseSlash == std::string::npos ? std::string() : base.substr(0, baseSlash + 1);
    const std::string targetDir = targetSlash == std::string::npos ? std::string() : target.substr(0, targetSlash + 1);
    const std::string fileName = targetSlash == std::string::npos ? target : target.substr(targetSlash + 1);
    std::string up;
    while (targetDir.compare(0, baseDir.size(), baseDir) != 0) {
        // Drop the last folder of the page's directory; a scheme's "//" stays.
        if (baseDir.empty()) break;
        const size_t cut = baseDir.size() >= 2 ? baseDir.rfind('/', baseDir.size() - 2) : std::string::npos;
        if (cut != std::string::npos && cut > 0 && baseDir[cut - 1] == '/') break;
        baseDir.resize(cut == std::string::npos ? 0 : cut + 1);
        up += "../";
    }
    std::string result;
    if (targetDir.compare(0, baseDir.size(), baseDir) == 0) result = up + targetDir.substr(baseDir.size()) + fileName;
    // A failed prefix test leaves the result empty, and the target is then returned as it came.
    return result.empty() ? target : result;
}

std::string MissingItemsMessage(const std::string& pageName, int count) {
    return common::Format("%s\r\n\r\n見つからないｱｲﾃﾑへの参照が %d 個あります\r\n空の参照として出力しました",
                          {Utf8(pageName), std::to_string(count)});
}

// Saves each open, changed editor of the given project pages into its stored body before output
// reads it; URL-tree entries and other kinds are skipped, and nothing happens without an
// openControl hook.
void StoreOpenPages(TItemFactory& factory, const std::vector<TItem*>& items) {
    const auto& openControl = factory.Hooks().openControl;
    if (!openControl) return;
    for (TItem* item : items) {
        if (item->Kind() != TItemKind::Page || item->InUrlTree()) continue;
        view::THtmlControl* control = openControl(item->Id());
        // A frame panel skipped the page's anchors while loading: writing it
        // back would lose them, so its page goes out as stored.
        if (control && control->PageChanged && !control->FrameContent) control->SavePage();
    }
}

// `flat` writes bare file names for links and frame sources; `convert` applies charset conversion
// and line ends. An open editor is saved first, so its stored body matches the text written.
THtmlText BuildHtml(TItemFactory& factory, TItemPage& page, bool flat, bool convert, const TOutputOptions& options) {
    view::THtmlControl* control = options.openControl ? options.openControl(page.Id()) : nullptr;
    platform::TFixedMetrics metrics;
    std::unique_ptr<view::THtmlControl> hidden;
    if (control != nullptr) {
        control->SavePage();
    } else {
        // Writing needs no real fonts: the off-screen control only holds the page.
        hidden = std::make_unique<view::THtmlControl>(metrics);
        hidden->Flags.Offscreen = true;
        // Nothing is shown: the characters need not be measured nor the rows laid out.
        hidden->Flags.Frozen = true;
        hidden->Factory = &factory;
        hidden->LoadPage(page.Id());
        control = hidden.get();
    }
    // Declared outside the writing scope, so the references outlive the control's use of them and
    // their missing ids can still be read afterwards.
    TOutputItems items(factory, page, options.absUrl);
    // The lines go straight into the page's text, CR LF between them.
    std::string text;
    document::THtmlLines lines(text);
    {
        TWritingScope scope(*control, items, options.tagLayout);
        const int target = control->Settings.TargetMode;
        const view::TPageHead& head = control->Head;
        if (target == 0) lines.Add(kDocType);
        lines.Add("<HTML>");
        const std::string_view headExtra = document::TrimmedView(head.HeadExtra);
        // The HEAD block appears only when there is a charset, a title or head text, in the order
        // charset META, extra text, then title.
        if (!headExtra.empty() || !head.Charset.empty() || !head.Title.empty()) {
            lines.Add("<HEAD>");
            if (!head.Charset.empty())
                lines.Begin().append("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=")
                    .append(head.Charset)
                    .append("\">");
            if (!headExtra.empty()) lines.Add(headExtra);
            if (!head.Title.empty()) lines.Begin().append("<TITLE>").append(head.Title).append("</TITLE>");
            lines.Add("</HEAD>");
        }
        document::TBodySettings body;
        body.BackgroundItem = head.BackgroundItem;
        body.BgColor = control->Settings.BgColor;
        body.TextColor = control->Settings.TextColor;
        body.LinkColor = control->Settings.LinkColor;
        body.VLinkColor = head.VLinkColor;
        body.ALinkColor = head.ALinkColor;
        body.BodyExtra = head.BodyExtra;
        body.BaseFontSize = control->Settings.BaseFontSize;
        body.SoundItem = head.SoundItem;
        body.SoundLoop = head.SoundLoop;
        const bool frames = page.framePage && target == 0;
        if (frames) {
            html::TFrame root;
            root.FramesetPage = page.Id();
            if (!page.frameSet.empty())
                root.LoadFromBytes(page.frameSet, [&](int32_t id) { return factory.ItemById(id) != nullptr; });
            WriteFrame(root, factory, page.GetUrl(), flat, 0, lines);
            lines.Add("<NOFRAMES>");
        }
        document::WriteBody(*control->Body, body, flat, lines);
        lines.Add("</BODY>");
        if (frames) {
            lines.Add("</NOFRAMES>");
            lines.Add("</FRAMESET>");
        }
        lines.Add("</HTML>");
    }
    THtmlText result;
    result.missingItems = items.missing;
    // Only output that asks for conversion changes the charset, counting substituted characters,
    // and the line ends are rewritten after that conversion.
    if (convert) {
        common::TEncoding encoding;
        if (ConvertedCharset(control->Head.Charset, encoding)) {
            common::TConverted converted = common::FromShiftJis(text, encoding);
            text = std::move(converted.bytes);
            result.substituted = converted.substituted;
        }
        SetLineEnds(text, options.retCode);
    }
    result.bytes = std::move(text);
    return result;
}

std::string OutputPathOf(const TItemPage& page) {
    const auto* home = dynamic_cast<const TItemHome*>(page.Root());
    if (home == nullptr || home->outputFolder.empty()) return {};
    return page.GetOutputPath(home->outputFolder);
}

// Returns false without writing when not forced, not marked for output and the file exists.
// Folders are created and the file written atomically with mode 0644; a failure throws with the
// path, and the output mark is cleared only after success.
bool WriteHtmlFile(TItemFactory& factory, TItemPage& page, const std::string& path, bool force,
                   const TOutputOptions& options, THtmlText* written) {
    if (!force && !page.GetNeedsOutput() && common::FileExists(path)) return false;
    THtmlText text = BuildHtml(factory, page, false, true, options);
    common::ForceDirectories(common::ExtractFilePath(path));
    std::string error;
    if (!common::WriteFileAtomic(path, text.bytes, 0644, &error))
        throw common::TUserError(path + "\r\n\r\n" + error);
    page.SetNeedsOutput(false);
    if (written) *written = std::move(text);
    return true;
}

// Linked pages recurse; other items with an existing source file are queued in the parallel lists
// state.from and state.to for copying later. `visited` is set before any question, so cycles end
// and a page whose overwrite is refused is neither written nor followed, nor asked about again.
void ExportPage(TItemFactory& factory, TItemPage& page, const std::string& folder, TExport& state,
                const TOutputOptions& options) {
    if (page.InUrlTree() || !state.visited.insert(page.Id()).second) return;
    THtmlText text = BuildHtml(factory, page, true, true, options);
    const std::string target = common::IncludeTrailingSlash(folder) + NativeName(page.Name());
    if (common::FileExists(target) && !AskOverwrite(target)) return;
    std::string error;
    if (!common::WriteFileAtomic(target, text.bytes, 0644, &error)) throw common::TUserError(target + "\r\n\r\n" + error);
    MergeMissing(state.missingItems, text.missingItems);
    state.substituted += text.substituted;

    // BuildHtml stored an open editor's content: the stored records are current.
    std::vector<int32_t> refs;
    commands::TCbrdList records(page.Id());
    records.LoadFromStream(page.body);
    for (int i = 0; i < records.Count(); ++i) {
        records.Items(i)->EnumReferences([&](int, int32_t id, const std::string&, const std::string&) {
            if (id > 0 && std::find(refs.begin(), refs.end(), id) == refs.end()) refs.push_back(id);
        });
    }
    if (page.framePage && !page.frameSet.empty()) {
        html::TFrame root;
        root.LoadFromBytes(page.frameSet, [&](int32_t id) { return factory.ItemById(id) != nullptr; });
        root.CollectPages(refs);
    }
    for (int32_t id : refs) {
        TItem* item = factory.ItemById(id);
        if (item == nullptr || item->InUrlTree()) continue;
        if (auto* linked = dynamic_cast<TItemPage*>(item)) {
            ExportPage(factory, *linked, folder, state, options);
            continue;
        }
        const std::string source = item->GetSourcePath();
        if (source.empty() || !common::FileExists(source)) continue;
        // The item's own name: its address would carry "%20" for blanks.
        const std::string destination = common::IncludeTrailingSlash(folder) + NativeName(item->Name());
        // A name already queued from the same source is skipped; for a different source the pair
        // keeps its destination and only its source can change.
        auto same = std::find(state.to.begin(), state.to.end(), destination);
        if (same != state.to.end()) {
            const std::string& claimed = state.from[static_cast<size_t>(same - state.to.begin())];
            if (claimed == source) continue;
            // Two files would land on one name: the later one only when the user says so.
            if (!AskOverwrite(destination)) continue;
            state.from[static_cast<size_t>(same - state.to.begin())] = source;
            continue;
        }
        state.from.push_back(source);
        state.to.push_back(destination);
    }
}

// Copies run only after every page is written and every name decided; each copy replaces an
// existing file, and the first failure throws, leaving earlier copies in place.
TExport ExportPageWithFiles(TItemFactory& factory, TItemPage& page, const std::string& folder,
                            const TOutputOptions& options) {
    TExport state;
    ExportPage(factory, page, folder, state, options);
    for (size_t i = 0; i < state.from.size(); ++i) {
        std::error_code ec;
        std::filesystem::copy_file(state.from[i], state.to[i], std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) throw common::TUserError(state.to[i] + "\r\n\r\n" + ec.message());
    }
    return state;
}

// No source path means nothing to do; a source path with no file throws. A source already at the
// candidate place, compared case-insensitively, is only repointed, and an existing file with equal
// size and modification time is taken as the same copy.
void CollectSourceFile(TItem& item, const std::string& destination) {
    const std::string source = item.GetSourcePath();
    if (source.empty()) return;
    if (!common::FileExists(source)) throw common::TUserError(common::Format(kSourceMissing, {Utf8(item.Name())}));
    const std::string folder = common::IncludeTrailingSlash(destination);
    std::string name = common::ExtractFileName(source);
    std::string candidate = folder + name;
    if (Lower(candidate) == Lower(source)) {
        item.SetSourcePath(candidate);
        return;
    }
    if (common::FileExists(candidate)) {
        if (common::FileSize(candidate) == common::FileSize(source) &&
            common::FileModTime(candidate) == common::FileModTime(source)) {
            item.SetSourcePath(candidate);
            return;
        }
        // A clash with a different file asks first, then asks for names until one is free;
        // cancelling, or answering empty, with '/', "." or "..", leaves the item on its old
        // source.
        auto& questions = *platform::Services().questions;
        if (questions.Ask(common::Format(kSourceTaken, {Utf8(item.GetUrl()), name}), "", platform::TButtons::OkCancel,
                          platform::TIcon::Warning, platform::TAnswer::Cancel) != platform::TAnswer::Ok)
            return;
        do {
            auto answer = questions.InputBox("ﾌｧｲﾙ名の入力", "新しいﾌｧｲﾙ名を入力してください", name);
            if (!answer || answer->empty() || answer->find('/') != std::string::npos || *answer == "." ||
                *answer == "..")
                return;
            name = *answer;
            candidate = folder + name;
        } while (common::FileExists(candidate));
    }
    std::error_code ec;
    std::filesystem::copy_file(source, candidate, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw common::TUserError(candidate + "\r\n\r\n" + ec.message());
    item.SetSourcePath(candidate);
}

// With packFolder, an item whose source exists goes into the folder part of its package path,
// created as needed. Progress is a percentage: 4 items report 25, 50, 75 and 100, then 0; with no
// items the loop never divides.
void PackageSave(TItemFactory& factory, const std::string& folder, const TOutputOptions& options) {
    const std::vector<TItem*> files =
        factory.Collect(KindBit(TItemKind::File) | KindBit(TItemKind::Image) | KindBit(TItemKind::Sound), false);
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        TItem& item = *files[static_cast<size_t>(i)];
        if (factory.Hooks().progress) factory.Hooks().progress((i + 1) * 100 / count);
        try {
            std::string destination = folder;
            if (options.packFolder && common::FileExists(item.GetSourcePath())) {
                destination = common::ExtractFilePath(item.GetPackagePath(folder));
                common::ForceDirectories(destination);
            }
            CollectSourceFile(item, destination);
        } catch (const std::exception& e) {
            platform::Services().questions->Show(e.what(), "", platform::TIcon::Warning);
        }
    }
    if (factory.Hooks().progress) factory.Hooks().progress(0);
}

}  // namespace project
