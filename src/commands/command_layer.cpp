#include "commands/command_layer.h"

#include "commands/command.h"
#include "commands/command_codes.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace commands {

namespace {

// The control names the commands it issues by its own numbers.
constexpr bool SameCode(int control, int command) { return control == command; }
static_assert(SameCode(view::cmInputAscii, cmInputAscii));
static_assert(SameCode(view::cmInputWords, cmInputWords));
static_assert(SameCode(view::cmInputReturn, cmInputReturn));
static_assert(SameCode(view::cmInputImg, cmInputImg));
static_assert(SameCode(view::cmDelete, cmDelete));
static_assert(SameCode(view::cmChangeCell, cmChangeCell));
static_assert(SameCode(view::cmChangeTable, cmChangeTable));
static_assert(SameCode(view::cmChangeImg, cmChangeImg));
static_assert(SameCode(view::cmLink, cmLink));
static_assert(SameCode(view::cmCut, cmCut));
static_assert(SameCode(view::cmPaste, cmPaste));
static_assert(SameCode(view::cmMove, cmMove));
static_assert(SameCode(view::cmInputEmbed, cmInputEmbed));
static_assert(SameCode(view::cmChangeEmbed, cmChangeEmbed));
static_assert(SameCode(view::cmChangeApplet, cmChangeApplet));
static_assert(SameCode(view::cmChangeInputImg, cmChangeInputImg));
static_assert(SameCode(view::cmDirectPaste, cmDirectPaste));

// What the list does to its control around every command.
class TControlHooks : public TCommandHooks {
public:
    explicit TControlHooks(view::THtmlControl& control) : control_(control) {}
    void Focus() override { control_.Host().SetFocus(); }
    void Refresh() override {
        control_.FlushLayouts();
        // The caret shown again where it stands, as a caret move: the page
        // window takes its states from there, and typing moves no caret of
        // its own, so undo and redo would otherwise never be enabled.
        if (control_.Current) control_.SetCurrent(control_.Current);
        else control_.PlaceCaret();
        control_.RepaintSelection();
    }
    void Modified() override {
        control_.MarkChanged();
        // The page item needs writing out again; this also marks the project.
        if (control_.Factory != nullptr)
            if (auto* page = dynamic_cast<project::TItemPage*>(control_.Factory->ItemById(control_.PageItem)))
                page->SetNeedsOutput(true);
    }

private:
    view::THtmlControl& control_;
};

// Codes whose settings block is an element's clipboard record.
bool TakesRecordSettings(int code) {
    switch (code) {
        case cmChangeHr: case cmChangeImg: case cmChangeMark: case cmChangeTag: case cmInputMark:
        case cmInputTag: case cmChangeEmbed: case cmChangeApplet: case cmChangeMarqueeBegin:
        case cmChangeInputBegin: case cmChangeInputText: case cmChangeInputTexts: case cmChangeInputCheck:
        case cmChangeInputSelect: case cmChangeInputButton: case cmChangeInputHide: case cmChangeInputImg:
        case cmChangeInputFile: case cmChangeCell: case cmChangeTable:
            return true;
        default:
            return false;
    }
}

}  // namespace

TCommandParams ParamsFromArgs(int code, const view::TCommandArgs& args) {
    TCommandParams p;
    p.Value = static_cast<int32_t>(args.Value);
    p.Value2 = static_cast<int32_t>(args.Value2);
    if (args.Words != nullptr) p.Codes = args.Words->Codes();
    p.Records = args.Records;
    p.Link = args.Link;
    if (args.Settings != nullptr && TakesRecordSettings(code))
        p.Settings = static_cast<const TCbrd*>(args.Settings)->Clone(nullptr);
    return p;
}

void InstallCommands() {
    view::TCommandLayer layer;
    layer.create = [](view::THtmlControl& control) {
        auto* list = new TCommandList(&control);
        list->SetHooks(std::make_unique<TControlHooks>(control));
        return list;
    };
    layer.destroy = [](TCommandList* list) { delete list; };
    layer.clear = [](TCommandList& list) { list.Clear(); };
    layer.execute = [](TCommandList& list, int code, const view::TCommandArgs& args) {
        list.Execute(code, ParamsFromArgs(code, args));
    };
    view::InstallCommandLayer(std::move(layer));
}

}  // namespace commands
