#pragma once
// Which page commands a page window allows and which menu items carry a
// check, worked out from what the caret and the selection stand on. Kept
// apart from the window so that every rule can be checked as a table.
// Commands are named by their index in the keyboard command table.
#include <array>
#include <cstdint>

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

// Command indexes the page window handles, by menu.
inline constexpr int kCmdUndo = 10, kCmdRedo = 11, kCmdCut = 12, kCmdCopy = 13, kCmdPaste = 14,
                     kCmdDelete = 15, kCmdSelectAll = 16, kCmdHtmlOutput = 17;
inline constexpr int kCmdCharStandard = 74;   // 75-82 the style bits 0-7
inline constexpr int kCmdCharDialog = 83, kCmdCharGradient = 84;
inline constexpr int kCmdParagraphFirst = 85;  // 85-104: types 1-20
inline constexpr int kCmdAlignLeft = 105, kCmdAlignCentre = 106, kCmdAlignRight = 107;
inline constexpr int kCmdIndentRight = 108, kCmdIndentLeft = 109, kCmdLink = 110;
inline constexpr int kCmdFrameFirst = 136, kCmdFrameLast = 140;
inline constexpr int kCmdPictogram = 168, kCmdFormatCheck = 177;
// Menu items outside the command table: "改行禁止(&R)", the "字体(&C)"
// submenu, the "画面領域(&S)" submenu.
inline constexpr int kItemNoBreak = 182, kItemCharMenu = 183, kItemScreenArea = 184;

}  // namespace html::ui
