#pragma once
// The command numbers callers pass to TCommandList::Execute, with the
// class each creates and its display name. The parameters each reads from
// TCommandParams are noted beside the code.
#include <string>

namespace commands {

enum TCommandCode : int {
    cmInputAscii = 0,        // Value: character code (16 bit)
    cmInputWords = 1,        // Codes: the input method's result
    cmInputReturn = 2,       // Value: break kind (1 paragraph end, 2-5 line breaks)
    cmFontStyle = 3,         // Value: style bit 0-7, Value2: on (1) / off (0)
    cmFontHeight = 4,        // Value: font size code 0-19
    cmFontColor = 5,         // Value: colour 0x00BBGGRR (-1 none)
    cmFontGrad = 6,          // Value: mode 0-4, Value2: start colour, Value3: end colour
    cmFontName = 7,          // Text: font name (or Settings: a TCbrdChar's face)
    cmFontNoBr = 8,          // Value: on (1) / off (0)
    cmFont = 9,              // Settings: a TCbrdChar holding every character setting
    cmInputImg = 10,         // Value: image item id
    cmSetMap = 11,           // Lines: image map lines
    cmRowAlign = 12,         // Value: alignment (0 none, 1 left, 2 right, 4 center)
    cmRowType = 13,          // Value: paragraph type 0-20
    cmRowIndent = 14,        // Value: list level change (+1, -1)
    cmDelete = 15,
    cmInputHr = 16,
    cmInputTable = 17,       // Value: columns, Value2: rows
    cmUniteCell = 18,        // Value: 0 right, 1 down (the caret's cell)
    cmUnuniteCell = 19,      // Value: 0 horizontal, 1 vertical
    cmInputMark = 20,        // Text: anchor name
    cmChangeRetType = 21,    // Value: break kind
    cmChangeCell = 22,       // Settings: a TCbrdCell, Value: mask (TCellMask of com_table.h)
    cmChangeTable = 23,      // Settings: a TCbrdTable
    cmChangeHr = 24,         // Settings: a TCbrdHr
    cmChangeImg = 25,        // Settings: a TCbrdImg
    cmChangeMark = 26,       // Text: anchor name
    cmLink = 27,             // Link: the new link of the selection
    cmTableAddRow = 28,      // Value: row index, Value2: 2 above (copies the row after), 3 below
    cmTableAddCol = 29,      // Value: column index, Value2: 0 left (copies the column after), 1 right
    cmTableDelCol = 30,      // the caret's column (Value is not read)
    cmTableDelRow = 31,      // the caret's row (Value is not read)
    cmTableSort = 32,        // Value: type 0-3; types 0, 1: Value2 descending; types 2, 3:
                             // Codes: (index, descending) pairs. The selected block or the table
    cmTableMove = 33,        // Value: 0 left, 1 right, 2 up, 3 down (selected block or caret cell)
    cmCut = 34,
    cmPaste = 35,            // Records as read from the clipboard, or it reads the clipboard
    cmPasteFile = 36,        // Text: file name (UTF-8 path)
    cmPasteTag = 37,         // Text: HTML text
    cmMove = 38,             // Value: target document offset
    cmInputTag = 39,         // Text: raw HTML
    cmChangeTag = 40,        // Text: raw HTML
    cmInputEmbed = 41,
    cmChangeEmbed = 42,      // Settings: a TCbrdEmbed
    cmInputApplet = 43,
    cmChangeApplet = 44,     // Settings: a TCbrdApplet
    cmInputMarqueeBegin = 45,
    cmInputMarqueeEnd = 46,
    cmChangeMarqueeBegin = 47,  // Settings: a TCbrdMarqueeBegin
    cmInputInputBegin = 48,
    cmChangeInputBegin = 49,    // Settings: a TCbrdInputBegin
    cmInputInputEnd = 50,
    cmInputInputText = 51,
    cmChangeInputText = 52,
    cmInputInputTexts = 53,
    cmChangeInputTexts = 54,
    cmInputInputCheck = 55,
    cmChangeInputCheck = 56,
    cmInputInputSelect = 57,
    cmChangeInputSelect = 58,
    cmInputInputButton = 59,
    cmChangeInputButton = 60,
    cmInputInputHide = 61,
    cmChangeInputHide = 62,
    cmInputInputImg = 63,       // Value: image item id
    cmChangeInputImg = 64,
    cmInputInputFile = 65,
    cmChangeInputFile = 66,
    cmDirectPaste = 67,         // Records: the list to insert (copied)
    cmTablePaste = 68,          // Value: 0 left, 1 right, 2 above, 3 below; Records: a copied
                                // block (with its header), or none to read the clipboard
};

constexpr int kCommandCodeCount = 69;

// Class name ("TComInputAscii") and display name ("文字入力") of a code;
// empty outside 0-68.
const char* CommandClassName(int code);
std::string CommandName(int code);

}  // namespace commands
