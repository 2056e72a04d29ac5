// Loading and storing the page: the record stream of the page item, the
// head record, and records inserted at the caret.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/convert.h"
#include "common/format.h"
#include "document/glyph_records.h"
#include "document/links.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"
#include "view/page_items.h"

namespace view {

using commands::TCbrd;
using commands::TCbrdList;
using document::TChar;
using document::TColumn;
using document::TGlyph;
using document::TRow;

namespace {

enum TRecordKind : uint8_t {
    rkReturn = 1, rkImg = 2, rkMark = 4, rkTable = 7, rkCell = 8, rkHead = 9, rkInputImg = 18,
};

// "%s\r\n\r\nﾃﾞｰﾀが壊れています\r\n正常な部分だけ読み込みます"
constexpr const char* kDamagedPage = "%s\r\n\r\nﾃﾞｰﾀが壊れています\r\n正常な部分だけ読み込みます";

std::string WithoutTrailingLineEnds(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// Code page of a charset name; the Japanese charsets keep the page in
// CP932, an unknown name gets the built-in Shift_JIS entry.
int CodePageOf(const std::string& charset) {
    std::string lower;
    for (char c : charset) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    static const char* const western[] = {"iso-8859-1", "windows-1252", "us-ascii", "latin1"};
    for (const char* w : western)
        if (lower == w) return 1252;
    return 932;
}

// Rows in the order they were first touched; an inactive list keeps none
// (a control that stays frozen neither measures nor lays them out).
class TTouchedRows {
public:
    explicit TTouchedRows(bool active) : active_(active) {}
    void Add(TRow* row) {
        // Records mostly touch the row the one before them touched.
        if (!active_ || row == nullptr || row == last_) return;
        last_ = row;
        if (seen_.insert(row).second) rows_.push_back(row);
    }
    const std::vector<TRow*>& Rows() const { return rows_; }

private:
    std::vector<TRow*> rows_;
    std::unordered_set<TRow*> seen_;
    TRow* last_ = nullptr;
    bool active_;
};

// Marks the control as reading a whole page for as long as it lives.
class TReadingPage {
public:
    TReadingPage(document::TGlyphControl& control, bool whole) : control_(control) { control_.ReadingPage = whole; }
    ~TReadingPage() { End(); }
    void End() { control_.ReadingPage = false; }
    TReadingPage(const TReadingPage&) = delete;
    TReadingPage& operator=(const TReadingPage&) = delete;

private:
    document::TGlyphControl& control_;
};

// Characters read from the list's compact entries, gathered until a record
// of another kind comes and then put into their row in one insertion. A
// character whose entry shares the decoration of the one before it shares
// that character's pooled records: no lookup, no copied strings, no item
// check; the pools end up as reading each record would leave them.
class TCharRun {
public:
    void Add(document::TGlyphControl& control, uint16_t code, const commands::TCharAttrs& attrs) {
        std::unique_ptr<TChar> ch = last_ != nullptr && &attrs == lastAttrs_
                                        ? std::make_unique<TChar>(*last_, code)
                                        : std::make_unique<TChar>(control, code, attrs);
        last_ = ch.get();
        lastAttrs_ = &attrs;
        run_.push_back(std::move(ch));
    }
    // Puts the run into `row` before `ip`.
    void InsertBefore(TRow& row, const TGlyph& ip, TTouchedRows& touched) {
        if (run_.empty()) return;
        row.InsertChars(row.IndexOf(&ip), run_);
        touched.Add(&row);
    }
    // What comes next may free glyphs; the last character is not kept.
    void ForgetLast() { last_ = nullptr; }

private:
    std::vector<std::unique_ptr<TChar>> run_;
    const TChar* last_ = nullptr;
    const commands::TCharAttrs* lastAttrs_ = nullptr;
};

project::TItemPage* PageOf(project::TItemFactory* factory, int32_t id) {
    if (factory == nullptr) return nullptr;
    return dynamic_cast<project::TItemPage*>(factory->ItemById(id));
}

}  // namespace

void THtmlControl::LoadPage(int32_t itemId, bool resolveAddresses) {
    PageItem = itemId;
    project::TItemPage* page = PageOf(Factory, itemId);
    if (page == nullptr) return;
    pageItems_ = std::make_unique<TPageItems>(*Factory, itemId);
    SetItems(pageItems_.get());
    TCbrdList list(itemId);
    if (!list.LoadFromStream(page->body)) {
        const std::string name = common::SjisToUtf8(page->Name());
        platform::Services().questions->Warn(common::Format(kDamagedPage, {name}));
    }
    ForgetRows();
    Body->Clear();
    Current = Body->RowAt(0)->FinalReturn();
    InsertRecords(list, true);
    if (resolveAddresses) {
        const std::string pageUrl = page->GetUrl();
        document::ResolvePoolLinks(Links(), pageUrl, [&](const std::string& url) { return Factory->FindByUrl(url); });
    }
    ReportSize();
    TGlyph* first = Body->RowAt(0)->FirstChild();
    Select(first, false);
    SetCurrent(first);
    InvalidateAll();
    PageChanged = false;
}

bool THtmlControl::LoadFromStream(const std::string& stream) {
    TCbrdList list(PageItem);
    const bool whole = list.LoadFromStream(stream);
    ForgetRows();
    Body->Clear();
    Current = Body->RowAt(0)->FinalReturn();
    InsertRecords(list, true);
    TGlyph* first = Body->RowAt(0)->FirstChild();
    Select(first, false);
    SetCurrent(first);
    InvalidateAll();
    PageChanged = false;
    return whole;
}

void THtmlControl::SaveToRecords(TCbrdList& list) const {
    auto head = std::make_unique<commands::TCbrdHead>(&list);
    head->BaseFontSize = Settings.BaseFontSize;
    head->Text = Settings.TextColor;
    head->Link = Settings.LinkColor;
    head->VLink = Head.VLinkColor;
    head->ALink = Head.ALinkColor;
    head->BgColor = Settings.BgColor;
    head->Background = Head.BackgroundItem;
    head->BgSound = Head.SoundItem;
    head->BgSoundLoop = Head.SoundLoop;
    head->Title = Head.Title;
    head->HeadExtras = Head.HeadExtra;
    head->BodyAttrs = Head.BodyExtra;
    head->Charset = Head.Charset;
    head->LeftMargin = Body->MarginX();
    head->TopMargin = Body->MarginY();
    head->TargetMode = static_cast<uint8_t>(Settings.TargetMode);
    list.Add(std::move(head));
    document::ColumnToRecords(*Body, list);
}

std::string THtmlControl::SaveToStream() const {
    TCbrdList list(PageItem);
    SaveToRecords(list);
    return list.SaveToStream();
}

void THtmlControl::SavePage() {
    project::TItemPage* page = PageOf(Factory, PageItem);
    if (page == nullptr) return;
    page->body = SaveToStream();
}

void THtmlControl::ClosePage() {
    // A frame panel skips anchors while loading: writing it back would lose them.
    if (PageChanged && !FrameContent) SavePage();
    PageChanged = false;
}

void THtmlControl::SetCharset(const std::string& charset) {
    Current = Body->RowAt(0)->FirstChild();
    Head.Charset = charset;
    Settings.CodePage = CodePageOf(charset);
    if (Body->RepairDoubleByte() && Commands != nullptr && CommandLayer().clear) CommandLayer().clear(*Commands);
    if (!Flags.Frozen) PlaceCaret();
}

void THtmlControl::CollectItems(std::vector<int32_t>& list) const {
    if (Head.BackgroundItem > 0) list.push_back(Head.BackgroundItem);
    if (Head.SoundItem > 0) list.push_back(Head.SoundItem);
    Body->CollectItems(list);
}

void THtmlControl::InsertRecords(TCbrdList& list, bool loading) {
    const bool wasFrozen = Flags.Frozen;
    Flags.Frozen = true;
    Loading = loading;
    // A whole page goes into an emptied body; what was kept of the rows
    // while it was read is dropped at the end.
    TReadingPage reading(*this, loading);
    TGlyph* ip = Current != nullptr ? Current : Body->RowAt(0)->FirstChild();
    TTouchedRows touched(!wasFrozen);
    std::vector<TGlyph*> tables;
    const int total = std::max(1, list.Count());
    int read = 0;
    // The row of the insertion point and its index, found again only when
    // the insertion point leaves the row (searching a long page for every
    // record would make loading quadratic).
    TRow* row = nullptr;
    TColumn* column = nullptr;
    int rowIndex = -1;
    TCharRun chars;
    while (list.Cursor < list.Count()) {
        if (loading && ++read % 100 == 0) host_->ShowStatus(std::to_string(read * 100 / total) + "%");
        if (ip->Parent() != row) {
            row = ip->EnclosingRow();
            column = row != nullptr ? dynamic_cast<TColumn*>(row->Parent()) : nullptr;
            if (row == nullptr || column == nullptr) break;
            rowIndex = column->IndexOf(row);
        }
        uint16_t code = 0;
        if (const commands::TCharAttrs* attrs = list.CharAt(list.Cursor, code)) {
            chars.Add(*this, code, *attrs);
            list.Skip();
            continue;
        }
        chars.InsertBefore(*row, *ip, touched);
        TCbrd* record = list.Next();
        if (record == nullptr) break;
        // Returns only move glyphs between rows; anything else might free one.
        if (record->GetKind() != rkReturn) chars.ForgetLast();
        switch (record->GetKind()) {
            case rkReturn: {
                const int kind = static_cast<commands::TCbrdReturn*>(record)->BreakKind;
                if (kind >= document::bkEndOfParagraph && kind <= document::bkClearAll) {
                    TRow* fresh = column->SplitRow(rowIndex, row->IndexOf(ip), kind);
                    list.Back();
                    row->FinalReturn()->FromClipboard(list);
                    touched.Add(row);
                    touched.Add(fresh);
                    row = fresh;
                    ++rowIndex;
                } else if (ip->IsReturn() && ip->BreakKind() == document::bkEndOfColumn) {
                    list.Back();
                    ip->FromClipboard(list);
                    touched.Add(row);
                    if (TGlyph* table = ip->EnclosingTable()) {
                        if (TGlyph* after = table->NextSibling()) ip = after;
                    }
                }
                continue;
            }
            case rkHead: {
                // Records pasted at the caret keep the caret where the paste goes.
                TGlyph* caret = Current;
                ApplyHead(static_cast<const commands::TCbrdHead&>(*record));
                if (!loading) Current = caret;
                continue;
            }
            case rkTable: {
                auto table = document::CreateGlyphFor(*record, *this);
                tables.push_back(table.get());
                row->Insert(row->IndexOf(ip), std::move(table));
                list.Back();
                tables.back()->FromClipboard(list);
                touched.Add(row);
                continue;
            }
            case rkCell:
                list.Back();
                if (TGlyph* first = document::PlaceCellRecord(*ip, list)) ip = first;
                continue;
            case rkImg:
            case rkInputImg:
                if (!Items().ItemExists(static_cast<const commands::TCbrdImg*>(record)->ItemId)) continue;
                break;
            case rkMark:
                if (FrameContent) continue;
                break;
            default: break;
        }
        auto glyph = document::CreateGlyphFor(*record, *this);
        if (glyph == nullptr) continue;
        TGlyph* placed = glyph.get();
        row->Insert(row->IndexOf(ip), std::move(glyph));
        list.Back();
        placed->FromClipboard(list);
        touched.Add(row);
    }
    if (row != nullptr) chars.InsertBefore(*row, *ip, touched);
    if (loading) {
        reading.End();
        ForgetRows();
    }
    Flags.Frozen = wasFrozen;
    Loading = false;
    if (Flags.Frozen) return;
    for (TRow* row : touched.Rows()) row->MeasureChars();
    LayOutNewTables(tables);
    if (loading) {
        Body->SetNeedsLayout(true);
        Body->DirtyTop = 0;
        Body->DirtyBottom = INT32_MAX;
        Body->Layout();
    } else {
        for (TRow* row : touched.Rows()) row->Layout();
        RelayoutFrom(ip);
    }
    FlushLayouts();
    for (TRow* row : touched.Rows()) row->Invalidate();
    ReportSize();
}

void THtmlControl::ApplyHead(const commands::TCbrdHead& head) {
    Settings.BaseFontSize = head.BaseFontSize;
    Settings.TextColor = head.Text;
    Settings.LinkColor = head.Link;
    Head.VLinkColor = head.VLink;
    Head.ALinkColor = head.ALink;
    Settings.BgColor = head.BgColor;
    Caret.Color = head.BgColor;
    // A background without a picture is dropped; so is a sound item that is gone.
    Head.BackgroundItem = !Items().ItemPath(head.Background).empty() ? head.Background : 0;
    Head.SoundItem = Items().ItemExists(head.BgSound) ? head.BgSound : 0;
    Head.SoundLoop = head.BgSoundLoop;
    Head.Title = head.Title;
    Head.HeadExtra = WithoutTrailingLineEnds(head.HeadExtras);
    Head.BodyExtra = head.BodyAttrs;
    SetCharset(head.Charset);
    Body->SetMarginX(head.LeftMargin);
    Body->SetMarginY(head.TopMargin);
    SetPreviewGeometry(head.TargetMode, Settings.PreviewCharSize, Settings.PreviewColumns, Settings.PreviewLines);
}

}  // namespace view
