#pragma once
// What a glyph needs of the editor control that owns it: the decoration and
// link pools, the page settings that change measuring and painting, the
// canvas, the project's items, and hooks for invalidation, layout, the
// property dialogs and the selection. The editor control derives from it;
// tests and off-screen writers use it as it is (every hook harmless).
#include <cstdint>
#include <string>

#include "document/decorate.h"
#include "document/geometry.h"
#include "document/links.h"
#include "platform/canvas.h"

namespace document {

class TGlyph;
class TRow;
class TColumn;

// Item lookups the glyphs need; the project model implements it. The
// defaults answer "no such item".
class TItemResolver {
public:
    virtual ~TItemResolver() = default;
    virtual bool ItemExists(int32_t id) const { (void)id; return false; }
    // File on disk of an image, object or applet item (UTF-8 path).
    virtual std::string ItemPath(int32_t id) const { (void)id; return {}; }
    // Comment of an image item (CP932); the ALT text an image gets.
    virtual std::string ItemComment(int32_t id) const { (void)id; return {}; }
    // Name of an item (CP932); for a mark item the anchor name.
    virtual std::string ItemName(int32_t id) const { (void)id; return {}; }
    // An image glyph starts and stops using the item's picture.
    virtual void AcquirePicture(int32_t id) { (void)id; }
    virtual void ReleasePicture(int32_t id) { (void)id; }
    // A mark item of the page under `name` made unique within the page.
    virtual int32_t CreateMark(const std::string& name) { (void)name; return 0; }
    virtual void DeleteMark(int32_t id) { (void)id; }
};

// CP932 names of the default faces.
extern const char* const kDefaultProportionalFace;  // ＭＳ Ｐゴシック
extern const char* const kDefaultFixedFace;         // ＭＳ ゴシック

struct TPageSettings {
    int BaseFontSize = 3;
    int32_t TextColor = 0;
    int32_t LinkColor = 0xFF0000;
    int32_t BgColor = 0xFFFFFF;
    int TargetMode = 0;  // 0 ordinary HTML, 1 i-mode first version, 2 later i-mode
    int CodePage = 932;
    std::string ProportionalFace = kDefaultProportionalFace;
    std::string FixedFace = kDefaultFixedFace;
    int PreviewCharSize = 12;
    int PreviewColumns = 8;
    int PreviewLines = 6;
};

struct TControlFlags {
    bool Preview = false;      // shown as a browser would: no editing marks
    bool Offscreen = false;    // only writes the page
    bool Frozen = false;       // records are being inserted
    bool HasWindow = false;    // invalidation reaches a window
    bool IModeNoView = false;  // the user setting that keeps the grid preview off while editing
    bool HalfKanaToFull = false;  // typed half-width kana become full-width
    bool TagLayout = false;       // HTML source lines are indented
};

class TGlyphControl {
public:
    explicit TGlyphControl(platform::IFontMetrics& metrics, TItemResolver* items = nullptr);
    virtual ~TGlyphControl();
    TGlyphControl(const TGlyphControl&) = delete;
    TGlyphControl& operator=(const TGlyphControl&) = delete;

    TDecorateList& Decorates() { return decorates_; }
    TLinkList& Links() { return links_; }
    TItemResolver& Items() { return items_ != nullptr ? *items_ : noItems_; }
    void SetItems(TItemResolver* items) { items_ = items; }

    TPageSettings Settings;
    TControlFlags Flags;

    // Measuring works at any time; the canvas is there only while painting.
    platform::IFontMetrics& Metrics() { return *metrics_; }
    platform::ICanvas* Canvas() { return canvas_; }
    void SetCanvas(platform::ICanvas* canvas) { canvas_ = canvas; }

    // The character grid of the i-mode preview.
    bool MobilePreview() const {
        return Settings.TargetMode != 0 && !(Flags.IModeNoView && !Flags.Preview);
    }
    bool ShowMarks() const { return !Flags.Preview && !Flags.Offscreen; }
    // i-mode pictograms are drawn from an image list, not from a font.
    virtual bool IsPictogram(uint16_t code) const;

    // The rectangle being painted (IsInView); empty outside painting.
    platform::TRect ViewRect;

    // Set while the control frees its whole tree: nothing of it is kept, so
    // glyphs going away need not be forgotten one by one.
    bool Dismantling = false;
    // Set while a whole page is read into an emptied tree: the control drops
    // what it keeps of the rows when reading ends, so composites need not
    // report each change of their children meanwhile.
    bool ReadingPage = false;

    // ---- hooks ----
    virtual void InvalidateRect(const platform::TRect& r) { (void)r; }
    // A glyph asks to be laid out later / leaves the waiting list.
    virtual void QueueLayout(TGlyph& glyph) { (void)glyph; }
    // A composite gained or lost children (positions after it moved).
    virtual void ChildrenChanged(const TGlyph& composite) { (void)composite; }
    virtual void ForgetGlyph(const TGlyph& glyph) { (void)glyph; }
    // Layout of rows and columns (the view's line breaking).
    virtual void LayoutRow(TRow& row) { (void)row; }
    virtual void LayoutColumn(TColumn& column) { (void)column; }
    virtual bool IsSelected(const TGlyph& glyph) const { (void)glyph; return false; }
    virtual const TGlyph* GrabbedObject() const { return nullptr; }
    // Draws an i-mode pictogram from the control's image list, tinted with
    // `color`; without one, a filled box stands in.
    virtual void PaintPictogram(platform::ICanvas& canvas, uint16_t code, const platform::TRect& r, int32_t color) {
        (void)code;
        canvas.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, color);
    }
    // Opens the element's property dialog.
    virtual void EditProperties(TGlyph& glyph) { (void)glyph; }
    // Client height of the window that hosts the control (percent heights).
    virtual int HostClientHeight() const { return 0; }

    // ---- dragging a grabbed object ----
    bool MouseIsDown = false;   // the left button is held
    bool HandleHover = false;   // the mouse is over the grabbed object
    bool ObjectDragging = false;  // a grabbed object is being dragged
    virtual void GrabObject(TGlyph& glyph) { (void)glyph; }
    virtual void SetMouseCursor(TCursorKind kind) { (void)kind; }
    virtual void ShowStatus(const std::string& text) { (void)text; }
    // The rubber band of a resize, drawn inverted (drawing it again removes it).
    virtual void DrawRubberBand(const platform::TRect& r) { (void)r; }
    // The caret shows where a dragged object would drop.
    virtual void ShowDropPosition(TPoint p) { (void)p; }
    virtual void SetPendingMove() {}
    // A resize ends: the element's change command with the new content size.
    virtual void ApplyElementSize(TGlyph& glyph, TSize content) { (void)glyph; (void)content; }

    // Last font selected into the metrics while measuring, so that runs of
    // equal decoration select it once.
    platform::TFontSpec MeasuredFont;
    bool HasMeasuredFont = false;
    void SelectMeasureFont(const platform::TFontSpec& font);

private:
    // The pools are destroyed after everything the derived control owns.
    TDecorateList decorates_;
    TLinkList links_;
    platform::IFontMetrics* metrics_;
    platform::ICanvas* canvas_ = nullptr;
    TItemResolver* items_;
    TItemResolver noItems_;
};

}  // namespace document
