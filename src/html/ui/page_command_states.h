#pragma once
// Which page commands a page window allows and which menu items carry a
// check, worked out from what the caret and the selection stand on. Kept
// apart from the window so that every rule can be checked as a table.
// Commands are named by their index in the keyboard command table.
#include <array>
#include <cstdint>

namespace document {
class TGlyph;
}

namespace html::ui {

// Target modes of a page.
inline constexpr int kTargetHtml = 0;
inline constexpr int kTargetIModeFirst = 1;

struct TPageSituation {
    bool selection = false;      // S: the control has a selection
    bool cellBlock = false;      // C: the selection is a block of table cells
    int target = kTargetHtml;    // T: 0 HTML, 1 and 2 i-mode
    bool grabbed = false;        // O: an element is grabbed as an object
    bool grabbedImage = false;   // the grabbed element is an image
    bool caretImage = false;     // the glyph at the caret is an image
    bool caretFormImage = false; // ... a form image
    bool inTableCell = false;    // the caret stands in a table cell
    bool cellBlockSortable = false;
    std::array<bool, 4> cellBlockCanMove{};  // left, right, up, down
    // What the table allows at the caret's cell (all false outside one).
    bool mergeRight = false, mergeDown = false;
    bool splitAcross = false, splitDown = false;  // column / row span > 1
    bool rowPlain = false, columnPlain = false;   // of the caret's row / column
    bool rowBefore = false, rowAfter = false;     // a row can go in above / below
    bool columnBefore = false, columnAfter = false;
    bool clipboardCells = false;  // the clipboard holds a block of cells
    bool clipboardUsable = false;  // records or plain text to paste
    bool canUndo = false, canRedo = false;
    int listLevel = 0;           // of the caret's paragraph
    bool linkToPage = false;     // the link at the caret names a page that is not an address item
    bool mobilePreview = false;
    bool frameMode = false;
    // For the checks.
    uint8_t styleBits = 0;
    bool noBreak = false;
    int paragraphType = 0;       // 1-20, 0 mixed
    int align = 0;               // stored alignment: 1 left, 4 centre, 2 right
};

class TPageCommandStates {
public:
    // The command table's slots and, after them, the menu items that take
    // no key of their own.
    static constexpr int kSlots = 185;
    bool Enabled(int command) const { return InRange(command) && enabled_[command]; }
    bool Checked(int command) const { return InRange(command) && checked_[command]; }
    void SetEnabled(int command, bool on) { if (InRange(command)) enabled_[command] = on; }
    void SetChecked(int command, bool on) { if (InRange(command)) checked_[command] = on; }
    // The menus shown in this mode: the editing menus outside frame mode,
    // the frame menu in it.
    bool EditingMenusShown() const { return editingMenus_; }
    void SetEditingMenusShown(bool on) { editingMenus_ = on; }

private:
    static bool InRange(int command) { return command >= 0 && command < kSlots; }
    std::array<bool, kSlots> enabled_{};
    std::array<bool, kSlots> checked_{};
    bool editingMenus_ = true;
};

TPageCommandStates PageCommandStates(const TPageSituation& s);

// Fills the table facts of the situation for the caret standing in `cell`
// (a cell of a table); the rest of the situation stays.
void SetTableFacts(TPageSituation& s, const document::TGlyph& cell);

// Command indexes the page window handles, by menu.
inline constexpr int kCmdUndo = 10, kCmdRedo = 11, kCmdCut = 12, kCmdCopy = 13, kCmdPaste = 14,
                     kCmdDelete = 15, kCmdSelectAll = 16, kCmdHtmlOutput = 17;
inline constexpr int kCmdCharStandard = 74;   // 75-82 the style bits 0-7
inline constexpr int kCmdCharDialog = 83, kCmdCharGradient = 84;
inline constexpr int kCmdParagraphFirst = 85;  // 85-104: types 1-20
inline constexpr int kCmdAlignLeft = 105, kCmdAlignCentre = 106, kCmdAlignRight = 107;
inline constexpr int kCmdIndentRight = 108, kCmdIndentLeft = 109, kCmdLink = 110;
inline constexpr int kCmdRowAbove = 116, kCmdRowBelow = 117, kCmdColumnLeft = 118, kCmdColumnRight = 119,
                     kCmdDeleteRow = 120, kCmdDeleteColumn = 121, kCmdMergeRight = 122, kCmdMergeDown = 123,
                     kCmdSplitAcross = 124, kCmdSplitDown = 125, kCmdSort = 159, kCmdCellMoveFirst = 160,
                     kCmdCellPasteFirst = 164;
inline constexpr int kCmdFrameFirst = 136, kCmdFrameLast = 140;
inline constexpr int kCmdPictogram = 168, kCmdFormatCheck = 177;
// Menu items outside the command table: "改行禁止(&R)", the "字体(&C)"
// submenu, the "画面領域(&S)" submenu.
inline constexpr int kItemNoBreak = 182, kItemCharMenu = 183, kItemScreenArea = 184;

}  // namespace html::ui
