/*
 * Builds and tears down the editor control and carries out its side of the glyph hooks, layout and
 * painting. Each body row laid out through LayoutRow is kept in laidRows_ with its state.
 * LayoutBody hands these rows to bodyRows_ so that only what an edit touched is placed, and it
 * falls back to a whole body layout when that fails. A whole layout of the body in LayoutColumn
 * resets both. RelayoutFrom, SetViewWidth and the preview setters end by reporting the body's size
 * to the host and to OnResize. Invalidation is dropped while the control is frozen or off-screen.
 */
#include "view/html_control.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "document/decorate.h"
#include "view/layout.h"

namespace view {

using document::TColumn;
using document::TGlyph;
using document::TRow;

namespace {

// The highest a scrolled control reports itself to its window.
constexpr int kMaxReportedHeight = 32500;

}  // namespace

// A null host is replaced by nullHost_, so host_ is never null. HasWindow records whether a real
// host was given.
THtmlControl::THtmlControl(platform::IFontMetrics& metrics, IHtmlHost* host)
    : TGlyphControl(metrics), host_(host != nullptr ? host : &nullHost_) {
    Flags.HasWindow = host != nullptr;
    Body = TColumn::CreateBody(*this);
    // This is the same width SetViewWidth gives a 400-pixel view (w - 16).
    Body->SetAvailableWidthQuiet(400 - 16);
    // Without a create function, Commands stays empty and ExecuteCommand does nothing.
    if (CommandLayer().create) Commands.reset(CommandLayer().create(*this));
    Current = Body->RowAt(0)->FinalReturn();
    Caret.Color = Settings.BgColor;
}

THtmlControl::~THtmlControl() {
    try {
        // ClosePage may write the page back. Its exceptions are only printed, because a destructor
        // that throws ends the program.
        ClosePage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // Commands hold records and offsets, not glyphs; they go first so that
    // nothing they free can reach a half-freed tree.
    try {
        Commands.reset();
    } catch (...) {
        std::fprintf(stderr, "Error at Commands.Free\n");
    }
    // These pointers are cleared before the tree is freed, so none of them points into freed
    // glyphs.
    Current = ObjectSelected = SelColumn = SelAnchor = SelEnd = SelFirst = SelLast = nullptr;
    // Nothing is kept of the rows about to go (each would be looked for).
    bodyRows_.Forget();
    rowOffsets_.Clear();
    pendingLayouts_.clear();
    laidRows_.clear();
    Dismantling = true;
    try {
        Body.reset();
    } catch (...) {
        std::fprintf(stderr, "Error at Glyph.Free\n");
    }
}

void THtmlControl::SetHost(IHtmlHost* host) {
    host_ = host != nullptr ? host : &nullHost_;
    Flags.HasWindow = host != nullptr;
}

void THtmlControl::ExecuteCommand(int code, const TCommandArgs& args) {
    if (Commands == nullptr || !CommandLayer().execute) return;
    CommandLayer().execute(*Commands, code, args);
}

void THtmlControl::MarkChanged() {
    PageChanged = true;
    if (OnProjectChanged) OnProjectChanged();
}

// ---- hooks of the glyphs ----

void THtmlControl::InvalidateRect(const platform::TRect& r) {
    // InvalidateAll follows the same rule.
    if (Flags.Frozen || Flags.Offscreen) return;
    host_->InvalidateRect(r);
}

void THtmlControl::InvalidateAll() {
    if (Flags.Frozen || Flags.Offscreen) return;
    // Half of each limit keeps right minus left (about INT_MAX) from overflowing.
    host_->InvalidateRect({INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
}

void THtmlControl::QueueLayout(TGlyph& glyph) {
    // Each glyph is queued at most once, in the order it was first queued.
    if (std::find(pendingLayouts_.begin(), pendingLayouts_.end(), &glyph) == pendingLayouts_.end())
        pendingLayouts_.push_back(&glyph);
}

void THtmlControl::ForgetGlyph(const TGlyph& glyph) {
    const auto same = [&](const TGlyph* g) { return g == &glyph; };
    pendingLayouts_.erase(std::remove_if(pendingLayouts_.begin(), pendingLayouts_.end(), same),
                          pendingLayouts_.end());
    laidRows_.erase(std::remove_if(laidRows_.begin(), laidRows_.end(),
                                   [&](const TColumnRows::TLaidRow& l) { return l.Row == &glyph; }),
                    laidRows_.end());
    // Only rows have entries in the row caches.
    if (glyph.IsRow()) {
        bodyRows_.ForgetRow(&glyph);
        rowOffsets_.ForgetRow(&glyph);
    }
    // A freed glyph must not stay reachable through the caret or selection.
    for (TGlyph** p : {&Current, &ObjectSelected, &SelColumn, &SelAnchor, &SelEnd, &SelFirst, &SelLast,
                       &PrevSelColumn, &PrevSelAnchor, &PrevSelEnd, &SelCursor, &PickGlyph})
        if (*p == &glyph) *p = nullptr;
}

void THtmlControl::LayoutRow(TRow& row) {
    auto* column = dynamic_cast<TColumn*>(row.Parent());
    if (column == nullptr) return;
    view::LayoutRow(row);
    // Rows of nested columns, and body rows laid out while the body's layout is locked, are not
    // recorded.
    if (column != Body.get() || column->LayoutLocked()) return;
    // The body places its rows after the edit, knowing what each was laid out for.
    const TColumnRows::TState state = TColumnRows::StateOf(*column, column->IndexOf(&row));
    auto known = std::find_if(laidRows_.begin(), laidRows_.end(),
                              [&](const TColumnRows::TLaidRow& l) { return l.Row == &row; });
    // A row laid out again keeps a single entry, holding the state of its latest layout.
    if (known != laidRows_.end()) known->State = state;
    else laidRows_.push_back({&row, state});
}

void THtmlControl::LayoutColumn(TColumn& column) {
    view::LayoutColumn(column);
    if (&column != Body.get()) return;
    // After a whole body layout, nothing laid out before it needs placing on its own, and Remember
    // takes every row's state afresh.
    laidRows_.clear();
    bodyRows_.Remember(*Body);
}

int THtmlControl::HostClientHeight() const { return host_->ClientSize().Height; }

void THtmlControl::SetMouseCursor(document::TCursorKind kind) {
    using document::TCursorKind;
    TControlCursor cursor = TControlCursor::Arrow;
    switch (kind) {
        case TCursorKind::SizeNS: cursor = TControlCursor::SizeNS; break;
        case TCursorKind::SizeWE: cursor = TControlCursor::SizeWE; break;
        case TCursorKind::SizeNWSE: cursor = TControlCursor::SizeNWSE; break;
        case TCursorKind::SizeNESW: cursor = TControlCursor::SizeNESW; break;
        case TCursorKind::Drag: cursor = TControlCursor::Drag; break;
        // Any kind not listed keeps the arrow.
        case TCursorKind::Arrow: cursor = TControlCursor::Arrow; break;
    }
    host_->SetCursor(cursor);
}

void THtmlControl::ShowStatus(const std::string& text) { host_->ShowStatus(text); }

// ---- layout ----

void THtmlControl::LayoutBody() {
    // Update answers false when only a whole layout will do. The laid rows are cleared in both
    // cases.
    if (!bodyRows_.Update(*Body, laidRows_)) {
        Body->SetNeedsLayout(true);
        Body->Layout();
    }
    laidRows_.clear();
}

void THtmlControl::RelayoutFrom(TGlyph* glyph) {
    if (Flags.Frozen || Flags.Offscreen) return;
    // The edited row first: measured and broken into lines again.
    if (TRow* row = glyph != nullptr ? glyph->EnclosingRow() : nullptr) {
        row->MeasureChars();
        row->Layout();
    }
    // A null glyph starts the walk at the body.
    TColumn* column = glyph != nullptr ? glyph->EnclosingColumn() : Body.get();
    // Outward through the cells of nested tables, as far as sizes change.
    while (column != nullptr && column->IsCell()) {
        TGlyph* table = column->Parent();
        if (table == nullptr) break;
        const int width = table->Width(), height = table->Height(), minWidth = table->MinWidth();
        const int cellMin = column->MinWidth();
        if (column->NeedsLayout()) {
            column->Layout();
            // A cell's new minimum width changes the table's column widths, so the table must be
            // laid out again.
            if (column->MinWidth() != cellMin) table->SetNeedsLayout(true);
        } else {
            // The cell's rows stand as they were, so only its rules are sized.
            SizeRules(*column);
        }
        if (table->NeedsLayout()) table->Layout();
        // When the table's width, height and minimum width are unchanged, the rows and columns
        // outside it are unaffected and the walk stops.
        if (table->Width() == width && table->Height() == height && table->MinWidth() == minWidth) break;
        TRow* row = table->EnclosingRow();
        if (row == nullptr) break;
        row->Layout();
        column = dynamic_cast<TColumn*>(row->Parent());
    }
    LayoutBody();
    ReportSize();
}

void THtmlControl::FlushLayouts() {
    std::vector<TGlyph*> pending;
    // Layouts that queue further glyphs add them to the fresh list. Those glyphs are not laid out
    // in this call.
    pending.swap(pendingLayouts_);
    for (TGlyph* g : pending) g->Layout();
}

void THtmlControl::ReportSize() {
    const int width = Body->Width();
    // A body 40000 pixels high is reported as 32500. A size equal to the last one reported is not
    // reported again.
    const int height = std::min(Body->Height(), kMaxReportedHeight);
    if (width == ReportedWidth && height == ReportedHeight) return;
    ReportedWidth = width;
    ReportedHeight = height;
    host_->BodyResized(width, height);
    if (OnResize) OnResize(*this, width, height);
}

void THtmlControl::SetViewWidth(int w) {
    const int available = MobilePreview()
                              ? (Settings.PreviewColumns + 1) * Settings.PreviewCharSize + 32
                              : w - 16;
    if (available == Body->AvailableWidth() && !Body->NeedsLayout()) return;
    Body->SetAvailableWidth(available);
    Body->Layout();
    FlushLayouts();
    ReportSize();
    PlaceCaret();
}

int THtmlControl::ScaledBodyTop(int controlTop, int bodyHeight, int clientHeight) {
    // A body within the cap scrolls normally. When the client area is as tall as the cap or
    // taller, the divisor is not positive and the top stays 0.
    if (bodyHeight <= kMaxReportedHeight) return 0;
    const int64_t divisor = int64_t{kMaxReportedHeight} - clientHeight;
    if (divisor <= 0) return 0;
    // With body 65000, client 500 and controlTop 1000: 1000 * 32500 / 32000 = 1015.625, rounded to
    // 1016. The 64-bit product does not overflow.
    const int64_t numerator = int64_t{controlTop} * (int64_t{bodyHeight} - kMaxReportedHeight);
    const auto top = std::llround(static_cast<long double>(numerator) / static_cast<long double>(divisor));
    return static_cast<int>(std::clamp<long long>(top, INT_MIN, INT_MAX));
}

void THtmlControl::ScrollChanged() {
    const int top = ScaledBodyTop(host_->ScrollTop(), Body->Height(), host_->ClientSize().Height);
    if (top == Body->Top()) return;
    Body->SetBounds(Body->Left(), top, Body->Width(), Body->Height());
    InvalidateAll();
    // The caret is placed through the host's deferred call rather than at once.
    host_->PostDeferred([this] { PlaceCaret(); });
}

void THtmlControl::SetPreview(bool on) {
    if (Flags.Preview == on) return;
    Flags.Preview = on;
    // The preview changes how every row is laid out, so the whole body is laid out again.
    Body->RelayoutAll();
    FlushLayouts();
    ReportSize();
    InvalidateAll();
    PlaceCaret();
}

void THtmlControl::SetPickMode(int mode) {
    PickMode = mode;
    // Only entering paint or pick mode collapses the selection to Current and drops the grabbed
    // object. pmNone just stores the mode.
    if (mode != pmPaint && mode != pmPick) return;
    if (Current != nullptr) Select(Current, false);
    ObjectSelected = nullptr;
    RepaintSelection();
}

void THtmlControl::SetPreviewGeometry(int mode, int charSize, int columns, int lines) {
    // The settings are stored and clamped to at least 1 even while frozen or off-screen. Only the
    // relayout and repaint are skipped.
    Settings.TargetMode = mode;
    Settings.PreviewCharSize = std::max(1, charSize);
    Settings.PreviewColumns = std::max(1, columns);
    Settings.PreviewLines = std::max(1, lines);
    if (Flags.Frozen || Flags.Offscreen) return;
    if (MobilePreview()) Body->SetAvailableWidth((Settings.PreviewColumns + 1) * Settings.PreviewCharSize + 32);
    Body->RelayoutAll();
    FlushLayouts();
    ReportSize();
    InvalidateAll();
    PlaceCaret();
}

// ---- painting ----

void THtmlControl::Paint(platform::ICanvas& canvas, const platform::TRect& clip) {
    if (PaintSuppressed || Flags.Offscreen) return;
    SetCanvas(&canvas);
    ViewRect = clip;
    const bool gridPreview = MobilePreview();
    // A background image tiles from the body's corner, except in the grid preview or without a
    // background item.
    const std::string background = gridPreview || Head.BackgroundItem <= 0 ? std::string()
                                                                            : Items().ItemPath(Head.BackgroundItem);
    if (!background.empty()) {
        canvas.TileImage(background, clip, Body->Left(), Body->Top());
    } else {
        // Target mode 1 or a negative colour paints white.
        const int32_t color = Settings.TargetMode == 1 || Settings.BgColor < 0 ? 0xFFFFFF : Settings.BgColor;
        canvas.FillRect(clip, color);
    }
    // Only the rows from the one at the clip's top through the one at its bottom are painted.
    // Floats are painted after them, so they stand above the rows.
    const int first = Body->RowIndexAt(clip.top);
    const int last = Body->RowIndexAt(clip.bottom);
    for (int i = first; i <= last && i < Body->ChildCount(); ++i) Body->RowAt(i)->Paint();
    Body->PaintFloats();
    if (gridPreview) {
        // The phone screen that holds the caret, as a bar at the left edge.
        const int lineHeight = Settings.PreviewCharSize + Settings.PreviewCharSize / 6;
        const int screen = std::max(1, lineHeight * Settings.PreviewLines);
        const int top = Body->Top() + Body->InsetY();
        const int x = Body->Left() + 2;
        canvas.FillRect({x, top + PreviewScreenTop, x + 2, top + PreviewScreenTop + screen}, 0x808080);
        canvas.Line(x, top + PreviewScreenTop, x + 8, top + PreviewScreenTop, 0x808080);
        canvas.Line(x, top + PreviewScreenTop + screen - 1, x + 8, top + PreviewScreenTop + screen - 1, 0x808080);
    }
    // ViewRect and the canvas hold only for the length of one Paint.
    ViewRect = {};
    SetCanvas(nullptr);
}

TGlyph* THtmlControl::HitTest(document::TPoint p, bool floats, bool caretMode, bool strict) const {
    return Body->HitTest(p, floats, caretMode, strict);
}

}  // namespace view
