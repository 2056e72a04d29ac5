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
    cmFontStyle = 3,
    cmFontHeight = 4,
    cmFontColor = 5,
    cmFontGrad = 6,
    cmFontName = 7,
    cmFontNoBr = 8,
    cmFont = 9,
    cmInputImg = 10,         // Value: image item id
    cmSetMap = 11,           // Lines: image map lines
    cmRowAlign = 12,
    cmRowType = 13,
    cmRowIndent = 14,
    cmDelete = 15,
    cmInputHr = 16,
    cmInputTable = 17,
    cmUniteCell = 18,
    cmUnuniteCell = 19,
    cmInputMark = 20,        // Text: anchor name
    cmChangeRetType = 21,    // Value: break kind
    cmChangeCell = 22,
    cmChangeTable = 23,
    cmChangeHr = 24,         // Settings: a TCbrdHr
    cmChangeImg = 25,        // Settings: a TCbrdImg
    cmChangeMark = 26,       // Text: anchor name
    cmLink = 27,             // Link: the new link of the selection
    cmTableAddRow = 28,
    cmTableAddCol = 29,
    cmTableDelCol = 30,
    cmTableDelRow = 31,
    cmTableSort = 32,
    cmTableMove = 33,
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
    cmTablePaste = 68,
};

constexpr int kCommandCodeCount = 69;

// Class name ("TComInputAscii") and display name ("文字入力") of a code;
// empty outside 0-68.
const char* CommandClassName(int code);
std::string CommandName(int code);

}  // namespace commands
