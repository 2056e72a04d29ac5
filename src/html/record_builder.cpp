/*
 * Builds the record list of an editable page from a list of HTML tokens. Build reads the head into
 * a TCbrdHead, and the META charset there sets the code page that the body's characters are split
 * by. It then finds where the body starts, reading any FRAMESET and FRAME tags on the way into a
 * frame tree. Each body token goes through Handle to one handler per tag. The handlers share one
 * paragraph state (row_, rows_, paraOpen_, paraClosed_) and one table, style and link state, and
 * they append records in page order. Finish stores the frames, joins image maps to their images
 * and puts the head in the first slot.
 */
#include "html/record_builder.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "common/codepage.h"
#include "html/char_refs.h"
#include "html/map_data.h"
#include "html/page_encoding.h"
#include "html/tag_values.h"
#include "project/frames.h"
#include "project/items.h"
#include "records/cbrd.h"
#include "records/cbrd_stream.h"

namespace html {

namespace {

using namespace commands;
using project::TItemKind;

// Compares ASCII-only case-insensitively: only a-z are folded, and any other byte, CP932 bytes
// included, must match exactly. "content-TYPE" matches "Content-type", but strings of different
// lengths never match.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The paragraph state: what a paragraph end records.
struct TRowState {
    // Set per block by Paragraph, ListEnd, Cell and ParagraphEnd. It is written into every return
    // (TCbrdReturn) closing the paragraph.
    uint8_t ParagraphType = 20;  // 1 P, 2-7 H1-H6, 8 PRE, 9 BLOCKQUOTE, 10 DT, 11 DD, 12-19 LI, 20 none
    // ListStart sets 12 for UL and 15 for OL, and a DL leaves it as it was. Paragraph lets an LI's
    // TYPE change it through ReadListType, then copies it into ParagraphType.
    uint8_t ListType = 12;       // what the next LI becomes
    uint8_t Align = 0;           // 0 none, 1 left, 2 right, 4 center
    // Nesting depth of lists: ListStart adds one, ListEnd takes one off and stops at zero, and a
    // cell starts again at zero.
    int32_t ListLevel = 0;
    // The block tag's attributes other than those read into fields, copied into the return of that
    // block.
    std::string ExtraAttributes;
};

// Saved states of open paragraphs over a base of defaults.
class TRowList {
public:
    void Push(const TRowState& state) { stack_.push_back(state); }
    // With nothing saved, `state` gets the defaults: a close with no matching open falls back to
    // "no paragraph type" instead of failing.
    void Pop(TRowState& state) {
        if (stack_.empty()) {
            state = TRowState();
            return;
        }
        state = std::move(stack_.back());
        stack_.pop_back();
    }
    // Leaves the stack as it is and only gives the defaults, for a close that has nothing open.
    void Reset(TRowState& state) const { state = TRowState(); }
    // Null when nothing is saved. LineBreak edits the saved state through this pointer, so the
    // later closing return sees the change.
    TRowState* Top() { return stack_.empty() ? nullptr : &stack_.back(); }

private:
    std::vector<TRowState> stack_;
};

// What a /DIV may end: a DIV kept as raw HTML, an alignment DIV, a CENTER,
// or nothing before the start of the cell it stands in.
enum class TDiv { Raw, Align, Center, Cell };

// The cell attributes a TR gives its cells.
struct TRowPrototype {
    // Cell alignment codes as in kCellAligns; 0 means the TR gave none and the section's value
    // stays.
    uint8_t Align = 0;
    uint8_t VAlign = 0;
    // -1 when the TR has no BGCOLOR, so the cell's own default is kept.
    int32_t BgColor = -1;
};

// Kind of a referenced file from its extension; FRAME sources that are
// not pages, images or sounds are pages too.
TItemKind KindByExtension(const std::string& address, bool forFrame = false) {
    // FRAME sources are asked for with forFrame set, so an address of unknown kind is taken in as
    // a page rather than as a plain file.
    TItemKind kind = project::KindOfName(address, false);
    if (forFrame && kind == TItemKind::File) return TItemKind::Page;
    return kind;
}

// Exclusion lists of OtherAttrs.
constexpr const char* kImgKnown = "SRC,ALIGN,WIDTH,HEIGHT,ALT,BORDER,HSPACE,VSPACE";
// Each list names the attributes its handler reads into fields: a name left out here would also
// end up among the attributes kept as text.
constexpr const char* kBodyKnown = "BACKGROUND,BGCOLOR,TEXT,LINK,VLINK,ALINK,LEFTMARGIN,TOPMARGIN,MARGINWIDTH,MARGINHEIGHT";
constexpr const char* kTableKnown = "WIDTH,BORDER,CELLSPACING,CELLPADDING,BGCOLOR,BACKGROUND,ALIGN";
constexpr const char* kCellKnown = "COLSPAN,ROWSPAN,WIDTH,ALIGN,VALIGN,BGCOLOR,BACKGROUND,NOWRAP";
constexpr const char* kMarqueeKnown = "ALIGN,BEHAVIOR,DIRECTION,SCROLLDELAY,SCROLLAMOUNT,LOOP,WIDTH,HEIGHT,BGCOLOR";
constexpr const char* kFrameKnown = "SRC,MARGINWIDTH,MARGINHEIGHT,SCROLLING,NORESIZE,FRAMEBORDER,NAME";
// Left, right and center in the TRowState::Align codes; this is the set ReadAlign accepts for TR
// and TD.
constexpr uint32_t kCellAligns = AlignSet({1, 2, 4});

// Used once per page: the state below starts at the defaults of an empty body, and nothing resets
// it between builds.
class TRecordBuilder {
public:
    TRecordBuilder(TTagList& tags, project::TItemFactory* factory, project::TItem* owner, TCbrdList& records,
                   const TBuildOptions& options, TImportScope& scope)
        : tags_(tags), records_(records), options_(options), refs_(factory, owner, scope) {
        // Without an owner the id stays 0, and that is what the root frame gets as its frameset
        // page.
        if (owner) ownerId_ = owner->Id();
    }

    // The order of steps is needed: FindClosers must come before the body so ObjectStart knows
    // whether its OBJECT is ever closed. ReadHead sets tags_.CodePage from the META, which
    // LeadBytes needs before any text is split. FindBody both gives the start index and reads the
    // frame tree.
    void Build() {
        records_.Clear();
        if (options_.frameStream) options_.frameStream->clear();
        // ReadHead and FindBody set BASE and the code page again, so what an earlier build left
        // must not leak in.
        tags_.BaseHref.clear();
        tags_.BaseTarget.clear();
        tags_.CodePage = 0;
        // The head is listed first at the end, once its strings are known.
        head_ = std::make_unique<TCbrdHead>();
        FindClosers();
        ReadHead();
        // A page that declared nothing keeps the encoding it was plainly in.
        if (head_->Charset.empty()) head_->Charset = tags_.DetectedCharset;
        // This is the index just after BODY. Without a BODY it is the index just after the last
        // NOFRAMES, and without either it is Count(), so no body token is read.
        int start = FindBody();
        ReserveRecords(start);
        // The head goes first but is known only at the end: a stand-in holds
        // its place, so that the long list is not shifted to make room.
        if (options_.wholePage) records_.Add(std::make_unique<TCbrdHead>());
        ReadBody(start);
        Finish();
    }

    // Most records are characters: room for one per byte of text, so that
    // the list never regrows (room not filled is never touched).
    void ReserveRecords(int start) {
        // Only text tokens from the body start onward are counted. Example: three text tokens of
        // 10 bytes among 20 tokens give 30 + 20 + 1 = 51 records reserved. The sum is clamped to
        // INT32_MAX for the list's 32-bit count.
        size_t textBytes = 0;
        for (int i = start < 0 ? 0 : start; i < tags_.Count(); ++i)
            if (tags_.Items(i)->Code() == tcText) textBytes += tags_.Items(i)->Text().size();
        const size_t estimate = textBytes + static_cast<size_t>(tags_.Count()) + 1;
        records_.Reserve(static_cast<int32_t>(std::min<size_t>(estimate, INT32_MAX)));
    }

private:
    // ---- references ----

    int32_t Item(const std::string& value, TItemKind kind, bool resolveBase = true) {
        // A project item id, or 0 for an empty value or when no project is attached.
        if (value.empty() || !refs_.HasProject()) return 0;
        // Callers pass resolveBase false when they have already resolved the address or must not
        // resolve it (APPLET with CODEBASE, PARAM src).
        std::string address = resolveBase ? tags_.ResolveBase(value) : value;
        return refs_.Take(address, value, kind, tags_.Directory);
    }

    // ---- records ----

    // Records are listed complete: the list keeps a running size of what it
    // holds, taken when a record is added.
    template <class T>
    T* Put(std::unique_ptr<T> record) {
        // The pointer stays valid while the list owns the record; openObject_ and openApplet_ keep
        // such pointers.
        T* raw = record.get();
        records_.Add(std::move(record));
        return raw;
    }

    // The last record when it is of `kind` (a kept character is not made
    // into a record to find that out).
    TCbrd* LastOfKind(uint8_t kind) const {
        // Kind 1 is the return and kind 5 the raw tag, as the callers use them; anything else at
        // the end gives null.
        const int32_t last = records_.Count() - 1;
        return records_.KindAt(last) == kind ? records_.Items(last) : nullptr;
    }

    // Only the first call in a paragraph saves row_ and marks where the paragraph started. Pending
    // ids are flushed on every call, so each mark lands right before the content that follows its
    // tag.
    void OpenParagraph() {
        if (!paraOpen_) {
            rows_.Push(row_);
            paraOpen_ = true;
            paraClosed_ = false;
            paraStart_ = records_.Count();
        }
        if (!pendingIds_.empty()) PutPendingIds();
    }

