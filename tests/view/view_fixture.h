#pragma once
// An editor control over fixed metrics, pages built from records, a host
// that records what the control asks of its window, a command layer that
// records what the control issues, and a readable dump of the layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/convert.h"
#include "document/chars.h"
#include "document/objects.h"
#include "document/rows.h"
#include "platform/doubles/fixed_canvas.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace view_test {

using commands::TCbrdList;
using document::TGlyph;
using document::TRow;
using view::THtmlControl;

class TRecordingHost : public view::IHtmlHost {
public:
    std::vector<platform::TRect> invalidated;
    int repaints = 0, beeps = 0;
    std::vector<document::TPoint> popups;
    int scrollTop = 0;
    document::TSize client{640, 480};
    int bodyWidth = -1, bodyHeight = -1;
    platform::TRect caret;
    bool caretVisible = false;

    void InvalidateRect(const platform::TRect& r) override { invalidated.push_back(r); }
    void RepaintNow() override { ++repaints; }
    void Beep() override { ++beeps; }
    void ShowPopupMenu(document::TPoint p) override { popups.push_back(p); }
    document::TSize ClientSize() const override { return client; }
    int ScrollTop() const override { return scrollTop; }
    void CaretChanged(const platform::TRect& r, bool visible, int32_t) override {
        caret = r;
        caretVisible = visible;
    }
    void BodyResized(int w, int h) override {
        bodyWidth = w;
        bodyHeight = h;
    }
};

// What the control handed to the command layer.
struct TIssued {
    int code;
    int64_t value;
    std::vector<uint16_t> words;
    int records;
};

// Installs a layer that only records the commands issued, for as long as
// it lives; the previous layer comes back afterwards.
class TRecordingLayer {
public:
    TRecordingLayer();
    ~TRecordingLayer();
    std::vector<TIssued> issued;

private:
    view::TCommandLayer previous_;
};

// Records of a page, built step by step.
class TPageBuilder {
public:
    TPageBuilder& Text(const std::string& utf8, uint8_t style = 0, int32_t size = 0);
    TPageBuilder& Break(int kind = document::bkBreak);
    TPageBuilder& Paragraph(int type = 1, int level = 0, int align = 0, int kind = document::bkEndOfParagraph);
    TPageBuilder& Image(int32_t item, int align, int width, int height);
    TPageBuilder& Rule(int align = 0, int width = 0, int size = 0);
    TPageBuilder& Mark(const std::string& name);
    TPageBuilder& Head(int32_t bgColor = 0xFFFFFF, const std::string& charset = "Shift_JIS");
    // The final return (kind 0) with the last paragraph's attributes.
    TPageBuilder& End(int type = 1, int level = 0, int align = 0);
    TCbrdList& List() { return list_; }
    std::string Stream() const { return list_.SaveToStream(); }

private:
    TCbrdList list_;
};

class ViewTest : public ::testing::Test {
protected:
    platform::TFixedMetrics metrics;
    TRecordingHost host;
    std::unique_ptr<THtmlControl> control = std::make_unique<THtmlControl>(metrics, &host);

    // Loads the page and lays it out for a window `width` wide.
    void Load(TPageBuilder& page, int width = 416) {
        control->LoadFromStream(page.Stream());
        control->SetViewWidth(width);
    }
    TRow& Row(int i) { return *control->Body->RowAt(i); }
    TGlyph& At(int row, int child) { return *Row(row).ChildAt(child); }
    std::string Text() const {
        std::string out;
        control->Body->PlainText(out);
        return common::SjisToUtf8(out);
    }
};

// One line per line of every row: the line's top within the body, the x
// range of its inline children and their text; objects as [img x,y wxh].
std::string LayoutDump(const THtmlControl& control);

}  // namespace view_test
