#pragma once
// THtmlControl: the editing surface of one page. It owns the page's glyph
// tree, its decoration and link pools (through TGlyphControl), its caret and
// its command list; lays the tree out and paints it onto a platform canvas;
// keeps the caret and the selection; loads the page from its stored record
// stream and writes it back; and turns abstract keys, characters,
// input-method text and mouse actions into caret moves, selections and
// numbered commands. It never includes a toolkit: its window is reached
// through IHtmlHost only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/chars.h"
#include "document/glyph.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "view/body_layout.h"
#include "view/caret.h"
#include "view/command_hook.h"
#include "view/html_host.h"
#include "view/row_offsets.h"

namespace project {
class TItemFactory;
}
namespace commands {
class TCbrdHead;
}

namespace view {

// A block of table cells: grid columns left..right-1, rows top..bottom-1.
struct TCellBlock {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TCellBlock&) const = default;
};

// Keys the control handles; the widget maps its toolkit's keys to these.
enum class TKey { Other, Backspace, Return, PageUp, PageDown, Home, End, Left, Right, Up, Down, Delete };
enum TKeyModifier : unsigned { kmShift = 1, kmCtrl = 2, kmAlt = 4 };

enum TPickMode : int { pmNone = 0, pmPaint = 1, pmPick = 2 };

// Paragraph values of the selection (GetSelectionParagraph).
struct TParagraphState {
    int Type = 0;       // 0 when mixed
    int ListLevel = -1; // -1 when mixed
    int Align = 3;      // stored alignment, 3 when mixed
};

// The page's settings as the document-settings dialog edits them.
struct TPageHead {
    int32_t VLinkColor = 0x800000;
    int32_t ALinkColor = 0x800080;
    int32_t BackgroundItem = 0;
    int32_t SoundItem = 0;
    int32_t SoundLoop = 0;  // 0 infinite
    std::string Title;
    std::string HeadExtra;
    std::string BodyExtra;
    std::string Charset;
};

class THtmlControl : public document::TGlyphControl {
public:
    // An off-screen control keeps `host` null (a host that does nothing).
    THtmlControl(platform::IFontMetrics& metrics, IHtmlHost* host = nullptr);
    ~THtmlControl() override;

    IHtmlHost& Host() const { return *host_; }
    void SetHost(IHtmlHost* host);

    // ---- tree, pools and history ----
    std::unique_ptr<document::TColumn> Body;
    TCaret Caret{*this};
    std::unique_ptr<commands::TCommandList, TCommandListDeleter> Commands;
    document::TWordList Typing{this};
    // Runs command `code` through the command list (nothing without one).
    void ExecuteCommand(int code, const TCommandArgs& args = {});

    // ---- page ----
    project::TItemFactory* Factory = nullptr;
    int32_t PageItem = 0;
    TPageHead Head;
    // The control shows one frame of a frame page: anchors are not made and
    // the page is never written back from it.
    bool FrameContent = false;
    // Reads the page item's record stream and builds the tree. A damaged
    // stream loads what was readable after a warning naming the page.
    // resolveAddresses: typed addresses naming project items become item
    // links; off while items are being deleted, so their links stay addresses.
    void LoadPage(int32_t itemId, bool resolveAddresses = true);
    // Writes the head record and every leaf's record into the page item.
    void SavePage();
    // The record stream SavePage writes (also for tests and output).
    std::string SaveToStream() const;
    void SaveToRecords(commands::TCbrdList& list) const;
    // Builds the tree from a stream without a project item (off-screen use).
    bool LoadFromStream(const std::string& stream);
    // Writes the page back when it changed and may be written (not a frame
    // panel); called by the page window on close and by the destructor.
    void ClosePage();
    // Inserts records at the caret; `loading` for a whole stored page.
    void InsertRecords(commands::TCbrdList& list, bool loading);
    // Takes the page settings of a head record.
    void ApplyHead(const commands::TCbrdHead& head);
    void SetCharset(const std::string& charset);
    void CollectItems(std::vector<int32_t>& list) const;