    // An id on a tag whose attributes are not kept (a list, a style, a
    // rule) is still a link target: it becomes a mark before the content
    // that follows it.
    void KeepId(const TTag& tag) {
        // An empty or missing ID adds nothing.
        std::string id = tag.AttrText("ID");
        if (!id.empty()) pendingIds_.push_back(std::move(id));
    }

    void PutPendingIds() {
        // The queue is taken before any mark is put, so it is empty afterwards whatever Put does.
        std::vector<std::string> ids = std::move(pendingIds_);
        pendingIds_.clear();
        for (std::string& id : ids) {
            auto mark = std::make_unique<TCbrdMark>();
            mark->Name = std::move(id);
            Put(std::move(mark));
        }
    }

    // Kind 1 ends a paragraph, and kind 0 is used where a cell or row ends. After a paragraph
    // already ended, a kind 0 close turns the last return into kind 0 instead of adding a second
    // one. For example, </P></TD> yields one return.
    void Close(uint8_t kind) {
        TCbrd* last = LastOfKind(1);
        if (kind == 0 && paraClosed_ && last) {
            auto* ret = static_cast<TCbrdReturn*>(last);
            ret->BreakKind = 0;
            ret->ExtraAttributes = row_.ExtraAttributes;
            return;
        }
        // The popped state is the one the paragraph opened with, so the return describes the
        // paragraph that just ended, and row_ goes back to it.
        if (paraOpen_) rows_.Pop(row_);
        else rows_.Reset(row_);
        auto ret = std::make_unique<TCbrdReturn>();
        ret->BreakKind = kind;
        FillReturn(*ret, row_);
        Put(std::move(ret));
        paraOpen_ = false;
    }

    // DT, DD and LI (types 10-19) store one level less than the list depth. An LI directly in a UL
    // (level 1) gets level 0, while a P at that depth keeps 1.
    static void FillReturn(TCbrdReturn& ret, const TRowState& state) {
        ret.ParagraphType = state.ParagraphType;
        ret.Align = state.Align;
        ret.ExtraAttributes = state.ExtraAttributes;
        bool listItem = state.ParagraphType >= 10 && state.ParagraphType <= 19;
        ret.ListLevel = listItem && state.ListLevel > 0 ? state.ListLevel - 1 : state.ListLevel;
    }

    void CloseIfNeeded() {
        // Called before a block starts, so the text before it gets its own closing return.
        if (paraOpen_ && !paraClosed_) Close(1);
    }

    // Consecutive raw tags become one record joined by CRLF. For example, two unknown tags in a
    // row give one record "<X>\r\n<Y>".
    void AddRawTag(const std::string& text) {
        OpenParagraph();
        TCbrd* last = LastOfKind(5);
        // A character kept as a reference is a record of its own: markup
        // joined to it would put a line end beside a visible character.
        if (last && !IsCharRefText(static_cast<TCbrdTag*>(last)->Text)) {
            auto* tag = static_cast<TCbrdTag*>(last);
            // Re-added so that the list's running size follows the longer text.
            std::unique_ptr<TCbrd> taken = records_.Extract(records_.Count() - 1);
            tag->Text += "\r\n";
            tag->Text += text;
            records_.Add(std::move(taken));
            return;
        }
        auto tag = std::make_unique<TCbrdTag>();
        tag->Text = text;
        Put(std::move(tag));
    }

    // A character CP932 cannot hold, kept as the reference that names it.
    void AddCharRef(std::string_view reference) {
        OpenParagraph();
        auto tag = std::make_unique<TCbrdTag>();
        tag->Text.assign(reference);
        Put(std::move(tag));
    }

    // A text token's characters. References are read in the same pass as
    // the characters, so that the text a reference gives is never read as
    // markup again ("&amp;#65;" stays the five characters "&#65;").
    void AddChars(std::string_view text) {
        // Spaces are dropped only at the start of a paragraph not yet open, so indentation between
        // blocks makes no characters.
        bool leadingSpaces = !paraOpen_;
        codes_.clear();
        const bool* lead = LeadBytes();
        size_t pos = 0;
        while (pos < text.size()) {
            const auto c = static_cast<unsigned char>(text[pos]);
            if (c == '&') {
                AddReference(text, pos, leadingSpaces);
                continue;
            }
            if (c == ' ' && leadingSpaces) {
                ++pos;
                continue;
            }
            leadingSpaces = false;
            // Bytes below 0x20 (CR, LF, tab) add nothing. A lead byte followed by another byte
            // makes one 16-bit code: 0x82 then 0xA0 give 0x82A0. A lead byte that is the last byte
            // of the token stays a single code.
            if (c < 0x20) {
                ++pos;
            } else if (lead[c] && pos + 1 < text.size()) {
                codes_.push_back(static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[pos + 1])));
                pos += 2;
            } else {
                codes_.push_back(c);
                ++pos;
            }
        }
        // One flush per token, so a run of characters under one style is listed in a single
        // AddChars call.
        FlushChars();
    }

    void FlushChars() {
        if (codes_.empty()) return;
        // Opened only here, so a token that holds only dropped bytes opens no paragraph.
        OpenParagraph();
        records_.AddChars(CurrentCharAttrs(), codes_.data(), codes_.size());
        codes_.clear();
    }

    // A reference to a character CP932 holds gives that character (an
    // i-mode pictogram's number its code); one to a character it lacks, or
    // to a control character, stays a reference of its own; anything else
    // is the "&" itself.
    void AddReference(std::string_view text, size_t& pos, bool& leadingSpaces) {
        // A length of 0 means no reference starts here: the "&" is kept and reading goes on after
        // it.
        const TCharRef ref = ReadCharRef(text, pos);
        leadingSpaces = false;
        if (ref.length == 0) {
            codes_.push_back('&');
            ++pos;
            return;
        }
        if (const uint16_t code = Cp932OfRef(ref)) {
            codes_.push_back(code);
        } else {
            // The characters before it are listed first, so the reference keeps its place in the
            // text.
            FlushChars();
            AddCharRef(text.substr(pos, ref.length));
        }
        pos += ref.length;
    }

    // Lead bytes of the page's code page, looked up once per code page.
    const bool* LeadBytes() {
        // CodePage 0 means no Content-type META was read, and then the default code page applies.
        // leadCodePage_ starts at -1, so the first call always fills the table.
        const int codePage = tags_.CodePage != 0 ? tags_.CodePage : common::kDefaultCodePage;
        if (codePage != leadCodePage_) {
            for (int c = 0; c < 256; ++c) leadBytes_[c] = common::IsLeadByte(static_cast<unsigned char>(c), codePage);
            leadCodePage_ = codePage;
        }
        return leadBytes_;
    }

    // The current character style, with one strings value shared by every
    // character added under it.
    TCharAttrs CurrentCharAttrs() {
        const bool linked = !TCharStrings::IsEmptyLink(link_);
        // The holder is changed only when the face or the link differs, so a run of characters
        // under one face and link shares one strings value.
        if (stringsHolder_.FontName() != style_.Face) stringsHolder_.SetFontName(style_.Face);
        const TLinkStyle& held = stringsHolder_.Link();
        // For unlinked text, a link left in the holder from before is cleared.
        if (linked ? !SameLink(held, link_) : !TCharStrings::IsEmptyLink(held))
            stringsHolder_.SetLink(linked ? link_ : TLinkStyle());
        TCharAttrs attrs;
        attrs.Style = style_.Style;
        attrs.FontSize = style_.Size;
        attrs.Color = style_.Color;
        attrs.NoBreak = style_.NoBr;
        // Null when neither face nor link is set, so plain characters carry no strings value.
        attrs.Strings = stringsHolder_.Strings().Empty() ? nullptr : &stringsHolder_.Strings();
        return attrs;
    }

    // Two links alike by == but naming different project items count as different, so each keeps
    // its own strings value.
    static bool SameLink(const TLinkStyle& a, const TLinkStyle& b) { return a == b && a.ItemId == b.ItemId; }

    // ---- head ----

    void ReadHead() {
        // Reads only the first HEAD and stops at /HEAD, BODY or FRAMESET. A page without HEAD
        // keeps a head of defaults. Tags it does not know are kept as raw text in HeadExtras.
        int first = -1;
        for (int i = 0; i < tags_.Count(); ++i) {
            if (tags_.Items(i)->Code() == tcHead) {
                first = i;
                break;
            }
        }
        if (first < 0) return;
        bool inTitle = false;
        for (int i = first + 1; i < tags_.Count(); ++i) {
            const TTag& tag = *tags_.Items(i);
            switch (tag.Code()) {
                case tcHeadEnd: case tcBody: case tcFrameset: return;
                case tcText:
                    // Text between TITLE and /TITLE is appended, so a title split over several
                    // tokens comes out whole.
                    if (inTitle) head_->Title += tag.Text();
                    // The blanks between head tags are layout, not text: kept,
                    // each would come back as a line of its own.
                    else if (tag.Text().find_first_not_of(' ') != std::string::npos) AppendHeadExtra(std::string(tag.Text()));
                    break;
                // RebuildText gives the tag as markup, so it can be written back unchanged.
                case tcUnknown: AppendHeadExtra(tag.RebuildText()); break;
                case tcTitle: inTitle = true; break;
                case tcTitleEnd: inTitle = false; break;
                case tcBaseFont: tag.AttrInt("SIZE", head_->BaseFontSize); break;
                case tcBgSound: ReadBgSound(tag); break;
                case tcMeta: ReadMeta(tag); break;
                case tcBase: ReadBase(tag); break;
                default: break;
            }
        }
    }

    void AppendHeadExtra(const std::string& text) {
        // The first extra gets no separator, and each later one follows a CRLF.
        if (!head_->HeadExtras.empty()) head_->HeadExtras += "\r\n";
        head_->HeadExtras += text;
    }

    void ReadBgSound(const TTag& tag) {
        // A fragment's head is thrown away, so a fragment does not take in the sound file.
        if (!options_.wholePage) return;
        head_->BgSound = Item(tag.AttrText("SRC"), TItemKind::Sound);
        tag.AttrInt("LOOP", head_->BgSoundLoop);
    }

