// The first-generation project files (100-103). The whole file is read into
// plain tables first, every count checked against the bytes that are left,
// and only then are items made and pages converted, so that damage never
// leaves half a project behind.
#include "project/old_project.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/paths.h"
#include "platform/questions.h"
#include "platform/services.h"
#include "project/byte_stream.h"
#include "project/frames.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"

namespace project {

namespace {

// Folders and frames nest no deeper than this in any real site; deeper data
// is damage (and would otherwise spend the stack).
constexpr int kMaxFolderDepth = 64;
constexpr size_t kMaxShapePoints = 32;
constexpr int kMaxListLevel = 15;

// ---------------------------------------------------------------- reading

// Little-endian fields over a span. A count is accepted only when the
// bytes left can hold that many records of their smallest size.
class TOldReader {
public:
    explicit TOldReader(std::string_view bytes) : bytes_(bytes) {}

    size_t Remaining() const { return bytes_.size() - pos_; }
    std::string_view Take(size_t n) {
        if (n > Remaining()) throw TStreamError("old project: read past the end");
        std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
    int16_t I16() {
        std::string_view b = Take(2);
        return static_cast<int16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
    }
    int32_t I32() {
        std::string_view b = Take(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return static_cast<int32_t>(v);
    }
    // int16 byte count, then the bytes.
    std::string ShortString() {
        int16_t n = I16();
        if (n < 0) throw TStreamError("old project: negative length");
        return std::string(Take(static_cast<size_t>(n)));
    }
    // A fixed field of `n` bytes holding a zero-terminated string.
    std::string Fixed(size_t n) {
        std::string_view field = Take(n);
        return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
    }
    // int32 length, then a block read by its own reader.
    std::string_view Block() {
        int32_t n = I32();
        if (n < 0) throw TStreamError("old project: negative block length");
        return Take(static_cast<size_t>(n));
    }
    size_t Count(int64_t n, size_t smallestRecord) const {
        if (n < 0 || static_cast<uint64_t>(n) * smallestRecord > Remaining()) {
            throw TStreamError("old project: count larger than the data");
        }
        return static_cast<size_t>(n);
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

struct TOldLink {
    int type = 0;  // 1 page, 2 file, 3 address, 4 mail
    int fileId = 0;
    int markId = 0;
    std::string text;    // address or mail address
    std::string target;  // from 102
};

struct TOldShape {
    int kind = 0;
    int linkId = -1;
    std::string alt;
    std::vector<std::pair<int32_t, int32_t>> points;
};

struct TOldMap {
    int defaultLinkId = -1;
    std::vector<TOldShape> shapes;
};

struct TOldElement {
    uint8_t type = 0;
    int linkId = -1;
    // 0 character
    uint16_t code = 0;
    uint8_t fontSize = 0, style = 0, flags = 0;
    int32_t colour = -1;
    // 3 rule
    int size = 0, width = 0;
    uint8_t percent = 0, shade = 0, align = 0;
    // 4 image (border, width, height from 101); 5 mark
    int fileId = 0, mapId = 0, border = -1, height = 0;
    bool hasSize = false;
    int markId = 0;
};

struct TOldParagraph {
    uint8_t align = 0;
    uint8_t type = 0;
    int32_t listLevel = 0;
    std::vector<TOldElement> elements;
};

struct TOldSettings {
    std::string title;
    int32_t background = -1, text = -1, link = -1, vlink = -1;
    int backgroundImage = 0;
    int baseFontSize = 0;
    int sound = 0, soundLoop = 0;
};

struct TOldFrame {
    uint8_t columns = 0;
    int32_t size = 0;
    std::string name;
    int pageId = 0;
    uint8_t scrolling = 0, noResize = 0;
    std::vector<TOldFrame> children;
};

struct TOldFile {
    int id = 0;
    int type = 0;  // 1 page, 2 image, 3 sound, 4 other, 5 frame page, 6 address
    std::string name, comment, source;
    TOldSettings settings;
    std::vector<TOldParagraph> paragraphs;
    std::string frameTitle;
    std::optional<TOldFrame> frames;
};

struct TOldFolder {
    std::string name;
    std::vector<TOldFile> files;
    std::vector<TOldFolder> folders;
};

struct TOldProject {
    int version = 100;
    std::map<int, TOldLink> links;
    std::map<int, std::string> marks;
    std::map<int, TOldMap> maps;
    TOldFolder site, urls;
};

// Link table (102 and above add the target window to every link):
//   02 00                      count
//   07 00 | 03 | 05 00 "ab/c"  id 7, type 3 (address), short string
//   06 00 "_blank"             target window
// Types 1 (page: int16 file, int16 mark), 2 (file: int16 file),
// 3 (address) and 4 (mail) are kept; others carry nothing and are dropped.
void ReadLinks(TOldReader& in, TOldProject& p) {
    size_t count = in.Count(in.I16(), 3);
    for (size_t i = 0; i < count; ++i) {
        TOldLink link;
        int id = in.I16();
        link.type = in.U8();
        switch (link.type) {
            case 1:
                link.fileId = in.I16();
                link.markId = in.I16();
                break;
            case 2: link.fileId = in.I16(); break;
            case 3:
            case 4: link.text = in.ShortString(); break;
            default: break;
        }
        if (p.version >= 102) link.target = in.ShortString();
        if (link.type >= 1 && link.type <= 4) p.links.emplace(id, std::move(link));
    }
}

// Mark table: int16 count | int16 id, int16 (unused), short string name.
void ReadMarks(TOldReader& in, TOldProject& p) {
    size_t count = in.Count(in.I16(), 6);
    for (size_t i = 0; i < count; ++i) {
        int id = in.I16();
        in.I16();
        p.marks.emplace(id, in.ShortString());
    }
}

// Map table: int16 count | int16 id, int16 (unused), int16 default link,
// int16 shape count | per shape int16 kind, int16 link, short string alt,
// int16 point count, then int32 x, int32 y per point.
void ReadMaps(TOldReader& in, TOldProject& p, TOldProjectRepairs& repairs) {
    size_t count = in.Count(in.I16(), 8);
    for (size_t i = 0; i < count; ++i) {
        TOldMap map;
        int id = in.I16();
        in.I16();
        map.defaultLinkId = in.I16();
        size_t shapes = in.Count(in.I16(), 8);
        for (size_t s = 0; s < shapes; ++s) {
            TOldShape shape;
            shape.kind = in.I16();
            shape.linkId = in.I16();
            shape.alt = in.ShortString();
            size_t points = in.Count(in.I16(), 8);
            for (size_t n = 0; n < points; ++n) {
                int32_t x = in.I32();
                int32_t y = in.I32();
                if (shape.points.size() < kMaxShapePoints) shape.points.emplace_back(x, y);
            }
            // The format holds at most 32 points: the rest of a longer shape
            // is read past and left out.
            if (points > kMaxShapePoints) ++repairs.outOfRange;
            map.shapes.push_back(std::move(shape));
        }
        p.maps.emplace(id, std::move(map));
    }
}

// Page settings block (type 1):
//   512 bytes title | int32 background, text, link, visited-link colour |
//   int16 background image | 8 unused | int16 base font size |
//   int16 background sound | int16 loop count
TOldSettings ReadSettings(std::string_view block) {
    TOldReader in(block);
    TOldSettings s;
    s.title = in.Fixed(512);
    s.background = in.I32();
    s.text = in.I32();
    s.link = in.I32();
    s.vlink = in.I32();
    s.backgroundImage = in.I16();
    in.Take(8);
    s.baseFontSize = in.I16();
    s.sound = in.I16();
    s.soundLoop = in.I16();
    return s;
}

// Page body block (type 1):
//   12 unused | int32 paragraph count | per paragraph: byte alignment,
//   byte type, int32 list level, int32 element count | per element:
//   byte type, int16 link id, then by type
//     0 character  int16 code, byte size, byte style, byte flags, int32 colour
//     1 paragraph end, 2 line break: nothing
//     3 rule       int16 size, byte percent, int16 width, byte shade, byte align
//     4 image      int16 file, int16 map, byte align (101+: int16 border, width, height)
//     5 mark       int16 mark
// An element of another type carries nothing more; it is dropped and counted.
std::vector<TOldParagraph> ReadBody(std::string_view block, int version, TOldProjectRepairs& repairs) {
    TOldReader in(block);
    in.Take(12);
    std::vector<TOldParagraph> paragraphs(in.Count(in.I32(), 10));
    for (TOldParagraph& para : paragraphs) {
        para.align = in.U8();
        para.type = in.U8();
        para.listLevel = in.I32();
        size_t count = in.Count(in.I32(), 3);
        para.elements.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            TOldElement e;
            e.type = in.U8();
            e.linkId = in.I16();
            switch (e.type) {
                case 0:
                    e.code = static_cast<uint16_t>(in.I16());
                    e.fontSize = in.U8();
                    e.style = in.U8();
                    e.flags = in.U8();
                    e.colour = in.I32();
                    break;
                case 1:
                case 2: break;
                case 3:
                    e.size = in.I16();
                    e.percent = in.U8();
                    e.width = in.I16();
                    e.shade = in.U8();
                    e.align = in.U8();
                    break;
                case 4:
                    e.fileId = in.I16();
                    e.mapId = in.I16();
                    e.align = in.U8();
                    if (version >= 101) {
                        e.border = in.I16();
                        e.width = in.I16();
                        e.height = in.I16();
                        e.hasSize = true;
                    }
                    break;
                case 5: e.markId = in.I16(); break;
                default: ++repairs.outOfRange; continue;
            }
            para.elements.push_back(e);
        }
    }
    return paragraphs;
}

// Frame record, parents first:
//   byte columns flag | int32 size | short string name | int16 page file |
//   byte scrolling | byte no-resize | int32 child count | the children
void ReadFrame(TOldReader& in, TOldFrame& frame, int depth) {
    if (depth > html::kMaxFrameDepth) throw TStreamError("old project: frames nested too deep");
    frame.columns = in.U8();
    frame.size = in.I32();
    frame.name = in.ShortString();
    frame.pageId = in.I16();
    frame.scrolling = in.U8();
    frame.noResize = in.U8();
    frame.children.resize(in.Count(in.I32(), 15));
    for (TOldFrame& child : frame.children) ReadFrame(in, child, depth + 1);
}

// Folder record:
//   short string name | int32 subfolders | int32 files |
//   per file: int16 id, byte type, 80 name, 80 comment, 512 source (or
//   address); type 1: settings block, body block; type 5: frame block |
//   the subfolder records
void ReadFolder(TOldReader& in, TOldFolder& folder, int version, int depth, TOldProjectRepairs& repairs) {
    if (depth > kMaxFolderDepth) throw TStreamError("old project: folders nested too deep");
    folder.name = in.ShortString();
    int32_t subfolders = in.I32();
    folder.files.resize(in.Count(in.I32(), 675));
    for (TOldFile& file : folder.files) {
        file.id = in.I16();
        file.type = in.U8();
        file.name = in.Fixed(80);
        file.comment = in.Fixed(80);
        file.source = in.Fixed(512);
        if (file.type == 1) {
            file.settings = ReadSettings(in.Block());
            file.paragraphs = ReadBody(in.Block(), version, repairs);
        } else if (file.type == 5) {
            TOldReader frames(in.Block());
            file.frameTitle = frames.ShortString();
            file.frames.emplace();
            ReadFrame(frames, *file.frames, 0);
        }
    }
    folder.folders.resize(in.Count(subfolders, 10));
    for (TOldFolder& sub : folder.folders) ReadFolder(in, sub, version, depth + 1, repairs);
}

// ---------------------------------------------------------------- building

bool IsFileKind(TItemKind kind) {
    return kind == TItemKind::File || kind == TItemKind::Image || kind == TItemKind::Sound;
}

class TConverter {
public:
    TConverter(TItemFactory& factory, const TOldProject& old, std::string projectFolder, TOldProjectRepairs& repairs)
        : f_(factory), old_(old), folder_(common::IncludeTrailingSlash(projectFolder)), repairs_(repairs) {}

    void Run() {
        TItemHome* home = f_.NewHome();
        // The output folder stays empty: the user chooses one before the
        // first output, so that publishing never works in a shared folder.
        home->SetUrl("http://www.example.jp/");
        SetNameOrUnknown(*home, old_.site.name);
        BuildFolder(old_.site, home, false);
        BuildFolder(old_.urls, f_.UrlFolder(), true);
        for (const auto& [page, file] : pages_) ConvertPage(page, *file);
    }

private:
    void Status(const std::string& text) {
        if (f_.Hooks().status) f_.Hooks().status(text);
    }

    void SetNameOrUnknown(TItem& item, const std::string& name) {
        try {
            item.SetName(name);
        } catch (const common::TUserError&) {
            item.SetName(f_.UniqueName(item.Parent(), "unknown"));
        }
    }

    void BuildFolder(const TOldFolder& folder, TItem* target, bool urlTree) {
        for (const TOldFile& file : folder.files) BuildFile(file, target, urlTree);
        for (const TOldFolder& sub : folder.folders) {
            TItemFolder* made = f_.NewFolder(target);
            SetNameOrUnknown(*made, sub.name);
            BuildFolder(sub, made, urlTree);
        }
    }

    static TItemKind KindOf(const TOldFile& file) {
        switch (file.type) {
            case 1:
            case 5: return TItemKind::Page;
            case 2: return TItemKind::Image;
            case 3: return TItemKind::Sound;
            case 4: return TItemKind::File;
            case 6: return KindOfName(file.source, false);
            default: return TItemKind::Home;  // not made
        }
    }

    void BuildFile(const TOldFile& file, TItem* target, bool urlTree) {
        TItemKind kind = KindOf(file);
        if (kind != TItemKind::Page && !IsFileKind(kind)) {
            ++repairs_.outOfRange;
            return;
        }
        if (urlTree && file.source.empty()) {
            ++repairs_.emptyAddresses;
            return;
        }
        Status(common::Format(msg::kOldCreating, {common::SjisToUtf8(file.name)}));
        TItem* item = f_.NewOfKind(kind, target);
        SetNameOrUnknown(*item, file.name);
        item->SetComment(file.comment);
        if (urlTree) {
            item->SetUrl(file.source);
        } else if (kind != TItemKind::Page) {
            SetSource(*dynamic_cast<TItemFile*>(item), file);
        }
        (urlTree ? urlIds_ : siteIds_).emplace(file.id, item->Id());
        if (!urlTree && (file.type == 1 || file.type == 5)) pages_.emplace_back(item->Id(), &file);
    }

    // The native path of a stored source path; none when it cannot name a
    // file of this project: empty, a Windows drive or network path, an
    // address, or a relative path that climbs out of the project folder.
    std::optional<std::string> SourcePath(const TOldFile& file) const {
        if (file.source.empty() || file.type == 6) return std::nullopt;
        if (file.source.find(':') != std::string::npos || folder_.size() <= 1) return std::nullopt;
        std::string path = common::StoredToNative(file.source, folder_);
        if (!path.starts_with(folder_) || path.size() == folder_.size()) return std::nullopt;
        return path;
    }

    void SetSource(TItemFile& item, const TOldFile& file) {
        if (auto path = SourcePath(file)) {
            try {
                item.SetSourcePath(*path);
                return;
            } catch (const common::TUserError&) {
            }
        }
        if (ignoreMissing_) return;
        platform::IQuestions& questions = *platform::Services().questions;
        const std::string name = common::SjisToUtf8(item.Name());
        platform::TAnswer answer = questions.Ask(common::Format(msg::kOldMissingSource, {name}), "",
                                                 platform::TButtons::OkCancelIgnore, platform::TIcon::Warning,
                                                 platform::TAnswer::Ignore);
        if (answer == platform::TAnswer::Ignore) ignoreMissing_ = true;
        if (answer != platform::TAnswer::Ok) return;
        const char* filter = item.Kind() == TItemKind::Image ? msg::kPictureFilter : msg::kAnyFileFilter;
        auto chosen = questions.PickOpenFile(common::Format(msg::kPickSourceCaption, {name}), filter, folder_);
        if (!chosen) return;
        try {
            item.SetSourcePath(*chosen);
        } catch (const common::TUserError&) {
            // Gone meanwhile: the item stays without a file.
        }
    }

    // The new id of an old file id: the site tree first, then the address
    // tree. Ids of 0 and below mean none; others that name nothing are
    // counted.
    int32_t FileId(int oldId) {
        if (oldId <= 0) return 0;
        if (auto it = siteIds_.find(oldId); it != siteIds_.end()) return it->second;
        if (auto it = urlIds_.find(oldId); it != urlIds_.end()) return it->second;
        ++repairs_.unresolvedFiles;
        return 0;
    }

    // The file id as an item of `kind` (image or sound). Only plain files,
    // images and sounds change kind; a page stays what it is.
    int32_t FileIdAs(int oldId, TItemKind kind) {
        int32_t id = FileId(oldId);
        TItem* item = f_.ItemById(id);
        if (item && IsFileKind(item->Kind()) && item->Kind() != kind) f_.ChangeKind(item, kind);
        return id;
    }

    std::string MarkName(int oldId) {
        if (oldId <= 0) return {};
        auto it = old_.marks.find(oldId);
        if (it != old_.marks.end()) return it->second;
        ++repairs_.unresolvedMarks;
        return {};
    }

    // The converted link of an old link id; nothing for -1 and for ids the
    // table does not hold (links of dropped types).
    std::optional<commands::TLinkStyle> Link(int linkId) {
        auto it = old_.links.find(linkId);
        if (it == old_.links.end()) return std::nullopt;
        const TOldLink& old = it->second;
        commands::TLinkStyle link;
        switch (old.type) {
            case 1:
                link.ItemId = FileId(old.fileId);
                if (link.ItemId > 0) link.Anchor = MarkName(old.markId);
                break;
            case 2: link.ItemId = FileId(old.fileId); break;
            case 3: link.Url = old.text; break;
            case 4: link.Url = "mailto:" + old.text; break;
        }
        if (!link.IsLinked()) return std::nullopt;
        link.Target = old.target;
        return link;
    }

    static void AddLinkLines(std::vector<std::string>& lines, const std::optional<commands::TLinkStyle>& link) {
        commands::TLinkStyle l = link.value_or(commands::TLinkStyle());
        lines.push_back(std::to_string(l.ItemId));
        lines.push_back(l.Anchor);
        lines.push_back(l.Url);
        lines.push_back(l.Target);
        lines.push_back(l.LinkExtra);
    }

    // The map lines of an old map (see the image-map line format); empty
    // for a map with nothing in it.
    std::vector<std::string> MapLines(const TOldMap& map) {
        std::vector<std::string> lines;
        auto defaultLink = Link(map.defaultLinkId);
        if (map.shapes.empty() && !defaultLink) return lines;
        AddLinkLines(lines, defaultLink);
        for (const TOldShape& shape : map.shapes) {
            int kind = shape.kind;
            if (kind < 0 || kind > 2) {
                ++repairs_.outOfRange;
                kind = 0;
            }
            lines.push_back(std::to_string(kind));
            auto point = [&](size_t i) { return i < shape.points.size() ? shape.points[i] : std::pair{0, 0}; };
            if (kind == 2) {
                lines.push_back(std::to_string(shape.points.size()));
                for (const auto& [x, y] : shape.points) {
                    lines.push_back(std::to_string(x));
                    lines.push_back(std::to_string(y));
                }
            } else {
                for (size_t i = 0; i < 2; ++i) {
                    lines.push_back(std::to_string(point(i).first));
                    lines.push_back(std::to_string(point(i).second));
                }
            }
            AddLinkLines(lines, Link(shape.linkId));
            lines.push_back(shape.alt);
        }
        return lines;
    }

    // A colour of the settings: out of 0x000000-0xFFFFFF is "not set".
    int32_t Colour(int32_t value) {
        if (value >= 0 && value <= 0xFFFFFF) return value;
        if (value != -1) ++repairs_.outOfRange;
        return -1;
    }

    // A byte code mapped through `table`, or `fallback` (counted) when the
    // table has no entry for it.
    template <size_t N>
    uint8_t Mapped(uint8_t code, const uint8_t (&table)[N], uint8_t fallback) {
        if (code < N) return table[code];
        ++repairs_.outOfRange;
        return fallback;
    }

    std::unique_ptr<commands::TCbrdHead> Head(const std::string& title) {
        auto head = std::make_unique<commands::TCbrdHead>();
        head->Charset = "Shift_JIS";
        head->Title = title;
        return head;
    }

    void ConvertPage(int32_t pageId, const TOldFile& file) {
        auto* page = dynamic_cast<TItemPage*>(f_.ItemById(pageId));
        if (!page) return;
        Status(common::Format(msg::kOldConverting, {common::SjisToUtf8(page->Name())}));
        commands::TCbrdList list(pageId);
        if (file.type == 5) {
            list.Add(Head(file.frameTitle));
            html::TFrame root;
            root.FramesetPage = pageId;
            ConvertFrame(*file.frames, root);
            page->framePage = true;
            page->frameSet = root.SaveToBytes();
        } else {
            ConvertSettings(file.settings, list);
            ConvertBody(file.paragraphs, list);
        }
        page->body = list.SaveToStream();
        // Nothing of the site has been written by this program yet.
        page->SetNeedsOutputRaw(true);
    }

    void ConvertSettings(const TOldSettings& s, commands::TCbrdList& list) {
        auto head = Head(s.title);
        head->BgColor = Colour(s.background);
        head->Text = Colour(s.text);
        head->Link = Colour(s.link);
        head->VLink = Colour(s.vlink);
        head->Background = FileIdAs(s.backgroundImage, TItemKind::Image);
        head->BgSound = FileIdAs(s.sound, TItemKind::Sound);
        head->BgSoundLoop = s.soundLoop;
        if (s.baseFontSize >= 1 && s.baseFontSize <= 7) {
            head->BaseFontSize = s.baseFontSize;
        } else if (s.baseFontSize != 0) {
            ++repairs_.outOfRange;
        }
        list.Add(std::move(head));
    }

    void ConvertBody(const std::vector<TOldParagraph>& paragraphs, commands::TCbrdList& list) {
        const size_t count = paragraphs.size();
        for (size_t n = 0; n < count; ++n) {
            if (f_.Hooks().progress) f_.Hooks().progress(static_cast<int>((n + 1) * 100 / count));
            ConvertParagraph(paragraphs[n], list);
        }
        if (f_.Hooks().progress) f_.Hooks().progress(0);
    }

    void ConvertParagraph(const TOldParagraph& para, commands::TCbrdList& list) {
        // Old type 19 holds raw HTML typed as characters: their bytes
        // become one tag record, written out before anything that is not
        // a character so that the content keeps its order.
        const bool raw = para.type == 19;
        std::string pending;
        auto flush = [&] {
            if (pending.empty()) return;
            auto tag = std::make_unique<commands::TCbrdTag>();
            tag->Text = std::move(pending);
            pending.clear();
            list.Add(std::move(tag));
        };
        for (const TOldElement& e : para.elements) {
            if (e.type == 0 && raw) {
                if (e.code >> 8) pending.push_back(static_cast<char>(e.code >> 8));
                if (e.code & 0xFF) pending.push_back(static_cast<char>(e.code & 0xFF));
                continue;
            }
            if (e.type != 0) flush();
            ConvertElement(e, para, list);
        }
        flush();
    }

    void ConvertElement(const TOldElement& e, const TOldParagraph& para, commands::TCbrdList& list) {
        static constexpr uint8_t kParagraphAlign[] = {1, 4, 2};
        static constexpr uint8_t kImageAlign[] = {3, 4, 5, 4};
        switch (e.type) {
            case 0: ConvertChar(e, list); break;
            case 1: {
                auto ret = std::make_unique<commands::TCbrdReturn>();
                ret->BreakKind = 1;
                if (para.type <= 19) {
                    ret->ParagraphType = static_cast<uint8_t>(para.type + 1);
                } else {
                    ++repairs_.outOfRange;
                }
                ret->Align = Mapped(para.align, kParagraphAlign, 1);
                if (para.listLevel >= -1 && para.listLevel <= kMaxListLevel) {
                    ret->ListLevel = para.listLevel;
                } else {
                    ++repairs_.outOfRange;
                }
                list.Add(std::move(ret));
                break;
            }
            case 2: {
                auto ret = std::make_unique<commands::TCbrdReturn>();
                ret->BreakKind = 2;
                list.Add(std::move(ret));
                break;
            }
            case 3: {
                auto hr = std::make_unique<commands::TCbrdHr>();
                hr->Size = e.size;
                hr->Width = e.percent ? -e.width : e.width;
                hr->NoShade = e.shade ? 0 : 1;
                hr->Align = Mapped(e.align, kParagraphAlign, 0);
                list.Add(std::move(hr));
                break;
            }
            case 4: {
                auto img = std::make_unique<commands::TCbrdImg>();
                img->ItemId = FileIdAs(e.fileId, TItemKind::Image);
                if (auto* file = dynamic_cast<TItemFile*>(f_.ItemById(img->ItemId))) img->Alt = file->comment;
                img->Align = Mapped(e.align, kImageAlign, 5);
                bool mapLinked = false;
                if (e.mapId > 0) {
                    auto map = old_.maps.find(e.mapId);
                    if (map == old_.maps.end()) {
                        ++repairs_.unresolvedMaps;
                    } else {
                        img->MapLines = MapLines(map->second);
                        mapLinked = !img->MapLines.empty();
                    }
                }
                auto link = Link(e.linkId);
                if (link) img->Link = *link;
                if (e.hasSize) {
                    img->Width = e.width;
                    img->Height = e.height;
                    if (link || mapLinked) img->Border = e.border;
                }
                list.Add(std::move(img));
                break;
            }
            case 5: {
                auto it = old_.marks.find(e.markId);
                if (it == old_.marks.end()) {
                    ++repairs_.unresolvedMarks;
                    break;
                }
                auto mark = std::make_unique<commands::TCbrdMark>();
                mark->Name = it->second;
                list.Add(std::move(mark));
                break;
            }
        }
    }

    void ConvertChar(const TOldElement& e, commands::TCbrdList& list) {
        if (e.code == 0) {
            ++repairs_.outOfRange;
            return;
        }
        auto ch = std::make_unique<commands::TCbrdChar>();
        ch->Code = e.code;
        if (e.fontSize <= 19) {
            ch->FontSize = e.fontSize;
        } else {
            ++repairs_.outOfRange;
        }
        ch->Style = e.style;
        if (e.flags & 1) ch->Style |= 0x10;
        if (e.flags & 2) ch->Style |= 0x20;
        ch->Color = e.colour < 0 ? -1 : Colour(e.colour);
        if (auto link = Link(e.linkId)) ch->SetLink(std::move(*link));
        list.Add(std::move(ch));
    }

    void ConvertFrame(const TOldFrame& old, html::TFrame& frame) {
        frame.Size = old.size / -10;
        if (!old.children.empty()) {
            frame.Orientation = old.columns ? 0 : 1;
            for (const TOldFrame& child : old.children) {
                auto made = std::make_unique<html::TFrame>(&frame);
                made->FramesetPage = frame.FramesetPage;
                ConvertFrame(child, *made);
                frame.Children.push_back(std::move(made));
            }
            return;
        }
        frame.PageItem = FileId(old.pageId);
        frame.Name = old.name;
        if (old.scrolling <= 2) {
            frame.Scrolling = old.scrolling;
        } else {
            ++repairs_.outOfRange;
        }
        frame.NoResize = old.noResize ? 1 : 0;
    }

    TItemFactory& f_;
    const TOldProject& old_;
    std::string folder_;
    TOldProjectRepairs& repairs_;
    std::map<int, int32_t> siteIds_, urlIds_;
    std::vector<std::pair<int32_t, const TOldFile*>> pages_;
    bool ignoreMissing_ = false;
};

}  // namespace

TOldProjectRepairs ConvertOldProject(TItemFactory& factory, std::string_view bytes, const std::string& projectFolder) {
    // Header: 7 bytes, the version in characters 4, 6 and 7 ("PGJ1.03").
    TOldProjectRepairs repairs;
    TOldProject old;
    TOldReader in(bytes);
    std::string_view header = in.Take(7);
    old.version = (header[3] - '0') * 100 + (header[5] - '0') * 10 + (header[6] - '0');
    ReadLinks(in, old);
    ReadMarks(in, old);
    ReadMaps(in, old, repairs);
    ReadFolder(in, old.site, old.version, 0, repairs);
    ReadFolder(in, old.urls, old.version, 0, repairs);

    struct TStatusClear {
        TItemFactory& f;
        ~TStatusClear() {
            if (f.Hooks().status) f.Hooks().status("");
        }
    } clearStatus{factory};
    TConverter(factory, old, projectFolder, repairs).Run();
    factory.SetProjectFile("");
    return repairs;
}

}  // namespace project