    // ---- change flags ----
    bool PageChanged = false;
    // The project's changed flag (the main window's SetChanged).
    std::function<void()> OnProjectChanged;
    // Commands and direct setting changes call it.
    void MarkChanged();

    // ---- caret and selection ----
    document::TGlyph* Current = nullptr;
    document::TGlyph* ObjectSelected = nullptr;
    document::TGlyph* SelColumn = nullptr;
    document::TGlyph* SelAnchor = nullptr;
    document::TGlyph* SelEnd = nullptr;
    document::TGlyph* SelFirst = nullptr;
    document::TGlyph* SelLast = nullptr;
    TCellBlock SelCells;
    document::TGlyph* PrevSelColumn = nullptr;
    document::TGlyph* PrevSelAnchor = nullptr;
    document::TGlyph* PrevSelEnd = nullptr;
    TCellBlock PrevSelCells;
    document::TGlyph* SelCursor = nullptr;

    void SetCurrent(document::TGlyph* glyph);
    // Places the caret again at Current (after layout or scrolling).
    void PlaceCaret();
    bool Select(document::TGlyph* glyph, bool extend);
    void RepaintSelection(bool paintNow = false);
    void SelectAll();
    void CollapseSelection();
    bool HasSelection() const;
    bool IsCellSelection() const;
    bool IsSelected(const document::TGlyph& glyph) const override;
    bool CellBlockIsPlain() const;
    bool CellBlockCanMove(int direction) const;
    document::TGlyph* SelectionFirstLeaf();
    document::TGlyph* SelectionNextLeaf();
    document::TRow* SelectionFirstRow();
    document::TRow* SelectionNextRow();
    document::TCharStyle GetSelectionCharStyle() const;
    document::TLinkStyle GetSelectionLink() const;
    TParagraphState GetSelectionParagraph() const;
    void SelectionToRecords(commands::TCbrdList& list) const;
    void Copy();
    // Selected text as plain text, lines ended by "\n".
    std::string SelectionPlainText() const;
    bool Find(const std::string& text, bool forward, bool loose);
    void ReplaceSelection(commands::TCbrdList& list, bool forward);
    bool GoToMark(const std::string& name);

    // ---- positions ----
    int DocumentOffset(const document::TGlyph* glyph) const;
    document::TGlyph* GlyphAtOffset(int offset) const;
    std::vector<int> PathOf(const document::TGlyph* glyph) const;
    document::TGlyph* GlyphAtPath(const std::vector<int>& path) const;

    // ---- layout and painting ----
    document::TGlyph* HitTest(document::TPoint p, bool floats, bool caretMode, bool strict) const;
    void Paint(platform::ICanvas& canvas, const platform::TRect& clip);
    void SetViewWidth(int w);
    void SetPreview(bool on);
    void SetPickMode(int mode);
    void SetPreviewGeometry(int mode, int charSize, int columns, int lines);
    // After an edit: measures and lays out the glyph's row, then works
    // outward (cells, tables, the body) and reports the body's size.
    void RelayoutFrom(document::TGlyph* glyph);
    void FlushLayouts();
    // The body's top for the capped scroll range (64-bit arithmetic).
    static int ScaledBodyTop(int controlTop, int bodyHeight, int clientHeight);
    void ScrollChanged();
    bool PaintSuppressed = false;
    bool Loading = false;
    int PickMode = pmNone;
    int PreviewScreenTop = 0;

    // ---- input ----
    // Answers whether the key was handled.
    bool KeyDown(TKey key, unsigned modifiers);
    // A character message: single bytes (a lead byte waits for its trail).
    void CharInput(uint16_t code);
    // Text committed by the input method, in the page's code page.
    void InputMethodCommit(const std::string& bytes);
    void CompositionStart();
    void CompositionEnd();
    void MouseDown(document::TPoint p, unsigned modifiers);
    void MouseMove(document::TPoint p, unsigned modifiers);
    void MouseUp(document::TPoint p, unsigned modifiers);
    void DoubleClick(document::TPoint p);
    // What a double click does on a glyph: a character selects its word,
    // any other element opens its properties.
    void DoubleClickOn(document::TGlyph& glyph);
    void RightClick(document::TPoint p);
    // Pastes the clipboard at the caret (records, or plain text with LF or
    // CR LF line ends).
    void Paste();
    void Cut();
    // The clipboard as records: the private format, or plain text whose LF,
    // CR LF or CR line ends become line breaks.
    bool ReadClipboard(commands::TCbrdList& list) const;
    // Enter gives a paragraph end instead of a line break (the "SwapRet" setting).
    bool SwapRet = false;
    bool MouseDownFlag = false;
    bool DragMoving = false;
    uint64_t MouseDelayStart = 0;
    int MouseDelay = 0;
    bool MovedAfterDelay = false;
    document::TGlyph* PickGlyph = nullptr;