    void ReadMeta(const TTag& tag) {
        // Only a Content-type META sets the charset; any other META is kept as raw head text.
        if (!SameAscii(tag.AttrText("HTTP-EQUIV"), "Content-type")) {
            AppendHeadExtra(tag.RebuildText());
            return;
        }
        head_->Charset = CharsetOfContent(tag.AttrText("CONTENT"));
        // Each Content-type META read here overrides the one before. Names the encoding list does
        // not know give 932.
        tags_.CodePage = CodePageOfCharset(head_->Charset);
    }

    void ReadBase(const TTag& tag) {
        // Only attributes that are present overwrite, so a later BASE with just TARGET keeps the
        // earlier HREF.
        if (tag.HasAttr("HREF")) tags_.BaseHref = tag.AttrText("HREF");
        if (tag.HasAttr("TARGET")) tags_.BaseTarget = tag.AttrText("TARGET");
    }

    // ---- body start and frames ----

    int FindBody() {
        // Scans from the first token, so a BASE outside the head still counts. Frame tags are read
        // only here, since Handle ignores them. A NOFRAMES moves the start after itself, but a
        // later BODY still wins.
        int start = tags_.Count();
        for (int i = 0; i < tags_.Count(); ++i) {
            const TTag& tag = *tags_.Items(i);
            switch (tag.Code()) {
                case tcBody:
                    if (options_.wholePage) ReadBodyAttributes(tag);
                    return i + 1;
                case tcBase: ReadBase(tag); break;
                case tcNoframe: start = i + 1; break;
                case tcFrameset: FramesetStart(tag); break;
                case tcFramesetEnd: FramesetEnd(); break;
                case tcFrame: FrameLeaf(tag); break;
                default: break;
            }
        }
        return start;
    }

    void ReadBodyAttributes(const TTag& tag) {
        // BACKGROUND is looked up as an image; an empty value gives 0.
        head_->Background = Item(tag.AttrText("BACKGROUND"), TItemKind::Image);
        struct TBodyColor {
            const char* name;
            // Each entry pairs an attribute name with the head field it fills, so one loop reads
            // all five colors.
            int32_t TCbrdHead::*field;
        };
        static constexpr TBodyColor kColors[] = {{"TEXT", &TCbrdHead::Text},   {"BGCOLOR", &TCbrdHead::BgColor},
                                                 {"LINK", &TCbrdHead::Link},   {"VLINK", &TCbrdHead::VLink},
                                                 {"ALINK", &TCbrdHead::ALink}};
        // A default head gives each color's fallback when the attribute is present but cannot be
        // read as a color.
        const TCbrdHead defaults;
        // An absent color attribute gives -1, not the head's default.
        for (const TBodyColor& c : kColors) {
            (*head_).*c.field = tag.HasAttr(c.name) ? ReadColor(tag.AttrText(c.name), defaults.*c.field) : -1;
        }
        // The margins start at -1, so each stays -1 unless an attribute gives it. MARGINWIDTH and
        // MARGINHEIGHT are read last and so win over LEFTMARGIN and TOPMARGIN.
        head_->LeftMargin = -1;
        head_->TopMargin = -1;
        tag.AttrInt("LEFTMARGIN", head_->LeftMargin);
        tag.AttrInt("TOPMARGIN", head_->TopMargin);
        tag.AttrInt("MARGINWIDTH", head_->LeftMargin);
        tag.AttrInt("MARGINHEIGHT", head_->TopMargin);
        head_->BodyAttrs = tag.OtherAttrs(kBodyKnown);
    }

    // A FRAMESET without ROWS or COLS (or deeper than a page can hold) is
    // ignored, and so is its /FRAMESET.
    void FramesetStart(const TTag& tag) {
        // ROWS wins over COLS; orientation 1 splits into rows and 0 into columns.
        std::string sizes = tag.AttrText("ROWS");
        uint8_t orientation = 1;
        if (sizes.empty()) {
            sizes = tag.AttrText("COLS");
            orientation = 0;
        }
        std::vector<int32_t> entries = FrameSizes(sizes);
        // A nested FRAMESET is usable only while the frame it fills is less than kMaxFrameDepth
        // deep. The flag is pushed even when the frameset is unusable, so its /FRAMESET pops the
        // right entry.
        bool usable = !entries.empty() && (!frameRoot_ || (currentFrame_ && currentFrame_->Depth() < kMaxFrameDepth));
        framesetApplied_.push_back(usable);
        if (!usable) return;
        // The first usable FRAMESET makes the root frame, which belongs to the page being read.
        if (!frameRoot_) {
            frameRoot_ = std::make_unique<TFrame>();
            frameRoot_->FramesetPage = ownerId_;
            currentFrame_ = frameRoot_.get();
        }
        TFrame* frame = currentFrame_;
        frame->Orientation = orientation;
        frame->ExtraAttributes = tag.OtherAttrs("COLS,ROWS");
        // The current frame takes one child per size entry, and the next FRAME or FRAMESET fills
        // the first child.
        frame->SetChildCount(static_cast<int>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) frame->Children[i]->Size = entries[i];
        currentFrame_ = frame->Children.front().get();
    }

    //   "30%,*,200,2*"  ->  -30, 0, 200, 0
    static std::vector<int32_t> FrameSizes(const std::string& sizes) {
        // Entries are split at commas and trimmed, and empty ones are skipped. ",50, " gives just
        // 50, and an entry that is not a count gives 0.
        std::vector<int32_t> out;
        size_t start = 0;
        while (start < sizes.size()) {
            size_t comma = sizes.find(',', start);
            if (comma == std::string::npos) comma = sizes.size();
            std::string entry = TrimSpaces(std::string_view(sizes).substr(start, comma - start));
            start = comma + 1;
            if (entry.empty()) continue;
            int32_t n = 0;
            if (entry.back() == '%' && ParseCount(std::string_view(entry).substr(0, entry.size() - 1), n)) {
                out.push_back(-n);
            } else if (ParseCount(entry, n)) {
                out.push_back(n);
            } else {
                out.push_back(0);
            }
        }
        return out;
    }

    void FramesetEnd() {
        // Unusable framesets popped their flag without moving in the tree, so their /FRAMESET must
        // not move up either.
        bool applied = !framesetApplied_.empty() && framesetApplied_.back();
        if (!framesetApplied_.empty()) framesetApplied_.pop_back();
        // A surplus /FRAMESET has nothing to close.
        if (!applied || !currentFrame_ || !currentFrame_->Parent) return;
        // The nested frameset's own slot is now done, so filling goes on at its parent's next
        // child. When there is no next child, the parent stays current.
        currentFrame_ = currentFrame_->Parent;
        if (TFrame* next = currentFrame_->NextSibling()) currentFrame_ = next;
    }

    void FrameLeaf(const TTag& tag) {
        // A FRAME outside any usable FRAMESET is ignored.
        if (!currentFrame_) return;
        TFrame& frame = *currentFrame_;
        std::string src = tag.AttrText("SRC");
        frame.PageItem = Item(src, KindByExtension(src, true));
        frame.MarginWidth = -1;
        frame.MarginHeight = -1;
        tag.AttrInt("MARGINWIDTH", frame.MarginWidth);
        tag.AttrInt("MARGINHEIGHT", frame.MarginHeight);
        std::string scrolling = tag.AttrText("SCROLLING");
        // YES gives 1, NO gives 2, and anything else, absence included, gives 0.
        frame.Scrolling = SameAscii(scrolling, "YES") ? 1 : SameAscii(scrolling, "NO") ? 2 : 0;
        frame.NoResize = tag.HasAttr("NORESIZE");
        // Only the exact value "0" turns the border off.
        frame.NoBorder = tag.AttrText("FRAMEBORDER") == "0";
        frame.Name = tag.AttrText("NAME");
        frame.ExtraAttributes = tag.OtherAttrs(kFrameKnown);
        // Moves to the next slot of the same frameset. After the last slot the current frame stays
        // where it is.
        if (TFrame* next = frame.NextSibling()) currentFrame_ = next;
    }

    // ---- body ----

    // Where each OBJECT and APPLET is closed, so that one left open does not
    // take the rest of the page with it.
    void FindClosers() {
        // Walks backward so that the first match found is the last /OBJECT or /APPLET of the page.
        // ObjectStart and AppletStart compare their own index with these.
        for (int i = tags_.Count() - 1; i >= 0; --i) {
            int code = tags_.Items(i)->Code();
            if (code == tcObjectEnd && lastObjectEnd_ < 0) lastObjectEnd_ = i;
            if (code == tcAppletEnd && lastAppletEnd_ < 0) lastAppletEnd_ = i;
        }
    }

    // index_ is a member because ReadCaption, CollectRuby, TextArea and Select consume the tokens
    // after the current one by moving it forward.
    void ReadBody(int start) {
        const int count = tags_.Count();
        int lastPercent = -1;
        for (index_ = start; index_ < count; ++index_) {
            // Tokens of a caption were already handled by ReadCaption when its TABLE was met.
            if (index_ <= captionEnd_) continue;
            const TTag& tag = *tags_.Items(index_);
            int code = tag.Code();
            if (code == tcNoframeEnd) break;
            Handle(tag);
            if (options_.progress) {
                // The percent is computed in 64 bits so index times 100 cannot overflow, and it is
                // reported only when it changes. With 200 tokens, token 99 reports 50.
                int percent = static_cast<int>((static_cast<int64_t>(index_) + 1) * 100 / count);
                if (percent != lastPercent) options_.progress(percent);
                lastPercent = percent;
            }
            if (code == tcBodyEnd) break;
        }
        // A final 0 tells the caller that reading is over.
        if (options_.progress) options_.progress(0);
    }

