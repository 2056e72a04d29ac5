/*
 * Handles dropping one project item onto the page. CanDropItems accepts exactly one non-folder
 * item on an editable control. DropItems either relinks an existing selection, or moves the caret
 * to the drop point, asks the host for a menu choice and passes the tag to ApplyDropTag. Each tag
 * runs one or more commands through ExecuteCommand; setting the page background is the exception
 * and writes the head directly. The link variants remember the caret offset before inserting and
 * then link everything inserted since.
 */
#include "commands/html_drop.h"

#include <string>

#include "commands/com_basic.h"
#include "commands/com_table.h"
#include "common/codepage.h"
#include "document/glyph.h"
#include "document/table.h"
#include "platform/image_info.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace view {

namespace {

using document::TGlyph;

project::TItem* ItemOf(const THtmlControl& control, int32_t id) {
    return control.Factory != nullptr ? control.Factory->ItemById(id) : nullptr;
}

bool Editable(const THtmlControl& control) {
    // Offscreen controls, frame contents, and controls without a body or a command list refuse
    // drops.
    return !control.Flags.Offscreen && !control.FrameContent && control.Body != nullptr &&
           control.Commands != nullptr;
}

// Types text (the page's code page) at the caret as one command.
bool TypeText(THtmlControl& control, const std::string& bytes) {
    control.Typing.Clear();
    // Codes below 32, line ends included, are dropped. The shared Typing buffer is cleared both
    // before and after, so it never keeps drop text.
    for (char16_t code : common::ToCodes(bytes, control.Settings.CodePage))
        if (code >= 32) control.Typing.Add(static_cast<uint16_t>(code));
    const bool any = control.Typing.Count() > 0;
    // Text with nothing left to type runs no command and answers false.
    if (any) {
        TCommandArgs args;
        args.Words = &control.Typing;
        control.ExecuteCommand(cmInputWords, args);
    }
    control.Typing.Clear();
    return any;
}

bool InsertImage(THtmlControl& control, int32_t itemId) {
    TCommandArgs args;
    args.Value = itemId;
    control.ExecuteCommand(cmInputImg, args);
    return true;
}

// An embedded object showing the item, as large as its picture when it is
// one; the insert and the settings are two steps of the history, as the
// insert menu and the object dialog make them.
bool InsertObject(THtmlControl& control, const project::TItem& item) {
    control.ExecuteCommand(cmInputEmbed);
    // The insert command runs with default arguments, and LastInsertedElement then finds the glyph
    // it made.
    TGlyph* made = control.Commands != nullptr ? commands::LastInsertedElement(*control.Commands) : nullptr;
    if (made == nullptr) return false;
    TGlyph* after = control.Current;
    commands::TCbrdList list(control.PageItem);
    // The object's current settings are read back as records, so the change command gets the full
    // settings with only the item and size replaced.
    made->ToClipboard(list);
    auto* settings = list.Count() == 1 ? dynamic_cast<commands::TCbrdEmbed*>(list.Items(0)) : nullptr;
    // Anything other than a single embed record leaves the plain insert in place and answers
    // false.
    if (settings == nullptr) return false;
    settings->ItemId = item.Id();
    if (item.Kind() == project::TItemKind::Image) {
        // The size is set only when the image file's information can be read.
        if (const auto info = platform::ImageInfoFromFile(control.Items().ItemPath(item.Id()))) {
            settings->Width = info->width;
            settings->Height = info->height;
        }
    }
    // The new object is made current and selected so that the change command acts on it.
    control.SetCurrent(made);
    control.Select(made, false);
    TCommandArgs args;
    args.Settings = settings;
    control.ExecuteCommand(cmChangeEmbed, args);
    if (after != nullptr) control.SetCurrent(after);
    return true;
}

// Links what was inserted since `start` (a document offset) to the item.
void LinkSince(THtmlControl& control, int start, int32_t itemId) {
    TGlyph* from = control.GlyphAtOffset(start);
    // When nothing was inserted (the glyph at start is still the caret), no link is made.
    if (from == nullptr || control.Current == nullptr || from == control.Current) return;
    control.Select(from, false);
    control.Select(control.Current, true);
    control.RepaintSelection();
    commands::TLinkStyle link;
    link.ItemId = itemId;
    TCommandArgs args;
    args.Link = &link;
    control.ExecuteCommand(cmLink, args);
}

// The selection keeps its link's other attributes; only the target changes.
bool LinkSelection(THtmlControl& control, int32_t itemId) {
    commands::TLinkStyle link = control.GetSelectionLink();
    link.ItemId = itemId;
    // Clearing the anchor and URL leaves the item as the link's only target.
    link.Anchor.clear();
    link.Url.clear();
    TCommandArgs args;
    args.Link = &link;
    control.ExecuteCommand(cmLink, args);
    return true;
}

const document::TTable* TableAtCaret(const THtmlControl& control) {
    const TGlyph* cell = control.Current != nullptr ? control.Current->EnclosingCell() : nullptr;
    // The table is the cell's parent. A cell under any other kind of glyph gives null.
    return cell != nullptr ? dynamic_cast<const document::TTable*>(cell->Parent()) : nullptr;
}

// Only the cell's background changes; the mask leaves the rest alone.
bool SetCellBackground(THtmlControl& control, int32_t itemId) {
    commands::TCbrdCell cell;
    cell.Background = itemId;
    TCommandArgs args;
    // The mask limits the change to the background field of the cell settings.
    args.Value = commands::cmaskBackground;
    args.Settings = &cell;
    control.ExecuteCommand(cmChangeCell, args);
    return true;
}

// The table command takes every setting, so the table's own come along.
bool SetTableBackground(THtmlControl& control, int32_t itemId) {
    const document::TTable* table = TableAtCaret(control);
    if (table == nullptr) return false;
    commands::TCbrdList list;
    table->ToClipboard(list);
    auto* settings = dynamic_cast<commands::TCbrdTable*>(list.Items(0));
    if (settings == nullptr) return false;
    settings->Background = itemId;
    TCommandArgs args;
    args.Settings = settings;
    control.ExecuteCommand(cmChangeTable, args);
    return true;
}

TDropMenuState MenuStateFor(const THtmlControl& control, const project::TItem& item) {
    TDropMenuState state;
    state.ItemId = item.Id();
    state.Images = item.Kind() == project::TItemKind::Image;
    state.Comments = !item.InUrlTree();
    // Table backgrounds are offered only for images, and only while the caret is inside a table.
    state.TableBackgrounds = state.Images && TableAtCaret(control) != nullptr;
    return state;
}

// Whether a chosen tag is one the menu had enabled for this item.
bool TagEnabled(const TDropMenuState& state, int tag) {
    switch (tag) {
        case dtImage: case dtImageLink: case dtPageBackground:
            return state.Images;
        case dtComment: case dtCommentLink:
            return state.Comments;
        case dtTableBackground: case dtCellBackground:
            return state.TableBackgrounds;
        default:
            // Other tags (name, URL, object and the rest) are allowed when they fall in the menu's
            // range. Anything outside it is refused.
            return tag >= dtImage && tag <= dtCellBackground;
    }
}

}  // namespace

