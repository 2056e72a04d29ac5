#pragma once
// The numbered help topics the editor's windows open (their "ﾍﾙﾌﾟ" buttons
// and the Help menu). Each number has a page in the editor's help book;
// a test checks every entry of kEditorHelpTopics against the book, so a
// window that opens a topic takes its number from here.
namespace platform::help {

inline constexpr int kCell = 1;
inline constexpr int kDocument = 3;         // document settings, first tab
inline constexpr int kRule = 6;
inline constexpr int kImage = 7;
inline constexpr int kTag = 8;
inline constexpr int kMark = 10;
inline constexpr int kFont = 11;
inline constexpr int kImageMap = 13;
inline constexpr int kTable = 14;
inline constexpr int kFrameset = 15;
inline constexpr int kFrame = 16;
inline constexpr int kLineBreak = 18;
inline constexpr int kInsertTable = 20;
inline constexpr int kEmbed = 23;
inline constexpr int kForm = 41;
inline constexpr int kInputText = 42;
inline constexpr int kInputTexts = 43;
inline constexpr int kInputCheck = 44;
inline constexpr int kInputSelect = 45;
inline constexpr int kInputButton = 46;
inline constexpr int kInputHide = 47;
inline constexpr int kInputImage = 48;
inline constexpr int kInputFile = 49;
inline constexpr int kApplet = 50;
inline constexpr int kMarquee = 51;
inline constexpr int kExtension = 53;       // "<%s>の拡張"
inline constexpr int kDocumentMore = 60;    // document settings, "拡張" tab
inline constexpr int kFtpImage = 70;
inline constexpr int kToolbars = 100;       // "ﾂｰﾙﾊﾞｰの説明"
inline constexpr int kOptionsFirstTab = 200;  // the options dialog: 200 + tab
inline constexpr int kOptionsTabs = 8;

// Every topic number above, the options dialog's tabs one by one.
inline constexpr int kEditorHelpTopics[] = {
    kCell,       kDocument,    kRule,         kImage,       kTag,        kMark,        kFont,
    kImageMap,   kTable,       kFrameset,     kFrame,       kLineBreak,  kInsertTable, kEmbed,
    kForm,       kInputText,   kInputTexts,   kInputCheck,  kInputSelect, kInputButton, kInputHide,
    kInputImage, kInputFile,   kApplet,       kMarquee,     kExtension,  kDocumentMore, kFtpImage,
    kToolbars,   kOptionsFirstTab + 0, kOptionsFirstTab + 1, kOptionsFirstTab + 2, kOptionsFirstTab + 3,
    kOptionsFirstTab + 4, kOptionsFirstTab + 5, kOptionsFirstTab + 6, kOptionsFirstTab + 7,
};

}  // namespace platform::help