    // Dispatches in stages: tags that act in any state first, then table structure, then character
    // styles, which apply even between table tags. While skip_ holds, nothing else is listed
    // except unknown tags, which go into an open OBJECT's or APPLET's parameters. Everything else
    // goes to its own handler.
    void Handle(const TTag& tag) {
        int code = tag.Code();
        // Tags that act whatever the table state.
        switch (code) {
            case tcBaseFont: tag.AttrInt("SIZE", head_->BaseFontSize); return;
            case tcBase: ReadBase(tag); return;
            case tcMap: MapStart(tag); return;
            case tcArea: MapArea(tag); return;
            case tcMapEnd: MapEnd(tag); return;
            // An EMBED inside an OBJECT is folded into the OBJECT's record instead of getting one
            // of its own.
            case tcEmbed: if (openObject_) { EmbedInObject(tag); return; } break;
            // Either closer ends the skipping the OBJECT or APPLET started.
            case tcObjectEnd: openObject_ = nullptr; skip_ = false; return;
            case tcAppletEnd: openApplet_ = nullptr; skip_ = false; return;
            case tcParam: Param(tag); return;
            default: break;
        }
        // Table structure outside any table means nothing: a stray </TD>
        // must not hide the rest of the page.
        if (tables_ == 0 && IsTableStructure(code)) return;
        switch (code) {
            case tcTr: TableRow(tag); return;
            case tcTrEnd: case tcTdEnd: CellEnd(code == tcTrEnd); return;
            case tcTd: Cell(tag); return;
            case tcTableEnd: TableEnd(); return;
            // A THEAD or TBODY sets the default alignments for the cells that follow, and text
            // between it and the next cell is not listed.
            case tcThead: case tcTbody: case tcSection61:
                skip_ = true;
                ReadAlign(tag, "ALIGN", kBlockAligns, sectionAlign_);
                ReadVAlign(tag, "VALIGN", sectionVAlign_);
                return;
            case tcTheadEnd: case tcTbodyEnd: case tcSection62: skip_ = true; return;
            case tcRuby: case tcRubyEnd: case tcRt: case tcRp: Ruby(tag); return;
            default: break;
        }
        // Style tags are read even while skipping, so a FONT between TR and TD still styles the
        // cell's text. Their ids are kept only outside skipped parts.
        if (code >= tcB && code <= tcNobrEnd) {
            if (!skip_) KeepId(tag);
            CharacterStyle(tag);
            return;
        }
        if (skip_) {
            if (code == tcUnknown) AppendToOpenParams(tag.RebuildText());
            return;
        }
        switch (code) {
            case tcText: AddChars(tag.Text()); break;
            case tcUnknown: AddRawTag(tag.RebuildText()); break;
            case tcBgSound: ReadBgSound(tag); break;
            case tcP: case tcH1: case tcH2: case tcH3: case tcH4: case tcH5: case tcH6:
            case tcPre: case tcBlockquote: case tcDt: case tcDd: case tcLi: Paragraph(tag); break;
            case tcPEnd: case tcHEnd: case tcPreEnd: case tcBlockquoteEnd: case tcDtEnd: case tcDdEnd: case tcBodyEnd:
                ParagraphEnd(tag);
                break;
            case tcDl: case tcUl: case tcOl: KeepId(tag); ListStart(code); break;
            case tcDlEnd: case tcUlEnd: case tcOlEnd: ListEnd(); break;
            case tcBr: KeepId(tag); LineBreak(tag); break;
            case tcHr: KeepId(tag); Rule(tag); break;
            case tcImg: Image(tag); break;
            case tcEmbed: Embed(tag); break;
            case tcObject: ObjectStart(tag); break;
            case tcApplet: AppletStart(tag); break;
            case tcMarquee: MarqueeStart(tag); break;
            case tcMarqueeEnd: OpenParagraph(); Put(std::make_unique<TCbrdMarqueeEnd>()); break;
            case tcTable: Table(tag); break;
            case tcA: case tcAEnd: Anchor(tag); break;
            case tcCenter: case tcDiv: Division(tag); break;
            case tcCenterEnd: case tcDivEnd: DivisionEnd(tag); break;
            case tcForm: FormStart(tag); break;
            case tcFormEnd: OpenParagraph(); Put(std::make_unique<TCbrdInputEnd>()); break;
            case tcInput: Input(tag); break;
            case tcTextarea: TextArea(tag); break;
            case tcSelect: Select(tag); break;
            default: break;  // HEAD, META, TITLE, /LI, RB, frames ... are ignored
        }
    }

    static bool IsTableStructure(int code) {
        switch (code) {
            case tcTr: case tcTrEnd: case tcTdEnd: case tcTd: case tcTableEnd: case tcThead: case tcTbody:
            case tcSection61: case tcTheadEnd: case tcTbodyEnd: case tcSection62:
                return true;
            default:
                return false;
        }
    }

    void Paragraph(const TTag& tag) {
        // A P inside a DD or LI stays in that item rather than ending it.
        if (tag.Code() == tcP && itemType_ != 0) {
            ParagraphInItem(tag);
            return;
        }
        CloseIfNeeded();
        // Index 0 is P and indexes 1-6 are H1-H6, so code - tcH1 + 1 maps H1 to 2 and H6 to 7.
        static constexpr uint8_t kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // P, H1-H6, PRE, BLOCKQUOTE
        int code = tag.Code();
        if (code == tcP) row_.ParagraphType = kTypes[0];
        else if (code >= tcH1 && code <= tcH6) row_.ParagraphType = kTypes[code - tcH1 + 1];
        else if (code == tcPre) row_.ParagraphType = 8;
        else if (code == tcBlockquote) row_.ParagraphType = 9;
        else if (code == tcDt) row_.ParagraphType = 10;
        else if (code == tcDd) row_.ParagraphType = 11;
        if (code == tcLi) {
            // An LI takes the list's current type, which its TYPE attribute may change for this
            // and the following items.
            ReadListType(tag, row_.ListType);
            row_.ParagraphType = row_.ListType;
        }
        ReadAlign(tag, "ALIGN", kBlockAligns, row_.Align);
        row_.ExtraAttributes = tag.OtherAttrs(code == tcLi ? "ALIGN,TYPE" : "ALIGN");
        // Only DD and LI become the item that later Ps stay in; any other block here leaves no
        // item open.
        itemType_ = code == tcDd || code == tcLi ? row_.ParagraphType : 0;
        // The state is saved directly, not through OpenParagraph, which would do nothing while a
        // paragraph is open. Pending ids wait for the first content, whose OpenParagraph flushes
        // them.
        rows_.Push(row_);
        paraOpen_ = true;
        paraClosed_ = false;
        paraStart_ = records_.Count();
    }

    // A P inside a DD or LI keeps its content in the item: at the item's
    // start it adds nothing; after content it starts another paragraph of
    // the item's type.
    void ParagraphInItem(const TTag& tag) {
        KeepId(tag);
        // Nothing has been listed since the item opened, so "<LI><P>text" gives one paragraph and
        // not an empty one first.
        if (paraOpen_ && !paraClosed_ && records_.Count() == paraStart_) return;
        CloseIfNeeded();
        row_.ParagraphType = itemType_;
        row_.ExtraAttributes.clear();
        rows_.Push(row_);
        paraOpen_ = true;
        paraClosed_ = false;
        paraStart_ = records_.Count();
    }

    void ParagraphEnd(const TTag& tag) {
        const int code = tag.Code();
        if (code == tcPEnd && itemType_ != 0) {
            // The end of a paragraph inside an item: what follows is still
            // the item's.
            if (paraOpen_) Close(1);
            paraClosed_ = true;
            // Text after </P> in an item still takes the item's type.
            row_.ParagraphType = itemType_;
            return;
        }
        if (code == tcBodyEnd) {
            // Raw DIVs still open at the end of the body get their /DIV here, before the last
            // return.
            while (!divs_.empty()) {
                if (divs_.back() == TDiv::Raw) AddRawTag("</DIV>");
                divs_.pop_back();
            }
        }
        if (paraOpen_) Close(1);
        if (code == tcBodyEnd) {
            // The page's last return becomes kind 0, the kind Close(0) writes.
            if (TCbrd* last = LastOfKind(1)) static_cast<TCbrdReturn*>(last)->BreakKind = 0;
        }
        // Ending a DT or DD ends the item, so a later P is a plain paragraph again.
        if (code == tcDdEnd || code == tcDtEnd) itemType_ = 0;
        paraClosed_ = true;
        // After any other paragraph end, the text that follows is a plain P.
        row_.ParagraphType = 1;
    }

    void ListStart(int code) {
        CloseIfNeeded();
        // A DL raises the level too, but keeps the list type it had.
        ++row_.ListLevel;
        if (code == tcUl) row_.ListType = 12;
        if (code == tcOl) row_.ListType = 15;
        paraClosed_ = true;
    }

    void ListEnd() {
        if (!paraClosed_) Close(1);
        itemType_ = 0;
        if (row_.ListLevel > 0) --row_.ListLevel;
        // Leaving the outermost list leaves no paragraph type, so the text after it is not a list
        // item.
        if (row_.ListLevel == 0) row_.ParagraphType = 20;
        paraClosed_ = true;
    }

    void LineBreak(const TTag& tag) {
        OpenParagraph();
        // The return takes the open paragraph's saved state rather than row_, which may have
        // changed since the paragraph opened.
        TRowState* saved = rows_.Top();
        // A BR in text of no type makes that text a P, and the change is made in the saved state
        // so the closing return agrees.
        if (saved && saved->ParagraphType == 20) saved->ParagraphType = 1;
        auto ret = std::make_unique<TCbrdReturn>();
        FillReturn(*ret, saved ? *saved : row_);
        ret->BreakKind = BreakClearCode(tag);
        Put(std::move(ret));
    }