    // ---- events for the page window ----
    std::function<void(THtmlControl&, const platform::TRect&)> OnCaretMove;
    std::function<void(THtmlControl&, int, int)> OnResize;
    std::function<void(THtmlControl&, document::TGlyph*, int, int, bool)> OnPick;
    std::function<void(THtmlControl&, document::TGlyph*, int, int)> OnPickMove;
    // An element's property dialog (a double click, the properties key);
    // without a handler nothing opens.
    std::function<void(THtmlControl&, document::TGlyph&)> OnEditProperties;

    // ---- TGlyphControl hooks ----
    void InvalidateRect(const platform::TRect& r) override;
    void QueueLayout(document::TGlyph& glyph) override;
    void ForgetGlyph(const document::TGlyph& glyph) override;
    void LayoutRow(document::TRow& row) override;
    void LayoutColumn(document::TColumn& column) override;
    const document::TGlyph* GrabbedObject() const override { return ObjectSelected; }
    int HostClientHeight() const override;
    void SetMouseCursor(document::TCursorKind kind) override;
    void ShowStatus(const std::string& text) override;
    void SetPendingMove() override { DragMoving = true; }
    void EditProperties(document::TGlyph& glyph) override;
    // Drawing the same band again removes it, as an inverted frame would.
    void DrawRubberBand(const platform::TRect& r) override;
    bool RubberBandShown() const { return rubberBandShown_; }
    const platform::TRect& RubberBand() const { return rubberBand_; }
    // The caret stands where the dragged object would drop.
    void ShowDropPosition(document::TPoint p) override;
    // A grabbed object's new size from its handles, as one undoable
    // element change.
    void ApplyElementSize(document::TGlyph& glyph, document::TSize content) override;
    void ChildrenChanged(const document::TGlyph& composite) override;

    // Reported body size (height capped), kept to report only changes.
    int ReportedWidth = 0, ReportedHeight = 0;

    // Marks the whole client area for painting.
    void InvalidateAll();
    // The column a leaf's row stands in (the selection's column).
    static document::TGlyph* ColumnOfGlyph(const document::TGlyph* glyph);
    // Whether a comes before b in one column, by (row index, child index).
    static bool ComesBefore(const document::TGlyph* a, const document::TGlyph* b);

private:
    void ReportSize();
    void LayoutBody();
    // Before the body's rows are all freed: nothing is kept of them.
    void ForgetRows() {
        bodyRows_.Forget();
        rowOffsets_.Clear();
    }
    // Lays out the outermost of the tables just inserted, with everything in them.
    void LayOutNewTables(const std::vector<document::TGlyph*>& tables);
    void MoveBy(document::TGlyph* target, unsigned modifiers);
    IHtmlHost* host_;
    IHtmlHost nullHost_;
    std::unique_ptr<document::TItemResolver> pageItems_;
    std::vector<document::TGlyph*> pendingLayouts_;
    // Body rows laid out since the body was last placed, and what the body
    // remembers of each row for placing only what an edit changed.
    std::vector<TColumnRows::TLaidRow> laidRows_;
    TColumnRows bodyRows_;
    // Offsets of the body's rows, so that a position near the end of a long
    // page does not visit every row before it.
    mutable TRowOffsets rowOffsets_;
    uint16_t pendingLead_ = 0;
    platform::TRect rubberBand_;
    bool rubberBandShown_ = false;
    friend class TControlInput;
};

}  // namespace view
