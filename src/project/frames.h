#pragma once
// The frame tree of a frameset page: the root stands for the outermost
// FRAMESET, inner frames for nested FRAMESETs, leaves for FRAME tags. This
// is the tree as the model keeps it (built by HTML import, stored in the
// page's frame-set block); windows add their panels elsewhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace commands {
class TCbrdReader;
class TCbrdWriter;
}  // namespace commands

namespace html {

class TFrame {
public:
    explicit TFrame(TFrame* parent = nullptr);
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    TFrame* Parent;
    std::vector<std::unique_ptr<TFrame>> Children;
    int32_t FramesetPage = 0;   // the page holding the whole tree
    int32_t PageItem = 0;       // item shown in a leaf; 0 none
    uint8_t Orientation = 1;    // 1 rows (ROWS), 0 columns (COLS)
    int32_t Size = 0;           // > 0 pixels, < 0 percent, 0 the rest ("*")
    int32_t MarginWidth = -1;
    int32_t MarginHeight = -1;
    uint8_t Scrolling = 0;      // 0 AUTO, 1 YES, 2 NO
    uint8_t NoResize = 0;
    uint8_t NoBorder = 0;
    std::string Name;
    std::string ExtraAttributes;
    int32_t BorderWidth = -1;
    int32_t BorderColor = -1;

    bool IsLeaf() const { return Children.empty(); }
    TFrame* NextSibling() const;
    // Depth below the root (the root is 0).
    int Depth() const;
    // Drops the last children or appends new ones (FramesetPage copied).
    void SetChildCount(int count);

    // The frame-set block: this frame and everything below it, pre-order.
    //   int32 N | N > 0: byte Orientation, int32 Size, byte NoBorder,
    //   int32 BorderWidth, int32 BorderColor | N = 0: int32 PageItem,
    //   int32 Size, int32 MarginWidth, int32 MarginHeight, byte Scrolling,
    //   byte NoResize, byte NoBorder, string Name | string ExtraAttributes
    //   | the N children
    void SaveToStream(commands::TCbrdWriter& out) const;
    std::string SaveToBytes() const;
    // False when the block is damaged (short, or nested deeper than a page
    // can be); what was read stays. Item numbers `exists` does not know
    // become 0.
    bool LoadFromStream(commands::TCbrdReader& in, const std::function<bool(int32_t)>& exists = nullptr);
    bool LoadFromBytes(std::string_view bytes, const std::function<bool(int32_t)>& exists = nullptr);

    // The item of every frame, once each.
    void CollectPages(std::vector<int32_t>& items) const;
    bool UsesPage(const std::vector<int32_t>& items) const;
    // Leaf names, once each.
    void CollectNames(std::vector<std::string>& names) const;
    void RemapPages(const std::vector<std::pair<int32_t, int32_t>>& pairs);
    // Kind 10 and the item of every frame that shows one, parents first.
    void ForEachPage(const std::function<void(int kind, int32_t item)>& callback) const;

private:
    bool LoadLevel(commands::TCbrdReader& in, const std::function<bool(int32_t)>& exists, int depth);
};

// Deeper nesting is refused when reading and building.
constexpr int kMaxFrameDepth = 32;

}  // namespace html