    void Rule(const TTag& tag) {
        OpenParagraph();
        auto hr = std::make_unique<TCbrdHr>();
        ReadAlign(tag, "ALIGN", kBlockAligns, hr->Align);
        tag.AttrLength("WIDTH", hr->Width);
        tag.AttrInt("SIZE", hr->Size);
        hr->NoShade = tag.HasAttr("NOSHADE");
        Put(std::move(hr));
    }

    template <class T>
    void FillImage(const TTag& tag, T& img) {
        ReadAlign(tag, "ALIGN", kImageAligns, img.Align);
        tag.AttrInt("WIDTH", img.Width);
        tag.AttrInt("HEIGHT", img.Height);
        img.Alt = tag.AttrText("ALT");
        tag.AttrInt("BORDER", img.Border);
        tag.AttrInt("HSPACE", img.HSpace);
        tag.AttrInt("VSPACE", img.VSpace);
        std::string usemap = tag.AttrText("USEMAP");
        if (!usemap.empty() && usemap.front() == '#') usemap.erase(0, 1);
        if (!usemap.empty()) img.MapLines = {usemap};
    }

    void Image(const TTag& tag) {
        std::string src = tag.AttrText("SRC");
        // An IMG without SRC adds nothing, not even an open paragraph.
        if (src.empty()) return;
        OpenParagraph();
        auto img = std::make_unique<TCbrdImg>();
        FillImage(tag, *img);
        img->Others = tag.OtherAttrs(kImgKnown);
        img->ItemId = Item(src, TItemKind::Image);
        // An image inside an A carries that link.
        img->Link = link_;
        refs_.GiveAlt(img->ItemId, img->Alt);
        records_.Add(std::move(img));
    }

    void EmbedInObject(const TTag& tag) {
        openObject_->Kind = 2;
        // The EMBED's other attributes go in front of those the OBJECT already had.
        openObject_->Others = tag.OtherAttrs("WIDTH,HEIGHT,SRC") + openObject_->Others;
        resized_ = true;
    }

    void Embed(const TTag& tag) {
        std::string src = tag.AttrText("SRC");
        if (src.empty()) return;
        OpenParagraph();
        auto embed = std::make_unique<TCbrdEmbed>();
        embed->Kind = 0;
        tag.AttrLength("WIDTH", embed->Width);
        tag.AttrLength("HEIGHT", embed->Height);
        embed->Others = tag.OtherAttrs("SRC,WIDTH,HEIGHT");
        embed->ItemId = Item(src, KindByExtension(src));
        records_.Add(std::move(embed));
    }

    // The Params value holds its entries before the closing \x03 byte; Param inserts each new
    // entry there.
    void ObjectStart(const TTag& tag) {
        OpenParagraph();
        auto made = std::make_unique<TCbrdEmbed>();
        made->Kind = 1;
        tag.AttrLength("WIDTH", made->Width);
        tag.AttrLength("HEIGHT", made->Height);
        made->Others = "\x01" + tag.OtherAttrs("WIDTH,HEIGHT,SRC");
        made->Params = "\x03";
        TCbrdEmbed* object = Put(std::move(made));
        // Without a /OBJECT later on, the content stays in the page.
        if (lastObjectEnd_ > index_) {
            openObject_ = object;
            skip_ = true;
        }
    }

    void AppletStart(const TTag& tag) {
        std::string code = tag.AttrText("CODE");
        // With CODEBASE the CODE is taken as written; without it, CODE is resolved against BASE
        // here, which is why Item is told not to resolve it.
        bool hasCodeBase = tag.HasAttr("CODEBASE");
        int32_t item = 0;
        // Without CODE the paragraph is not opened, but the APPLET record is still listed.
        if (!code.empty()) {
            OpenParagraph();
            item = Item(hasCodeBase ? code : tags_.ResolveBase(code), KindByExtension(code), false);
        }
        auto made = std::make_unique<TCbrdApplet>();
        TCbrdApplet* applet = made.get();
        applet->ItemId = item;
        tag.AttrLength("WIDTH", applet->Width);
        tag.AttrLength("HEIGHT", applet->Height);
        tag.AttrInt("HSPACE", applet->HSpace);
        tag.AttrInt("VSPACE", applet->VSpace);
        applet->Name = tag.AttrText("NAME");
        applet->Alt = tag.AttrText("ALT");
        applet->Others = tag.OtherAttrs("WIDTH,HEIGHT,CODE,VSPACE,HSPACE,NAME,ALT");
        applet->Params = "\x03";
        Put(std::move(made));
        // As for OBJECT, content is skipped only when a later /APPLET exists.
        if (lastAppletEnd_ > index_) {
            openApplet_ = applet;
            skip_ = true;
        }
    }

    std::string* OpenParams(TCbrd*& owner) {
        // An open OBJECT takes precedence when both an OBJECT and an APPLET are open.
        if (openObject_) {
            owner = openObject_;
            return &openObject_->Params;
        }
        if (openApplet_) {
            owner = openApplet_;
            return &openApplet_->Params;
        }
        return nullptr;
    }

    void AppendToOpenParams(const std::string& text) {
        TCbrd* owner = nullptr;
        if (std::string* params = OpenParams(owner)) {
            *params += text;
            resized_ = true;
        }
    }

    // PARAMs outside an open OBJECT or APPLET are ignored.
    void Param(const TTag& tag) {
        TCbrd* owner = nullptr;
        if (!OpenParams(owner)) return;
        std::string name = tag.AttrText("NAME");
        resized_ = true;
        // For an OBJECT, a PARAM named src (in any case) gives the object's file instead of a
        // parameter entry.
        if (openObject_ && SameAscii(name, "src")) {
            std::string value = tag.AttrText("VALUE");
            if (!value.empty()) openObject_->ItemId = Item(value, KindByExtension(value), false);
        } else {
            std::string* params = OpenParams(owner);
            // Entries are inserted before \x03 and joined by \x01. Starting from "\x03", name a
            // and value b give "a\x02b\x03", and then c and d give "a\x02b\x01c\x02d\x03".
            size_t end = params->find('\x03');
            if (end == std::string::npos) end = params->size();
            std::string entry = TrimSpaces(name) + '\x02' + TrimSpaces(tag.AttrText("VALUE"));
            if (end > 0) entry.insert(entry.begin(), '\x01');
            params->insert(end, entry);
        }
    }

    void MarqueeStart(const TTag& tag) {
        OpenParagraph();
        auto m = std::make_unique<TCbrdMarqueeBegin>();
        std::string align = tag.AttrText("ALIGN"), behavior = tag.AttrText("BEHAVIOR");
        std::string direction = tag.AttrText("DIRECTION");
        // Unknown or absent ALIGN, BEHAVIOR and DIRECTION values leave 0.
        if (SameAscii(align, "MIDDLE")) m->Align = 1;
        else if (SameAscii(align, "BOTTOM")) m->Align = 2;
        if (SameAscii(behavior, "slide")) m->Behavior = 1;
        else if (SameAscii(behavior, "alternate")) m->Behavior = 2;
        if (SameAscii(direction, "right")) m->Direction = 1;
        else if (SameAscii(direction, "up")) m->Direction = 2;
        else if (SameAscii(direction, "down")) m->Direction = 3;
        tag.AttrInt("SCROLLDELAY", m->ScrollDelay);
        tag.AttrInt("SCROLLAMOUNT", m->ScrollAmount);
        tag.AttrInt("LOOP", m->Loop);
        tag.AttrLength("WIDTH", m->Width);
        tag.AttrLength("HEIGHT", m->Height);
        // -1 when BGCOLOR is absent or cannot be read as a color.
        m->BgColor = ReadColor(tag.AttrText("BGCOLOR"), -1);
        m->Others = tag.OtherAttrs(kMarqueeKnown);
        Put(std::move(m));
    }

    // ---- tables ----

    void Table(const TTag& tag) {
        // The caption is listed before the TABLE record, so it stands just above the table.
        ReadCaption();
        // After the end of a P or heading a table stands on its own, not
        // inside a P (which a browser would close before it).
        if (!paraOpen_ && row_.ParagraphType == 1) row_.ParagraphType = 20;
        OpenParagraph();
        ++tables_;
        // The enclosing item is set aside, so a P inside a cell is not taken as a paragraph of
        // that DD or LI; TableEnd restores it.
        itemTypes_.push_back(itemType_);
        itemType_ = 0;
        auto table = std::make_unique<TCbrdTable>();
        tag.AttrLength("WIDTH", table->Width);
        // A bare BORDER means a border of 1, and a numeric value then overrides it.
        if (tag.HasAttr("BORDER")) table->Border = 1;
        tag.AttrInt("BORDER", table->Border);
        tag.AttrInt("CELLSPACING", table->CellSpacing);
        tag.AttrInt("CELLPADDING", table->CellPadding);
        ReadAlign(tag, "ALIGN", kTableAligns, table->Align);
        table->BgColor = ReadColor(tag.AttrText("BGCOLOR"), -1);
        table->Background = Item(tag.AttrText("BACKGROUND"), TItemKind::Image);
        table->Others = tag.OtherAttrs(kTableKnown);
        records_.Add(std::move(table));
        noCellOpen_ = true;
        paraClosed_ = true;
        newRowNext_ = true;
        // Until the first TD, text and tags between table tags are not listed.
        skip_ = true;
    }

