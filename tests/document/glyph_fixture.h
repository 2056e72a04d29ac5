#pragma once
// A glyph control over fixed metrics, a small item table whose images are
// real files, and a body to build pages in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "document/chars.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "document/tree_check.h"
#include "platform/doubles/fixed_canvas.h"
#include "support/temp_dir.h"

namespace glyph_test {

using namespace document;

// Items as the project would answer for them: id -> name, file, comment.
class TItems : public TItemResolver {
public:
    struct TItem {
        std::string name, path, comment;
        bool mark = false;
    };
    std::map<int32_t, TItem> items;
    std::map<int32_t, int> pictureUsers;
    int32_t nextId = 100;

    bool ItemExists(int32_t id) const override { return items.count(id) != 0; }
    std::string ItemPath(int32_t id) const override { return ItemExists(id) ? items.at(id).path : ""; }
    std::string ItemComment(int32_t id) const override { return ItemExists(id) ? items.at(id).comment : ""; }
    std::string ItemName(int32_t id) const override { return ItemExists(id) ? items.at(id).name : ""; }
    void AcquirePicture(int32_t id) override { ++pictureUsers[id]; }
    void ReleasePicture(int32_t id) override { --pictureUsers[id]; }
    int32_t CreateMark(const std::string& name) override {
        items[nextId] = {name, "", "", true};
        return nextId++;
    }
    void DeleteMark(int32_t id) override { items.erase(id); }
    int MarkCount() const {
        int n = 0;
        for (const auto& [id, item] : items) n += item.mark ? 1 : 0;
        return n;
    }
};

// A control that records what glyphs ask of it.
class TTestControl : public TGlyphControl {
public:
    explicit TTestControl(platform::IFontMetrics& metrics, TItemResolver* items)
        : TGlyphControl(metrics, items) {}
    std::vector<platform::TRect> invalidated;
    std::vector<const TGlyph*> selected;
    std::vector<const TGlyph*> edited;
    int rowLayouts = 0;

    void InvalidateRect(const platform::TRect& r) override { invalidated.push_back(r); }
    void LayoutRow(TRow&) override { ++rowLayouts; }
    bool IsSelected(const TGlyph& g) const override {
        return std::find(selected.begin(), selected.end(), &g) != selected.end();
    }
    void EditProperties(TGlyph& g) override { edited.push_back(&g); }
};

class GlyphTest : public ::testing::Test {
protected:
    platform::TFixedMetrics metrics;
    TItems items;
    testing_support::TempDir dir;
    TTestControl control{metrics, &items};
    std::unique_ptr<TColumn> body = TColumn::CreateBody(control);

    TRow& Row(int i) { return *body->RowAt(i); }
    // Characters before the final return of row `row`.
    void Type(const std::string& bytes, int row = -1) {
        TRow& r = Row(row < 0 ? body->ChildCount() - 1 : row);
        for (char16_t code : common::ToCodes(bytes)) r.Insert(r.ChildCount() - 1, std::make_unique<TChar>(control, code));
        r.MeasureChars();
    }
    TChar& CharAt(int row, int i) { return static_cast<TChar&>(*Row(row).ChildAt(i)); }
    std::string Text() const {
        std::string out;
        body->PlainText(out);
        return out;
    }
    void ExpectSound() const {
        const auto faults = CheckTree(*body);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
    // An image item backed by a real file.
    int32_t AddImage(int32_t id, const std::string& bytes, const std::string& comment = "") {
        const std::string path = dir.write("img" + std::to_string(id) + ".gif", bytes);
        items.items[id] = {"img" + std::to_string(id) + ".gif", path, comment, false};
        return id;
    }
};

// A GIF header of the given size and packed byte (colour resolution bits 0x70).
inline std::string GifHeader(int w, int h, unsigned char packed = 0x00) {
    std::string g = "GIF89a";
    g += static_cast<char>(w & 0xFF);
    g += static_cast<char>(w >> 8);
    g += static_cast<char>(h & 0xFF);
    g += static_cast<char>(h >> 8);
    g += static_cast<char>(packed);
    g += '\0';
    g += '\0';
    return g;
}

}  // namespace glyph_test
