/*
 * Turns a command code and its parameters into a command for a list, or null when there is nothing
 * to run. CreateCommand first requires the list's control and its current position. It then
 * handles the general codes in a switch, then looks the code up in kElements as an element insert
 * or change, and finally tries the format factory and the table factory in that order. Element
 * commands share two classes, parameterized by the code and by the record kind taken from the
 * table.
 */
#include "commands/command_factory.h"

#include "commands/com_basic.h"
#include "commands/com_change.h"
#include "commands/com_format_factory.h"
#include "commands/com_table_factory.h"
#include "commands/com_link.h"
#include "commands/com_paste.h"
#include "commands/command_codes.h"
#include "document/glyph_records.h"
#include "view/html_control.h"

namespace commands {

namespace {

// Insert codes of single elements and the record kind of their glyph.
struct TElementCode {
    int insert;
    int change;   // -1: no change command of this table
    uint8_t kind;
};

// One row per single element: its insert code, its change code and the record kind of its glyph.
// Both lookups scan the rows in order and return the first match.
constexpr TElementCode kElements[] = {
    {cmInputImg, cmChangeImg, 2},
    {cmInputHr, cmChangeHr, 3},
    {cmInputMark, cmChangeMark, 4},
    {cmInputTag, cmChangeTag, 5},
    {cmInputEmbed, cmChangeEmbed, 6},
    {cmInputApplet, cmChangeApplet, 20},
    {cmInputMarqueeBegin, cmChangeMarqueeBegin, 21},
    {cmInputMarqueeEnd, -1, 22},
    {cmInputInputBegin, cmChangeInputBegin, 10},
    {cmInputInputEnd, -1, 11},
    {cmInputInputText, cmChangeInputText, 12},
    {cmInputInputTexts, cmChangeInputTexts, 13},
    {cmInputInputCheck, cmChangeInputCheck, 14},
    {cmInputInputSelect, cmChangeInputSelect, 15},
    {cmInputInputButton, cmChangeInputButton, 16},
    {cmInputInputHide, cmChangeInputHide, 17},
    {cmInputInputImg, cmChangeInputImg, 18},
    {cmInputInputFile, cmChangeInputFile, 19},
};

const TElementCode* FindInsert(int code) {
    for (const auto& e : kElements)
        if (e.insert == code) return &e;
    return nullptr;
}

const TElementCode* FindChange(int code) {
    for (const auto& e : kElements)
        if (e.change == code) return &e;
    return nullptr;
}

// Whether the document layer has a glyph class for the record kind.
bool CanMakeGlyph(view::THtmlControl& control, uint8_t kind) {
    // An insert is offered only when both a record of this kind and a glyph for it can be made; if
    // either fails, the factory answers null.
    const auto record = CreateCbrd(kind);
    return record != nullptr && document::CreateGlyphFor(*record, control) != nullptr;
}

template <class T>
std::unique_ptr<TCommand> IfValid(std::unique_ptr<T> command) {
    if (!command->Valid()) return nullptr;
    return command;
}

// Anchor names and raw tags may come as text or as their record.
std::unique_ptr<TCbrd> NamedSettings(uint8_t kind, const TCommandParams& params) {
    // A record given in Settings wins and is cloned. Only kind 4 (a TCbrdMark) and kind 5 (a
    // TCbrdTag) can also be built from Text, so any other change without Settings yields null.
    if (params.Settings != nullptr) return params.Settings->Clone(nullptr);
    if (kind == 4) {
        auto mark = std::make_unique<TCbrdMark>();
        mark->Name = params.Text;
        return mark;
    }
    if (kind == 5) {
        auto tag = std::make_unique<TCbrdTag>();
        tag->Text = params.Text;
        return tag;
    }
    return nullptr;
}

std::unique_ptr<TCommand> CreateElementInsert(TCommandList& list, const TElementCode& e,
                                              const TCommandParams& params) {
    if (!CanMakeGlyph(*list.Control(), e.kind)) return nullptr;
    std::string text = params.Text;
    // A mark or tag record replaces Text with its name or tag text; Settings of any other type
    // leaves Text as given. Value is passed on unchanged, for example the image item id of
    // cmInputImg.
    if (params.Settings != nullptr) {
        if (const auto* mark = dynamic_cast<const TCbrdMark*>(params.Settings.get())) text = mark->Name;
        if (const auto* tag = dynamic_cast<const TCbrdTag*>(params.Settings.get())) text = tag->Text;
    }
    return std::make_unique<TComInputElement>(list, e.insert, e.kind, params.Value, text);
}

std::unique_ptr<TCommand> CreateElementChange(TCommandList& list, const TElementCode& e,
                                              const TCommandParams& params) {
    const auto settings = NamedSettings(e.kind, params);
    if (settings == nullptr) return nullptr;
    return IfValid(std::make_unique<TComChangeElement>(list, e.change, *settings));
}

}  // namespace

std::unique_ptr<TCommand> CreateCommand(TCommandList& list, int code, const TCommandParams& params) {
    // Every code, the format and table ones included, needs a control with a current position;
    // without one nothing is created.
    if (list.Control() == nullptr || list.Control()->Current == nullptr) return nullptr;
    switch (code) {
        case cmInputAscii:
            // Only the low 16 bits are kept: a Value of 0x10041 gives the character 0x0041.
            return std::make_unique<TComInputAscii>(list, static_cast<uint16_t>(params.Value));
        case cmInputWords:
            if (params.Codes.empty()) return nullptr;
            return std::make_unique<TComInputWords>(list, params.Codes);
        case cmInputReturn:
            return std::make_unique<TComInputReturn>(list, params.Value);
        case cmSetMap:
            return IfValid(std::make_unique<TComChangeElement>(list, params.Lines));
        case cmDelete:
            return IfValid(std::make_unique<TComDelete>(list));
        case cmCut:
            return IfValid(std::make_unique<TComCut>(list));
        case cmChangeRetType:
            return IfValid(std::make_unique<TComChangeRetType>(list, params.Value));
        case cmPaste:
            // Records may be null here, unlike cmDirectPaste below, which needs a list to insert.
            return std::make_unique<TComPaste>(list, params.Records);
        case cmPasteFile:
        case cmPasteTag:
            if (!HasFragmentBuilder()) return nullptr;
            // File and tag pastes share one class, told apart by the code, and are created only
            // when HasFragmentBuilder() answers true.
            return std::make_unique<TComPasteHtml>(list, code, params.Text);
        case cmMove:
            return IfValid(std::make_unique<TComMove>(list, params.Value));
        case cmLink:
            if (params.Link == nullptr) return nullptr;
            return IfValid(std::make_unique<TComLink>(list, *params.Link));
        case cmDirectPaste:
            if (params.Records == nullptr) return nullptr;
            return std::make_unique<TComDirectPaste>(list, *params.Records);
        default:
            break;
    }
    // Codes not handled above are tried in this order, and the first helper that answers non-null
    // decides.
    if (const TElementCode* e = FindInsert(code)) return CreateElementInsert(list, *e, params);
    if (const TElementCode* e = FindChange(code)) return CreateElementChange(list, *e, params);
    if (auto format = CreateFormatCommand(list, code, params)) return format;
    if (auto table = CreateTableCommand(list, code, params)) return table;
    // Font, paragraph, link and table commands are made by their own layers.
    return nullptr;
}

}  // namespace commands