    // A table's CAPTION has no place in the table model: its text and links
    // become a centred paragraph just before the table.
    //   <TABLE> <CAPTION>Table 1: <A HREF="x">sizes</A></CAPTION> <TR> ...
    void ReadCaption() {
        // Only blank text and comments may stand between TABLE and CAPTION, and the CAPTION must
        // be a bare "<CAPTION>" token with no attributes.
        int at = index_ + 1;
        while (at < tags_.Count() && IsBlankOrComment(*tags_.Items(at))) ++at;
        if (at >= tags_.Count() || !IsNamed(*tags_.Items(at), "<CAPTION>")) return;
        int end = at + 1;
        while (end < tags_.Count() && !IsNamed(*tags_.Items(end), "</CAPTION>")) {
            const int code = tags_.Items(end)->Code();
            // Table structure before the end: not a caption this can lift out.
            if (code == tcTable || code == tcTableEnd || code == tcTr || code == tcTd) return;
            ++end;
        }
        // A CAPTION without a closing /CAPTION is left for Handle, which ignores it.
        if (end >= tags_.Count()) return;
        CloseIfNeeded();
        const TRowState saved = row_;
        row_.Align = 4;
        row_.ExtraAttributes.clear();
        const int tableAt = index_;
        // The caption's tokens are handled with a centred paragraph state; index_ moves so the
        // handlers that read ahead see the right tokens.
        for (index_ = at + 1; index_ < end; ++index_) Handle(*tags_.Items(index_));
        index_ = tableAt;
        if (paraOpen_) Close(1);
        paraClosed_ = true;
        // The paragraph state before the caption comes back, and captionEnd_ makes ReadBody skip
        // the tokens already read.
        row_ = saved;
        captionEnd_ = end;
    }

    static bool IsBlankOrComment(const TTag& tag) {
        // A text token counts as blank when it holds only spaces, and an empty one does too.
        if (tag.Code() == tcText) return tag.Text().find_first_not_of(' ') == std::string::npos;
        return tag.IsRawBlock() && tag.Text().rfind("<!--", 0) == 0;
    }

    static bool IsNamed(const TTag& tag, std::string_view name) {
        // The whole token text must match, so a tag with attributes never matches.
        return tag.Code() == tcUnknown && SameAscii(tag.Text(), name);
    }

    void TableRow(const TTag& tag) {
        // A TR ends any cell still open: its raw DIVs first, then its paragraph with a kind 0
        // return.
        CloseCellDivs();
        if (!noCellOpen_) Close(0);
        // Each TR replaces the prototype as a whole, so attributes of an earlier row do not carry
        // over.
        rowPrototype_ = TRowPrototype();
        ReadAlign(tag, "ALIGN", kCellAligns, rowPrototype_->Align);
        ReadVAlign(tag, "VALIGN", rowPrototype_->VAlign);
        rowPrototype_->BgColor = ReadColor(tag.AttrText("BGCOLOR"), -1);
        noCellOpen_ = true;
        paraClosed_ = true;
        newRowNext_ = true;
        skip_ = true;
    }

    void CellEnd(bool rowEnd) {
        CloseCellDivs();
        if (!noCellOpen_) Close(0);
        noCellOpen_ = true;
        paraClosed_ = true;
        skip_ = true;
        // The alignment a cell's DIV or CENTER set does not leak out of the cell.
        row_.Align = 0;
        if (rowEnd) {
            // After /TR no row prototype applies, and the next cell starts a new row.
            rowPrototype_.reset();
            newRowNext_ = true;
        }
    }

    void Cell(const TTag& tag) {
        CloseCellDivs();
        if (!noCellOpen_) Close(0);
        // Marks where the cell began, so a /DIV or /CENTER inside it cannot close DIVs opened
        // outside it.
        divs_.push_back(TDiv::Cell);
        skip_ = false;
        noCellOpen_ = false;
        paraOpen_ = false;
        paraClosed_ = true;
        auto cell = std::make_unique<TCbrdCell>();
        // Alignment is chosen in order: section defaults, then the TR's non-zero values, then the
        // TD's own attributes.
        cell->Align = sectionAlign_;
        cell->VAlign = sectionVAlign_;
        if (rowPrototype_) {
            if (rowPrototype_->Align != 0) cell->Align = rowPrototype_->Align;
            if (rowPrototype_->VAlign != 0) cell->VAlign = rowPrototype_->VAlign;
            if (rowPrototype_->BgColor != -1) cell->BgColor = rowPrototype_->BgColor;
        }
        tag.AttrInt("COLSPAN", cell->ColSpan);
        tag.AttrInt("ROWSPAN", cell->RowSpan);
        tag.AttrLength("WIDTH", cell->Width);
        ReadAlign(tag, "ALIGN", kCellAligns, cell->Align);
        ReadVAlign(tag, "VALIGN", cell->VAlign);
        // The row's color is the fallback when the TD's BGCOLOR is absent or cannot be read.
        cell->BgColor = ReadColor(tag.AttrText("BGCOLOR"), cell->BgColor);
        cell->NoWrap = tag.HasAttr("NOWRAP");
        cell->Background = Item(tag.AttrText("BACKGROUND"), TItemKind::Image);
        cell->Others = tag.OtherAttrs(kCellKnown);
        cell->NewRow = newRowNext_;
        newRowNext_ = false;
        records_.Add(std::move(cell));
        // A cell starts as text of no type at list depth 0, whatever surrounds the table.
        row_.ParagraphType = 20;
        row_.ListLevel = 0;
        row_.Align = 0;
    }

    void TableEnd() {
        CloseCellDivs();
        // Nothing marks a pending row or cell at the table end, so the text after it goes on in
        // the enclosing paragraph. Since paraOpen_ is set, the next block start closes it with a
        // return.
        --tables_;
        if (!itemTypes_.empty()) {
            itemType_ = itemTypes_.back();
            itemTypes_.pop_back();
        }
        rowPrototype_.reset();
        paraOpen_ = true;
        paraClosed_ = false;
        noCellOpen_ = false;
        newRowNext_ = false;
        skip_ = false;
    }

    // ---- links, styles, ruby ----

    // An ID names a place like NAME does: an A with only an ID is a mark
    // too (and a link as well when it has an HREF).
    void Anchor(const TTag& tag) {
        // A /A comes here too. It has no attributes, so link_ ends up empty and the following text
        // is unlinked.
        link_.Clear();
        link_.Url = tag.AttrText("HREF");
        link_.Target = tag.AttrText("TARGET");
        link_.LinkAccessKey = tag.AttrText("ACCESSKEY");
        const std::string id = tag.AttrText("ID");
        const std::string name = tag.AttrText("NAME");
        // ID is left in the kept attributes only when it is empty, because a non-empty one becomes
        // a mark.
        link_.LinkExtra = tag.OtherAttrs(id.empty() ? "HREF,TARGET,ACCESSKEY,NAME" : "HREF,TARGET,ACCESSKEY,NAME,ID");
        // Only an A without NAME has its HREF resolved against BASE and gets BASE's target when it
        // has no TARGET of its own.
        if (!tag.HasAttr("NAME")) {
            link_.Url = tags_.ResolveBase(link_.Url);
            if (link_.Target.empty()) link_.Target = tags_.BaseTarget;
        } else {
            OpenParagraph();
            auto mark = std::make_unique<TCbrdMark>();
            mark->Name = name;
            Put(std::move(mark));
        }
        // An ID equal to NAME would only give the same mark twice; another ID is queued and listed
        // at once through OpenParagraph.
        if (!id.empty() && id != name) {
            pendingIds_.push_back(id);
            OpenParagraph();
        }
    }

    void CharacterStyle(const TTag& tag) {
        struct TStyleBit {
            int on, off;
            uint8_t bit;
        };
        // Each entry pairs a style's start and end tokens with its bit in style_.Style; a start
        // sets the bit and an end clears it.
        static constexpr TStyleBit kBits[] = {{tcB, tcBEnd, 0x01}, {tcI, tcIEnd, 0x02},         {tcU, tcUEnd, 0x04},
                                              {tcS, tcSEnd, 0x08}, {tcTt, tcTtEnd, 0x10},       {tcBlink, tcBlinkEnd, 0x20},
                                              {tcSup, tcSupEnd, 0x40}, {tcSub, tcSubEnd, 0x80}};
        int code = tag.Code();
        for (const TStyleBit& b : kBits) {
            if (code == b.on) {
                style_.Style |= b.bit;
                // SUP and SUB exclude each other: setting one clears the other's bit.
                if (code == tcSup) style_.Style &= static_cast<uint8_t>(~0x80);
                if (code == tcSub) style_.Style &= static_cast<uint8_t>(~0x40);
                return;
            }
            if (code == b.off) {
                style_.Style &= static_cast<uint8_t>(~b.bit);
                return;
            }
        }
        switch (code) {
            case tcFont: {
                std::string size = tag.AttrText("SIZE");
                // FontSizeCode turns the SIZE text into a size code, so relative sizes are read
                // there.
                if (!size.empty()) style_.Size = FontSizeCode(size);
                // A FONT without COLOR keeps the current color, while one whose COLOR cannot be
                // read gives -1.
                if (tag.HasAttr("COLOR")) style_.Color = ReadColor(tag.AttrText("COLOR"), -1);
                if (tag.HasAttr("FACE")) style_.Face = tag.AttrText("FACE");
                break;
            }
            // /FONT returns size, color and face to none at once, whatever FONT tags enclose it.
            case tcFontEnd:
                style_.Size = 0;
                style_.Color = -1;
                style_.Face.clear();
                break;
            case tcNobr: style_.NoBr = 1; break;
            case tcNobrEnd: style_.NoBr = 0; break;
            default: break;
        }
    }

    // RT and RP act only inside a RUBY; their text runs to the tag that ends
    // it, never past the end of the ruby or the body.
    void Ruby(const TTag& tag) {
        switch (tag.Code()) {
            case tcRuby:
                // Every character listed from here until /RUBY gets the ruby text.
                rubyStart_ = records_.Count();
                rubyText_.clear();
                rubyOpen_.clear();
                rubyClose_.clear();
                break;
            case tcRt:
                if (rubyStart_ >= 0) rubyText_ += CollectRuby(tcRt);
                break;
            case tcRp:
                if (rubyStart_ >= 0) {
                    // RP text before any RT is the opening text and RP text after it the closing
                    // one. With <RUBY>base<RP>(</RP><RT>reading</RT><RP>)</RP></RUBY> the opening
                    // text is "(", the ruby text is "reading" and the closing text is ")".
                    std::string text = CollectRuby(tcRp);
                    (rubyText_.empty() ? rubyOpen_ : rubyClose_) += text;
                }
                break;
            case tcRubyEnd: RubyEnd(); break;
            default: break;
        }
    }

