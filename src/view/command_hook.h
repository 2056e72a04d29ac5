#pragma once
// How the editor control reaches its command list without depending on the
// command layer at build time: commands/ installs a TCommandLayer once (the
// programs and tests do it at start-up), and the control makes its list,
// runs numbered commands and frees the list through it. Without one
// installed the control shows and moves but changes nothing.
#include <cstdint>
#include <functional>

namespace commands {
class TCbrdList;
class TCommandList;
struct TLinkStyle;
}  // namespace commands

namespace document {
class TWordList;
}

namespace view {

class THtmlControl;

// The parameter block of a command. Which fields a command reads is given
// with each command number; the rest stay at their defaults.
struct TCommandArgs {
    int64_t Value = 0;    // character code, break kind, item id, document offset
    int64_t Value2 = 0;   // a second number (a size, an on/off flag)
    const document::TWordList* Words = nullptr;
    const commands::TCbrdList* Records = nullptr;
    const commands::TLinkStyle* Link = nullptr;
    const void* Settings = nullptr;  // a command's own settings record
};

// Command numbers the view issues.
enum TViewCommand : int {
    cmInputAscii = 0,
    cmInputWords = 1,
    cmInputReturn = 2,
    cmInputImg = 10,
    cmDelete = 15,
    cmChangeCell = 22,
    cmChangeTable = 23,
    cmChangeHr = 24,
    cmChangeImg = 25,
    cmLink = 27,
    cmCut = 34,
    // Records, when given, hold what the control read from the clipboard
    // (plain text with its line ends already made line breaks).
    cmPaste = 35,
    cmMove = 38,
    cmInputEmbed = 41,
    cmChangeEmbed = 42,
    cmChangeApplet = 44,
    cmChangeInputImg = 64,
    cmDirectPaste = 67,
};

struct TCommandLayer {
    std::function<commands::TCommandList*(THtmlControl& control)> create;
    std::function<void(commands::TCommandList* list)> destroy;
    // Runs command `code`; an unknown code does nothing.
    std::function<void(commands::TCommandList& list, int code, const TCommandArgs& args)> execute;
    // Forgets the whole history (a change of encoding altered characters).
    std::function<void(commands::TCommandList& list)> clear;
};

void InstallCommandLayer(TCommandLayer layer);
const TCommandLayer& CommandLayer();

// Frees a list through the installed layer.
struct TCommandListDeleter {
    void operator()(commands::TCommandList* list) const;
};

}  // namespace view