bool CanDropItems(const THtmlControl& control, const std::vector<int32_t>& itemIds) {
    if (itemIds.size() != 1 || !Editable(control)) return false;
    const project::TItem* item = ItemOf(control, itemIds.front());
    return item != nullptr && !item->IsFolderKind();
}

bool DropItems(THtmlControl& control, const std::vector<int32_t>& itemIds, document::TPoint p) {
    if (!CanDropItems(control, itemIds)) return false;
    const int32_t itemId = itemIds.front();
    // A selection that holds the caret is relinked at once, without the menu.
    if (control.Current != nullptr && control.IsSelected(*control.Current) && control.HasSelection())
        return LinkSelection(control, itemId);
    control.ObjectSelected = nullptr;
    // When the drop point hits no glyph, the caret stays where it was.
    if (TGlyph* at = control.HitTest(p, false, true, false)) control.SetCurrent(at);
    control.CollapseSelection();
    control.RepaintSelection();
    // CanDropItems just found this item, so the dereference has a target.
    const TDropMenuState state = MenuStateFor(control, *ItemOf(control, itemId));
    const int tag = control.Host().ShowDropMenu(p, state);
    // The item may have gone while the menu was open.
    if (tag < 0 || !TagEnabled(state, tag) || ItemOf(control, itemId) == nullptr) return false;
    return ApplyDropTag(control, itemId, tag);
}

bool ApplyDropTag(THtmlControl& control, int32_t itemId, int tag) {
    project::TItem* item = ItemOf(control, itemId);
    if (item == nullptr || control.Current == nullptr || !Editable(control)) return false;
    // The offset is taken before inserting, so LinkSince can find the start of what went in.
    const int start = control.DocumentOffset(control.Current);
    bool done = false;
    switch (tag) {
        case dtImage: case dtImageLink:
            done = InsertImage(control, itemId);
            break;
        case dtName: case dtNameLink:
            done = TypeText(control, item->Name());
            break;
        case dtComment: case dtCommentLink:
            done = TypeText(control, item->GetComment());
            break;
        case dtUrl: case dtUrlLink:
            done = TypeText(control, item->GetUrl());
            break;
        case dtPageBackground:
            control.Head.BackgroundItem = itemId;
            control.MarkChanged();
            control.InvalidateAll();
            // The page background is written into the head directly. It returns before the caret
            // is placed and the repaint below.
            return true;
        case dtTableBackground:
            return SetTableBackground(control, itemId);
        case dtCellBackground:
            return TableAtCaret(control) != nullptr && SetCellBackground(control, itemId);
        case dtObject:
            done = InsertObject(control, *item);
            break;
        default:
            return false;
    }
    const bool link = tag == dtImageLink || tag == dtNameLink || tag == dtCommentLink || tag == dtUrlLink;
    // A link is made only when something was inserted.
    if (done && link) LinkSince(control, start, itemId);
    control.PlaceCaret();
    control.Host().RepaintNow();
    return done;
}

}  // namespace view