    // The tokens read here are consumed by moving index_, so ReadBody does not list them as page
    // text. Text tokens are decoded, and any other token is kept as its markup.
    std::string CollectRuby(int opener) {
        std::string text;
        while (index_ + 1 < tags_.Count()) {
            const TTag& next = *tags_.Items(index_ + 1);
            int code = next.Code();
            bool stops = code == tcRubyEnd || code == tcBodyEnd || code == tcRuby ||
                         (opener == tcRt ? (code == tcRtEnd || code == tcRp) : (code == tcRt || code == tcRpEnd));
            if (stops) break;
            text += code == tcText ? next.DecodedText() : next.RebuildText();
            ++index_;
        }
        return text;
    }

    void RubyEnd() {
        // A /RUBY with no RUBY open is ignored.
        if (rubyStart_ < 0) return;
        std::string ruby = JoinRuby(rubyText_, rubyOpen_, rubyClose_);
        const TCbrdChar* previous = nullptr;
        for (int i = rubyStart_; i < records_.Count(); ++i) {
            TCbrd* record = records_.Items(i);
            // Kind 0 is a character record; marks, tags and returns within the ruby are left as
            // they are.
            if (record->GetKind() != 0) continue;
            auto* ch = static_cast<TCbrdChar*>(record);
            ch->SetRuby(ruby);
            // Each character after the first shares the strings of the one before, so the whole
            // base holds one strings value.
            if (previous) ch->ShareStringsWith(*previous);
            previous = ch;
        }
        resized_ = true;
        // Marks the list for recounting, since the characters' strings grew after they were
        // listed.
        rubyStart_ = -1;
    }

    // ---- divisions and forms ----

    // Every DIV is remembered, so that each /DIV ends the one it belongs to:
    // a DIV kept as raw HTML gets its /DIV kept too, however they nest. Raw
    // DIVs left open are closed where a browser would close them (the end
    // of their cell, of a CENTER, of the body): the alignment DIVs the page
    // writer puts around them would otherwise end them instead.
    void Division(const TTag& tag) {
        // A DIV with any attribute besides ALIGN is kept as raw HTML and does not change
        // alignment.
        if (tag.Code() == tcDiv && !tag.OtherAttrs("ALIGN").empty()) {
            divs_.push_back(TDiv::Raw);
            AddRawTag(tag.RebuildText());
            return;
        }
        // CENTER and DIV ALIGN end the current paragraph and set the alignment of what follows.
        divs_.push_back(tag.Code() == tcCenter ? TDiv::Center : TDiv::Align);
        if (tag.Code() == tcCenter) KeepId(tag);
        CloseIfNeeded();
        if (tag.Code() == tcCenter) row_.Align = 4;
        else ReadAlign(tag, "ALIGN", kBlockAligns, row_.Align);
        paraClosed_ = true;
    }

    void DivisionEnd(const TTag& tag) {
        // A /DIV ends the innermost DIV or CENTER of the current cell; at a cell's start it pops
        // nothing, but still ends the paragraph.
        if (tag.Code() == tcDivEnd && !divs_.empty() && divs_.back() != TDiv::Cell) {
            const TDiv div = divs_.back();
            divs_.pop_back();
            if (div == TDiv::Raw) {
                AddRawTag(tag.RebuildText());
                return;
            }
        } else if (tag.Code() == tcCenterEnd) {
            // A /CENTER also closes the raw DIVs opened inside it.
            CloseRawDivs(TDiv::Center);
        }
        if (!paraClosed_) Close(1);
        // The alignment goes back to none, not to that of an enclosing DIV.
        row_.Align = 0;
        paraClosed_ = true;
    }

    // Closes the raw DIVs open above the last `upTo` entry and takes that
    // entry too; nothing when there is none.
    void CloseRawDivs(TDiv upTo) {
        // Without such an entry the stack is left whole, so a stray /CENTER does not close raw
        // DIVs opened outside any CENTER.
        if (std::find(divs_.begin(), divs_.end(), upTo) == divs_.end()) return;
        while (!divs_.empty()) {
            const TDiv div = divs_.back();
            divs_.pop_back();
            if (div == upTo) return;
            if (div == TDiv::Raw) AddRawTag("</DIV>");
        }
    }

    // Before a cell ends: its raw DIVs end with it.
    void CloseCellDivs() {
        // Between cells there is no cell entry of this cell to close up to.
        if (!noCellOpen_) CloseRawDivs(TDiv::Cell);
    }

    void FormStart(const TTag& tag) {
        OpenParagraph();
        auto form = std::make_unique<TCbrdInputBegin>();
        std::string action = tags_.ResolveBase(tag.AttrText("ACTION"));
        // An ACTION naming a project item is stored as that item; otherwise the resolved text is
        // stored and the item id is 0.
        form->ItemId = refs_.FindByProjectPath(action);
        if (form->ItemId <= 0) {
            form->ItemId = 0;
            form->Action = action;
        }
        std::string method = tag.AttrText("METHOD");
        // POST gives 2, GET gives 1, and any other METHOD, absent included, gives 0.
        form->Method = SameAscii(method, "POST") ? 2 : SameAscii(method, "GET") ? 1 : 0;
        form->Name = tag.AttrText("NAME");
        form->Target = tag.AttrText("TARGET");
        form->EncType = tag.AttrText("ENCTYPE");
        form->Others = tag.OtherAttrs("ACTION,METHOD,ENCTYPE,TARGET,NAME");
        records_.Add(std::move(form));
    }

    void Input(const TTag& tag) {
        OpenParagraph();
        std::string type = tag.AttrText("TYPE");
        // Each code InputTypeCode gives builds its own record kind, and any code not listed builds
        // a text field.
        switch (InputTypeCode(tag)) {
            case 14: {
                auto check = std::make_unique<TCbrdInputCheck>();
                check->Name = tag.AttrText("NAME");
                check->Value = tag.AttrText("VALUE");
                // HasBareAttr is used for CHECKED, which is normally written with no value.
                check->Checked = tag.HasBareAttr("CHECKED");
                check->Radio = SameAscii(type, "radio");
                check->AccessKey = tag.AttrText("ACCESSKEY");
                check->Others = tag.OtherAttrs("TYPE,NAME,VALUE,CHECKED,ACCESSKEY");
                Put(std::move(check));
                break;
            }
            case 16: {
                auto button = std::make_unique<TCbrdInputButton>();
                button->Name = tag.AttrText("NAME");
                button->Value = tag.AttrText("VALUE");
                // submit gives 0, reset gives 1, and any other TYPE on this path gives 2.
                button->ButtonKind = SameAscii(type, "submit") ? 0 : SameAscii(type, "reset") ? 1 : 2;
                button->AccessKey = tag.AttrText("ACCESSKEY");
                button->Others = tag.OtherAttrs("TYPE,NAME,VALUE,ACCESSKEY");
                Put(std::move(button));
                break;
            }
            case 17: {
                auto hidden = std::make_unique<TCbrdInputHide>();
                hidden->Name = tag.AttrText("NAME");
                hidden->Value = tag.AttrText("VALUE");
                hidden->Others = tag.OtherAttrs("TYPE,NAME,VALUE");
                Put(std::move(hidden));
                break;
            }
            case 18: {
                std::string src = tag.AttrText("SRC");
                // An image input without SRC is kept as raw HTML.
                if (src.empty()) {
                    AddRawTag(tag.RebuildText());
                    break;
                }
                auto button = std::make_unique<TCbrdInputImg>();
                ReadAlign(tag, "ALIGN", kImageAligns, button->Align);
                button->Name = tag.AttrText("NAME");
                button->Others = tag.OtherAttrs("SRC,ALIGN,NAME,TYPE");
                std::string usemap = tag.AttrText("USEMAP");
                if (!usemap.empty() && usemap.front() == '#') usemap.erase(0, 1);
                if (!usemap.empty()) button->MapLines = {usemap};
                button->ItemId = Item(src, TItemKind::Image);
                records_.Add(std::move(button));
                break;
            }
            case 19: {
                auto file = std::make_unique<TCbrdInputFile>();
                file->Name = tag.AttrText("NAME");
                file->Others = tag.OtherAttrs("TYPE,NAME,VALUE");
                Put(std::move(file));
                break;
            }
            default: {
                auto text = std::make_unique<TCbrdInputText>();
                text->Name = tag.AttrText("NAME");
                tag.AttrInt("SIZE", text->Size);
                tag.AttrInt("MAXLENGTH", text->MaxLength);
                text->Value = tag.AttrText("VALUE");
                text->Password = SameAscii(type, "password");
                text->AccessKey = tag.AttrText("ACCESSKEY");
                text->Others = tag.OtherAttrs("TYPE,NAME,SIZE,MAXLENGTH,VALUE,ACCESSKEY");
                Put(std::move(text));
                break;
            }
        }
    }

    void TextArea(const TTag& tag) {
        OpenParagraph();
        auto area = std::make_unique<TCbrdInputTexts>();
        area->Name = tag.AttrText("NAME");
        tag.AttrInt("COLS", area->Cols);
        tag.AttrInt("ROWS", area->Rows);
        area->Others = tag.OtherAttrs("NAME,COLS,ROWS,VALUE");
        area->Value = tag.AttrText("VALUE");
        // Every token up to /TEXTAREA is consumed and joined with CRLF after the VALUE attribute.
        // With no VALUE and the tokens "a" and "b", the value is "a\r\nb". Without /TEXTAREA the
        // rest of the page is taken.
        bool first = area->Value.empty();
        while (index_ + 1 < tags_.Count()) {
            const TTag& next = *tags_.Items(++index_);
            if (next.Code() == tcTextareaEnd) break;
            if (!first) area->Value += "\r\n";
            area->Value += next.DecodedText();
            first = false;
        }
        records_.Add(std::move(area));
    }

    void Select(const TTag& tag) {
        OpenParagraph();
        auto select = std::make_unique<TCbrdInputSelect>();
        select->Name = tag.AttrText("NAME");
        tag.AttrInt("SIZE", select->Size);
        select->Multiple = tag.HasBareAttr("MULTIPLE");
        select->Others = tag.OtherAttrs("NAME,SIZE,MULTIPLE");
        // Tokens up to /SELECT are consumed; only OPTION tokens make entries, and the rest are
        // dropped.
        while (index_ + 1 < tags_.Count()) {
            const TTag& next = *tags_.Items(++index_);
            if (next.Code() == tcSelectEnd) break;
            if (next.Code() != tcOption) continue;
            std::string label;
            // An OPTION's label is the text token right after it; when there is none, the label is
            // empty.
            if (const TTag* after = tags_.Items(index_ + 1); after && after->Code() == tcText) {
                label = after->DecodedText();
                ++index_;
            }
            // Options are joined by \x01, each as label \x02 value \x02 and then "1" or "0" for
            // SELECTED.
            if (!select->Options.empty()) select->Options += '\x01';
            select->Options += label + '\x02' + next.AttrText("VALUE") + '\x02' +
                               (next.HasBareAttr("SELECTED") ? "1" : "0");
        }
        records_.Add(std::move(select));
    }

    // ---- maps ----

    void MapStart(const TTag& tag) {
        // A MAP without NAME is ignored, and so are the AREAs that follow it.
        if (!tag.HasAttr("NAME")) return;
        std::string name = tag.AttrText("NAME");
        // A map met while skipping has no place in the list (-1); if no image uses it, it is
        // appended at the end.
        TMapData* map = maps_.Add(name, skip_ ? -1 : records_.Count());
        // The map's tags are kept as text, so an unused map can be written back as raw HTML.
        map->RawText = tag.RebuildText() + "\r\n";
        maps_.Current = name;
    }

    TMapData* CurrentMap() const { return maps_.Current.empty() ? nullptr : maps_.Find(maps_.Current); }

    void MapArea(const TTag& tag) {
        TMapData* map = CurrentMap();
        // An AREA outside a named MAP adds nothing.
        if (!map) return;
        map->AddArea(tag);
        map->RawText += tag.RebuildText() + "\r\n";
    }

    void MapEnd(const TTag& tag) {
        if (TMapData* map = CurrentMap()) map->RawText += tag.RebuildText();
        // After /MAP, AREAs no longer belong to any map.
        maps_.Current.clear();
    }

    // ---- finishing ----

    void Finish() {
        // The frame tree is stored only when a caller asked for it and a usable FRAMESET was read.
        if (options_.frameStream && frameRoot_) *options_.frameStream = frameRoot_->SaveToBytes();
        // Relist adds every record again, so the running size is right afterward and needs no
        // separate recount.
        if (!maps_.Maps.empty()) Relist();
        else if (resized_) records_.RecountSize();
        // The head replaces the first slot only now, once its strings are complete. A fragment's
        // head is dropped with the builder.
        if (options_.wholePage) records_.Replace(0, std::move(head_));
    }

    // Maps attached to images and unused maps kept as raw HTML: the list is
    // made again in one pass, so that its running size holds and no
    // insertion in the middle costs a pass of its own.
    void Relist() {
        std::vector<std::unique_ptr<TCbrd>> all;
        // Records are taken from the end, which moves nothing, then reversed back into page order.
        all.reserve(static_cast<size_t>(records_.Count()));
        while (records_.Count() > 0) all.push_back(records_.Extract(records_.Count() - 1));
        records_.Clear();
        std::reverse(all.begin(), all.end());
        AttachMaps(all);

        // Unused maps go back where they stood: from the last map to the
        // first, each inserted at its index or appended.
        std::vector<std::pair<size_t, std::unique_ptr<TCbrd>>> placed;
        std::vector<std::unique_ptr<TCbrd>> appended;
        for (size_t m = maps_.Maps.size(); m-- > 0;) {
            TMapData& map = *maps_.Maps[m];
            if (map.Used) continue;
            auto tag = std::make_unique<TCbrdTag>();
            tag->Text = map.RawText;
            // A map's index was the record count when it was read, so an index equal to the size
            // goes after the last record.
            if (map.RecordIndex >= 0 && static_cast<size_t>(map.RecordIndex) <= all.size()) {
                placed.emplace_back(static_cast<size_t>(map.RecordIndex), std::move(tag));
            } else {
                appended.push_back(std::move(tag));
            }
        }
        // Inserting later ones first puts earlier ones of the same index in front.
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Walks every position up to and including the size, listing the maps placed at a position
        // before the record there. For maps A then B both read at index 5, B is collected first,
        // and the run is listed backward, giving A, B and then record 5.
        size_t next = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            for (; next < placed.size() && placed[next].first == i; ++next) {
                // Same index: the one processed last (the earlier map) comes first.
                size_t runEnd = next;
                while (runEnd < placed.size() && placed[runEnd].first == i) ++runEnd;
                for (size_t k = runEnd; k-- > next;) records_.Add(std::move(placed[k].second));
                next = runEnd;
                break;
            }
            if (i < all.size()) records_.Add(std::move(all[i]));
        }
        // Maps with no place go after all records.
        for (auto& tag : appended) records_.Add(std::move(tag));
    }

    void AttachMaps(std::vector<std::unique_ptr<TCbrd>>& all) {
        for (auto& record : all) {
            // Kinds 2 and 18 are the records that carry a map name in MapLines, put there by
            // FillImage and Input.
            if (record->GetKind() != 2 && record->GetKind() != 18) continue;
            auto* img = static_cast<TCbrdImg*>(record.get());
            if (img->MapLines.empty()) continue;
            TMapData* map = maps_.Find(img->MapLines.front());
            if (map) {
                // The map name becomes the map's lines, and the map counts as used, so Relist does
                // not write it back as raw HTML.
                img->MapLines = map->Lines;
                map->Used = true;
            } else {
                // A name that matches no map leaves no map lines.
                img->MapLines.clear();
            }
        }
    }

    TTagList& tags_;
    TCbrdList& records_;
    const TBuildOptions& options_;
    // Looks up and takes in the files the page refers to, for the owner item.
    TReferenceImporter refs_;
    int32_t ownerId_ = 0;

    std::unique_ptr<TCbrdHead> head_;  // a fragment's is thrown away
    // The character style FONT and the style tags set for the characters added next.
    TCharStyle style_;
    // The link of the A being read; it is empty outside any A.
    TLinkStyle link_;
    std::vector<uint16_t> codes_;  // codes of the text being added
    // Lead-byte flags for the code page in leadCodePage_.
    bool leadBytes_[256] = {};
    int leadCodePage_ = -1;
    TCbrdChar stringsHolder_;  // face and link of the characters being added
    // The paragraph state the next block or return starts from.
    TRowState row_;
    // The states saved when paragraphs opened, popped by Close.
    TRowList rows_;
    // A paragraph's state is saved and its closing return is not yet written.
    bool paraOpen_ = false;
    // The last block already ended with a return, so a kind 0 Close rewrites that return instead
    // of adding one.
    bool paraClosed_ = false;
    // True between table tags, outside any TD.
    bool noCellOpen_ = true;
    // The next TD starts a new row.
    bool newRowNext_ = true;
    // While true, text and most tags are not listed (between table tags, inside an OBJECT or
    // APPLET).
    bool skip_ = false;
    // Cell defaults that a THEAD or TBODY may set, used by every later cell.
    uint8_t sectionAlign_ = 1;
    uint8_t sectionVAlign_ = 4;
    // The attributes of the current TR; it is empty after /TR or the table's end.
    std::optional<TRowPrototype> rowPrototype_;
    std::vector<TDiv> divs_;       // open DIVs and CENTERs, and where cells began
    uint8_t itemType_ = 0;         // type of the DD or LI content is in; 0 none
    std::vector<uint8_t> itemTypes_;  // those of the cells' enclosing tables
    // ParagraphInItem compares this with the record count to tell whether the paragraph holds
    // anything yet.
    int32_t paraStart_ = 0;        // record count when the paragraph opened
    std::vector<std::string> pendingIds_;  // ids of tags that keep no attributes
    // -1 until a caption has been read ahead.
    int captionEnd_ = -1;          // last token of a caption read ahead
    // ReadBody ignores table structure while this is 0.
    int tables_ = 0;               // tables open
    // Points at a record the list owns; it is set only while a later /OBJECT exists.
    TCbrdEmbed* openObject_ = nullptr;
    TCbrdApplet* openApplet_ = nullptr;
    // Index of the last /OBJECT, or -1 when there is none; set once by FindClosers.
    int lastObjectEnd_ = -1;
    int lastAppletEnd_ = -1;
    // -1 when no RUBY is open.
    int rubyStart_ = -1;
    std::string rubyText_, rubyOpen_, rubyClose_;
    TMapList maps_;
    std::unique_ptr<TFrame> frameRoot_;
    // The frame the next FRAME or FRAMESET fills.
    TFrame* currentFrame_ = nullptr;
    // One flag per FRAMESET not yet closed: whether it was applied.
    std::vector<bool> framesetApplied_;
    // The token being handled; handlers that read ahead move it forward.
    int index_ = 0;
    bool resized_ = false;  // a listed record's strings grew
};

}  // namespace

// Clears `records` first. As a side effect the tag list gets the page's BASE and code page, and
// frame data goes to the options' stream when one is given.
void BuildRecords(TTagList& tags, project::TItemFactory* factory, project::TItem* owner, TCbrdList& records,
                  const TBuildOptions& options, TImportScope& scope) {
    TRecordBuilder(tags, factory, owner, records, options, scope).Build();
}

}  // namespace html
