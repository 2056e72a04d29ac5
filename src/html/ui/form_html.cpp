/*
 * Hosts the HTML editor view for one project page, along with a tab bar that switches between
 * editing, a preview of the written output and a preview of the page's URL. LoadPage loads the
 * page into the view's control and registers that control in the host's open-page list. Editing
 * actions go through the control's command list, and their exceptions are shown as warnings. After
 * each action UpdateCommandStates takes a TPageSituation snapshot, rebuilds states_ from it and
 * notifies the host, and RunMenuCommand uses states_ to decide which menu commands may run. Retire
 * must run before teardown: it clears the callbacks, unregisters the page, saves frames and closes
 * the page, and it does nothing on a second call.
 */
#include "html/ui/form_html.h"

#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <cstdio>

#include "commands/com_basic.h"
#include "commands/command.h"
#include "commands/command_codes.h"
#include "commands/csv.h"
#include "commands/search.h"
#include "commands/ui/form_search.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "dialogs/element_dialogs.h"
#include "document/glyph.h"
#include "html/ui/page_preview.h"
#include "platform/qt/qt_text.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/ui/form_link.h"
#include "records/cbrd_list.h"
#include "site/links.h"
#include "site/page_output.h"
#include "view/html_control.h"
#include "view/ui/html_view.h"

namespace html::ui {

namespace {

// ShowOutputPreview shows this message when the page's output path is empty or its folder does not
// exist. Each filter below is a sequence of "caption|pattern" pairs separated by "|", as
// PickOpenFile and PickSaveFile receive them.
constexpr const char* kNoOutputFolder = "一度「FTPイメージ出力」を行ってください";
constexpr const char* kHtmlFilter = "HTMLﾌｧｲﾙ (*.htm; *.html)|*.htm;*.html";
constexpr const char* kHtmlTextFilter =
    "HTMLﾌｧｲﾙ (*.htm; *.html)|*.htm;*.html|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*";
constexpr const char* kCsvFilter = "CSVﾌｧｲﾙ (*.csv)|*.csv|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*";

// Both plain images and image-type form inputs count, and null gives false, so callers can pass
// Current or ObjectSelected unchecked.
bool IsImage(const document::TGlyph* g) {
    return g != nullptr && (g->Class() == document::TGlyphClass::Img || g->Class() == document::TGlyphClass::InputImg);
}

// The cell the glyph stands in, or none.
const document::TGlyph* CellOf(const document::TGlyph* g) {
    // The walk starts at the glyph itself, so a cell glyph returns itself; a glyph with no cell
    // among its ancestors gives null.
    for (; g != nullptr; g = g->Parent()) {
        if (g->Class() == document::TGlyphClass::Cell) return g;
    }
    return nullptr;
}

// The text of a menu item up to its first blank, then the command's name.
std::string CaptionWithName(const std::string& itemText, const std::string& name) {
    // find gives npos when there is no blank, and substr then keeps the whole text; "Undo Ctrl+Z"
    // with "Typing" becomes "Undo Typing". An empty name leaves a trailing blank.
    return itemText.substr(0, itemText.find(' ')) + " " + name;
}

}  // namespace

// The editor is the stack's first page (index 0), and the preview widget is added later, only when
// a preview is first shown. The tab bar sits below the stack. The control's callbacks keep the
// command states in step with caret moves and open the properties dialog on request.
TFormHtml::TFormHtml(TPageWindowHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName("TFormHtml");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedWidget(this);
    box_ = new view::ui::THtmlView(stack_);
    box_->setObjectName("Box");
    stack_->addWidget(box_);
    layout->addWidget(stack_, 1);
    BuildViewTabs();
    layout->addWidget(viewTabs_);
    setFocusProxy(box_);

    view::THtmlControl& control = box_->Control();
    // LoadPage sets the factory again, so a factory the host changes later still reaches the
    // control.
    control.Factory = host_.factory;
    control.OnCaretMove = [this](view::THtmlControl&, const platform::TRect&) { UpdateCommandStates(); };
    control.OnEditProperties = [this](view::THtmlControl&, document::TGlyph& glyph) { EditElement(glyph); };
    // Files dropped straight on the editor land where they were dropped.
    box_->onFilesDropped = [this](const std::vector<std::string>& paths, const QPoint& at) { return DropFiles(paths, at); };
    // The view reports viewport coordinates, and the host's menu callback receives screen
    // coordinates.
    connect(box_, &view::ui::THtmlView::contextMenuRequested, this, [this](const QPoint& pos) {
        if (host_.contextMenu) host_.contextMenu(box_->viewport()->mapToGlobal(pos));
    });
}

// The owner may call Retire earlier; because the second call does nothing, the destructor call is
// then harmless.
TFormHtml::~TFormHtml() { Retire(); }

// retired_ is set first, so UpdateCommandStates, EditElement and the other entry points stop
// acting while the page is being closed. Host callbacks are dropped so that nothing reaches a host
// that may already be going away.
void TFormHtml::Retire() {
    if (retired_) return;
    retired_ = true;
    view::THtmlControl& control = box_->Control();
    control.OnCaretMove = nullptr;
    control.OnEditProperties = nullptr;
    host_.statesChanged = nullptr;
    host_.contextMenu = nullptr;
    // Another window may have opened the page since; its registration stays.
    if (host_.openPages && registered_ != 0 && host_.openPages->ControlOf(registered_) == &control)
        host_.openPages->Unregister(registered_);
    // Both steps catch their exceptions, so Retire (and the destructor that calls it) never
    // throws. SaveFrames catches every exception; ClosePage catches only std::exception.
    try {
        SaveFrames();
    } catch (...) {
        platform::Services().questions->Warn("Error at SaveFrame");
    }
    try {
        control.ClosePage();
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(std::string("Error at THtmlControl ") + e.what());
    }
}

// The tab indexes 0, 1 and 2 match the cases of SetViewTab. changingTab_ keeps the currentChanged
// handler from reacting when the code itself moves the tab.
void TFormHtml::BuildViewTabs() {
    viewTabs_ = new QTabBar(this);
    viewTabs_->setObjectName("ViewTabs");
    viewTabs_->setShape(QTabBar::RoundedSouth);
    viewTabs_->setDrawBase(false);
    viewTabs_->setExpanding(false);
    for (const char* caption : {"編集", "プレビュー", "URLプレビュー"}) viewTabs_->addTab(QString::fromUtf8(caption));
    viewTabs_->setFocusPolicy(Qt::NoFocus);
    connect(viewTabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (changingTab_) return;
        if (!SetViewTab(index)) {
            // The tab stays where it was: the edit tab.
            changingTab_ = true;
            // With no preview widget the tab returns to 0. Otherwise it follows the stack's
            // current index: 0 for the editor, 1 for the preview widget.
            viewTabs_->setCurrentIndex(preview_ ? stack_->currentIndex() : 0);
            changingTab_ = false;
        }
    });
}

// ---------------------------------------------------------------- page

void TFormHtml::LoadPage(int32_t itemId) {
    // The registration lets other windows find this control by item id, and registered_ remembers
    // the id so that Retire can unregister it. A frame page switches to frame mode, which blocks
    // Execute, EditElement, DropFiles and the searches.
    view::THtmlControl& control = box_->Control();
    control.Factory = host_.factory;
    control.LoadPage(itemId);
    if (host_.openPages) {
        host_.openPages->Register(itemId, &control);
        registered_ = itemId;
    }
    if (project::TItemPage* page = Page(); page && page->framePage) SetFrameMode(true);
    UpdateCommandStates();
}

int32_t TFormHtml::PageItem() const { return box_->Control().PageItem; }

view::THtmlControl& TFormHtml::Control() const { return box_->Control(); }

// Gives null when there is no factory, or when the item with PageItem's id is not a TItemPage.
project::TItemPage* TFormHtml::Page() const {
    if (!host_.factory) return nullptr;
    return dynamic_cast<project::TItemPage*>(host_.factory->ItemById(PageItem()));
}

// WriteHtml and ShowOutputPreview call this before they write the page's HTML.
void TFormHtml::StorePage() {
    SaveFrames();
    box_->Control().ClosePage();
}

// Frame panels come with the frame editor; the flag and the stored block
// are kept meanwhile so that a frame page opens and closes unharmed.
void TFormHtml::SetFrameMode(bool on) {
    // The early return keeps a repeated call from collapsing the selection again. Turning the mode
    // off only clears the flag; page->framePage stays set.
    if (frameMode_ == on) return;
    frameMode_ = on;
    if (on) {
        box_->Control().CollapseSelection();
        if (project::TItemPage* page = Page()) page->framePage = true;
    }
    UpdateCommandStates();
}

void TFormHtml::SaveFrames() {}

// ---------------------------------------------------------------- states

TPageSituation TFormHtml::Situation() const {
    // A snapshot read by PageCommandStates. Paragraph, character and link facts stay at their
    // defaults when there is no caret glyph.
    const view::THtmlControl& c = box_->Control();
    TPageSituation s;
    s.frameMode = frameMode_;
    s.selection = c.HasSelection();
    s.cellBlock = c.IsCellSelection();
    s.target = c.Settings.TargetMode;
    s.grabbed = c.ObjectSelected != nullptr;
    s.grabbedImage = IsImage(c.ObjectSelected);
    s.caretImage = IsImage(c.Current);
    s.caretFormImage = c.Current && c.Current->Class() == document::TGlyphClass::InputImg;
    const document::TGlyph* cell = CellOf(c.Current);
    s.inTableCell = cell != nullptr;
    if (cell) SetTableFacts(s, *cell);
    // A cell block can be sorted when CellBlockIsPlain holds; a caret in one cell allows it only
    // when the cell spans exactly 1×1. The four move flags d = 0..3 are the directions that menu
    // commands 160..163 pass to cmTableMove.
    if (s.inTableCell || s.cellBlock) {
        s.cellBlockSortable =
            s.cellBlock ? c.CellBlockIsPlain() : cell && cell->ColSpan() == 1 && cell->RowSpan() == 1;
        for (int d = 0; d < 4; ++d) s.cellBlockCanMove[d] = c.CellBlockCanMove(d);
    }
    const platform::IClipboard& clipboard = *platform::Services().clipboard;
    s.clipboardCells = clipboard.HasFormat(commands::kCbrdCellsFormat);
    // Any text on the clipboard is enough, even without the record format.
    s.clipboardUsable = clipboard.HasFormat(commands::kCbrdFormat) || clipboard.GetText().has_value();
    if (c.Commands) {
        s.canUndo = c.Commands->CanUndo();
        s.canRedo = c.Commands->CanRedo();
    }
    if (c.Current) {
        const view::TParagraphState paragraph = c.GetSelectionParagraph();
        s.listLevel = paragraph.ListLevel;
        s.paragraphType = paragraph.Type;
        s.align = paragraph.Align;
        const document::TCharStyle style = c.GetSelectionCharStyle();
        s.styleBits = style.Style;
        s.noBreak = style.NoBr != 0;
        const document::TLinkStyle link = c.GetSelectionLink();
        // The flag is true only when the link's target item is a page that is not in the URL tree;
        // without a factory it stays false.
        if (link.ItemId > 0 && host_.factory) {
            const project::TItem* target = host_.factory->ItemById(link.ItemId);
            s.linkToPage = target && target->Kind() == project::TItemKind::Page && !target->InUrlTree();
        }
    }
    s.mobilePreview = c.MobilePreview();
    return s;
}

// The link at the caret as the page's HTML writes it, for the status bar.
std::string TFormHtml::LinkDescription() const {
    // Any target mode other than kTargetHtml writes the link the i-mode way. The SJIS attribute
    // text is converted to UTF-8 for the status panel.
    const view::THtmlControl& c = box_->Control();
    if (!c.Current) return {};
    const document::TLinkStyle link = c.GetSelectionLink();
    const bool iMode = c.Settings.TargetMode != kTargetHtml;
    return common::SjisToUtf8(project::LinkAttributeText(host_.factory, PageItem(), link, iMode));
}

// The central refresh that every action ends with. Status panel 2 shows the link at the caret, or
// nothing in frame mode. The signal and the host callback both fire, so Qt listeners and the host
// each see the new states_. After Retire it does nothing.
void TFormHtml::UpdateCommandStates() {
    if (retired_) return;
    Status(2, frameMode_ ? std::string() : LinkDescription());
    states_ = PageCommandStates(Situation());
    emit statesChanged();
    if (host_.statesChanged) host_.statesChanged();
}

// The item text keeps everything up to its first blank, and the command list's caption is
// appended; without a command list the caption is empty.
std::string TFormHtml::UndoCaption(const std::string& itemText) const {
    const auto& list = box_->Control().Commands;
    return CaptionWithName(itemText, list ? list->UndoCaption() : std::string());
}

std::string TFormHtml::RedoCaption(const std::string& itemText) const {
    const auto& list = box_->Control().Commands;
    return CaptionWithName(itemText, list ? list->RedoCaption() : std::string());
}

// ---------------------------------------------------------------- commands

bool TFormHtml::Execute(int code, const commands::TCommandParams& params) {
    // Nothing runs without a command list, in frame mode or after Retire. An exception becomes a
    // warning and leaves ran false. The states are refreshed whether or not the command ran.
    view::THtmlControl& control = box_->Control();
    if (!control.Commands || frameMode_ || retired_) return false;
    bool ran = false;
    try {
        ran = control.Commands->Execute(code, params);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    UpdateCommandStates();
    return ran;
}

bool TFormHtml::Execute(int code) { return Execute(code, commands::TCommandParams{}); }

// When there is nothing to undo it returns before refreshing the states; Redo below works the same
// way.
void TFormHtml::Undo() {
    view::THtmlControl& control = box_->Control();
    if (!control.Commands || !control.Commands->CanUndo()) return;
    try {
        control.Commands->Undo();
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    UpdateCommandStates();
}

void TFormHtml::Redo() {
    view::THtmlControl& control = box_->Control();
    if (!control.Commands || !control.Commands->CanRedo()) return;
    try {
        control.Commands->Redo();
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    UpdateCommandStates();
}

// Cut needs a text selection or a grabbed object, and does nothing on a cell block.
void TFormHtml::Cut() {
    const TPageSituation s = Situation();
    if ((s.selection || s.grabbed) && !s.cellBlock) Execute(commands::cmCut);
}

// Copy goes to the control directly, not through the command list, since it does not change the
// page. The refresh afterwards updates clipboardUsable and clipboardCells.
void TFormHtml::Copy() {
    const TPageSituation s = Situation();
    if (!s.selection && !s.grabbed) return;
    box_->Control().Copy();
    UpdateCommandStates();
}

void TFormHtml::Paste() {
    if (Situation().cellBlock) return;
    // The control reads the clipboard (records, or text with its line ends
    // made line breaks); the command keeps what it inserted.
    commands::TCbrdList records(PageItem());
    // When the control finds nothing usable on the clipboard, no command runs. The records are
    // passed by pointer and live until Execute returns.
    if (!box_->Control().ReadClipboard(records)) return;
    commands::TCommandParams params;
    params.Records = &records;
    Execute(commands::cmPaste, params);
}

void TFormHtml::DeleteSelection() { Execute(commands::cmDelete); }

void TFormHtml::SelectAll() {
    box_->Control().SelectAll();
    UpdateCommandStates();
}

// Style 0b101 with bit 2 reads on, so Value2 = 0 clears the bit; with bit 1 it reads off, so
// Value2 = 1 sets it.
void TFormHtml::ToggleStyleBit(int bit) {
    const bool on = (box_->Control().GetSelectionCharStyle().Style >> bit) & 1;
    commands::TCommandParams params;
    params.Value = bit;
    params.Value2 = on ? 0 : 1;
    Execute(commands::cmFontStyle, params);
}

// When the selection already has that type, no command runs.
void TFormHtml::SetParagraphType(int type) {
    if (box_->Control().GetSelectionParagraph().Type == type) return;
    commands::TCommandParams params;
    params.Value = type;
    Execute(commands::cmRowType, params);
}

// A checked item sets no alignment.
void TFormHtml::SetAlignment(int align) {
    // With current 4 and align 4, wanted becomes 0 and the alignment is cleared. With current 1
    // and align 4, alignment 4 is set. Only current 0 with align 0 returns without a command.
    const int current = box_->Control().GetSelectionParagraph().Align;
    const int wanted = current == align ? 0 : align;
    if (wanted == current) return;
    commands::TCommandParams params;
    params.Value = wanted;
    Execute(commands::cmRowAlign, params);
}

// After a dialog the editor takes the keys again and shows what changed.
void TFormHtml::AfterDialog() {
    // Skipped after Retire, because the view is being closed.
    if (retired_) return;
    UpdateCommandStates();
    box_->setFocus();
}

void TFormHtml::InsertMark() {
    if (host_.dialogs) host_.dialogs->NewMark(box_->Control());
    AfterDialog();
}

void TFormHtml::InsertTag(bool convert) {
    if (host_.dialogs) host_.dialogs->NewTag(box_->Control(), convert);
    AfterDialog();
}

// The properties dialog opens for the element the command just inserted, and only when the command
// ran and LastInsertedElement finds that element.
void TFormHtml::InsertAndEdit(int code) {
    view::THtmlControl& control = box_->Control();
    if (!Execute(code) || control.Commands == nullptr) return;
    document::TGlyph* made = commands::LastInsertedElement(*control.Commands);
    if (made != nullptr) EditElement(*made);
}

// The result tells whether the dialog opened; an exception counts as not opened. AfterDialog runs
// in every case that passed the first check.
bool TFormHtml::EditElement(document::TGlyph& element) {
    if (retired_ || frameMode_ || !host_.dialogs) return false;
    view::THtmlControl& control = box_->Control();
    bool opened = false;
    try {
        opened = host_.dialogs->EditElement(control, element);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    AfterDialog();
    return opened;
}

// A grabbed object comes before the caret glyph.
void TFormHtml::DoubleClickAtCaret() {
    view::THtmlControl& control = box_->Control();
    document::TGlyph* g = control.ObjectSelected != nullptr ? control.ObjectSelected : control.Current;
    if (g != nullptr) control.DoubleClickOn(*g);
}

// Needs the dialogs, a factory and at least one image item. When the host's noImgList callback is
// true, the new-image dialog inserts the image; otherwise the image chooser's id (> 0) is inserted
// as a plain image or as an image button.
void TFormHtml::InsertImage(bool imageButton) {
    platform::IQuestions& questions = *platform::Services().questions;
    const project::TItemFactory* factory = host_.factory;
    if (!host_.dialogs || factory == nullptr) return;
    if (!factory->HasKinds(project::KindBit(project::TItemKind::Image), true)) {
        questions.Show("画像ｱｲﾃﾑがありません", "", platform::TIcon::Information);
        return;
    }
    view::THtmlControl& control = box_->Control();
    if (host_.noImgList && host_.noImgList()) {
        host_.dialogs->NewImage(control,
                                imageButton ? dialogs::TImageKind::ImageButton : dialogs::TImageKind::Image);
    } else if (const int32_t id = host_.dialogs->ChooseImage(control); id > 0) {
        commands::TCommandParams params;
        params.Value = id;
        Execute(imageButton ? commands::cmInputInputImg : commands::cmInputImg, params);
    }
    AfterDialog();
}

// The lower left corner of the glyph at the caret, where the hidden menu
// items open their menus.
QPoint TFormHtml::CaretCorner() const { return box_->viewport()->mapToGlobal(box_->CaretRect().bottomLeft()); }

// Cancelling the file picker inserts nothing. The chosen path travels to cmPasteFile in
// params.Text.
void TFormHtml::InsertHtmlFile() {
    std::optional<std::string> path = platform::Services().questions->PickOpenFile("", kHtmlTextFilter, "");
    if (!path) return;
    commands::TCommandParams params;
    params.Text = *path;
    Execute(commands::cmPasteFile, params);
}

// An error can come back through the out-parameter or as an exception; either way one warning
// shows it.
void TFormHtml::TableFromCsv() {
    platform::IQuestions& questions = *platform::Services().questions;
    std::optional<std::string> path = questions.PickOpenFile("", kCsvFilter, "");
    if (!path) return;
    std::string error;
    try {
        commands::PasteCsvFile(box_->Control(), *path, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) questions.Warn(error);
    UpdateCommandStates();
}

// This reads the table and writes a file without changing the page, so no state refresh follows.
void TFormHtml::TableToCsvFile() {
    platform::IQuestions& questions = *platform::Services().questions;
    std::optional<std::string> path = questions.PickSaveFile("", kCsvFilter, "", "");
    if (!path) return;
    std::string error;
    try {
        commands::SaveTableCsv(box_->Control(), *path, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) questions.Warn(error);
}

// The host may run the link dialog itself through runLinkDialog; otherwise it runs modally. i-mode
// pages get the i-mode form of the dialog.
void TFormHtml::EditLink() {
    view::THtmlControl& control = box_->Control();
    if (retired_ || frameMode_ || !host_.factory || !control.Current) return;
    project::ui::TFormLink dialog(*host_.factory, this);
    if (control.Settings.TargetMode != kTargetHtml) dialog.SetImode();
    dialog.SetOwnerPage(Page());
    dialog.Init(control.GetSelectionLink());
    const bool ok = host_.runLinkDialog ? host_.runLinkDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    // The command selects the grabbed image as text; it is grabbed again
    // afterwards, found by its place since the glyph may be rebuilt.
    const int grabbed = control.ObjectSelected ? control.DocumentOffset(control.ObjectSelected) : -1;
    try {
        project::ui::ApplyLinkCommand(control, dialog.Result());
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    // The offset was taken before the command ran. A glyph at 120 is looked up again at 120 and
    // grabbed only if it is still an image; any other glyph there stays ungrabbed.
    if (grabbed >= 0) {
        document::TGlyph* image = control.GlyphAtOffset(grabbed);
        if (IsImage(image)) control.ObjectSelected = image;
    }
    UpdateCommandStates();
}

// The host opens, or brings up, the form of the linked page. An anchor in the link then moves that
// form's caret to the mark.
void TFormHtml::OpenLinkTarget() {
    const document::TLinkStyle link = box_->Control().GetSelectionLink();
    if (link.ItemId <= 0 || !host_.openPage) return;
    TFormHtml* target = host_.openPage(link.ItemId);
    if (target && !link.Anchor.empty()) target->GoToMark(link.Anchor);
}

// Only the first dropped path is used, and only when its name marks it as an image. The file is
// taken in as an image item in the folder of the page's parent, with the intake answer starting as
// Ask. Returning false leaves the drop unhandled.
bool TFormHtml::DropFiles(const std::vector<std::string>& paths, const QPoint& controlPoint) {
    view::THtmlControl& control = box_->Control();
    project::TItemPage* page = Page();
    if (retired_ || frameMode_ || paths.empty() || !page || control.FrameContent) return false;
    const std::string& path = paths.front();
    if (project::KindOfName(path, common::FileExists(path)) != project::TItemKind::Image) return false;
    host_.factory->BeginIntake();
    project::TIntakeAnswer answer = project::TIntakeAnswer::Ask;
    project::TItem* image = nullptr;
    try {
        image = host_.factory->TakeFile(page->Parent(), common::ExtractFilePath(path), path,
                                        project::TItemKind::Image, answer);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    if (!image) return false;
    const int32_t imageId = image->Id();
    if (host_.itemsChanged) host_.itemsChanged();
    window()->raise();
    // The caret moves to the glyph under the drop point, with the selection collapsed and the grab
    // cleared, so the image is inserted there rather than over the old selection.
    control.CollapseSelection();
    control.ObjectSelected = nullptr;
    if (document::TGlyph* at = control.HitTest({controlPoint.x(), controlPoint.y()}, false, true, false))
        control.SetCurrent(at);
    commands::TCommandParams params;
    params.Value = imageId;
    return Execute(commands::cmInputImg, params);
}

// The last search values are read from the registry to fill the dialog and written back when it is
// accepted. A failed write only warns; the search still runs.
void TFormHtml::SearchDialog(bool replace) {
    if (retired_ || frameMode_) return;
    // When the host supplies no registry, a local one stands in for this call.
    platform::TRegistry own;
    platform::TRegistry& registry = host_.registry ? *host_.registry : own;
    const commands::TSearchValues stored = commands::ReadSearchValues(registry);
    std::unique_ptr<commands::ui::TSearchDialog> dialog;
    if (replace) dialog = std::make_unique<commands::ui::TFormReplace>(stored, this);
    else dialog = std::make_unique<commands::ui::TFormSearch>(stored, this);
    const bool ok = host_.runSearchDialog ? host_.runSearchDialog(*dialog) : dialog->exec() == QDialog::Accepted;
    if (!ok) return;
    if (!commands::WriteSearchValues(registry, dialog->Values(), replace))
        platform::Services().questions->Warn("検索の設定を保存できませんでした");
    view::THtmlControl& control = box_->Control();
    // For "all", the caret moves to the first glyph of the first row, so the search covers the
    // page from its start.
    if (dialog->All() && control.Body && control.Body->RowAt(0)) {
        control.SetCurrent(control.Body->RowAt(0)->FirstChild());
        control.CollapseSelection();
        control.RepaintSelection();
    }
    RunSearch(dialog->Forward(), dialog->All());
}

void TFormHtml::RepeatSearch(bool forward) {
    if (retired_ || frameMode_) return;
    RunSearch(forward, false);
}

// The values are read from the registry again on each run, so RepeatSearch uses whatever the last
// accepted dialog stored.
void TFormHtml::RunSearch(bool forward, bool all) {
    platform::TRegistry own;
    const commands::TSearchValues values = commands::ReadSearchValues(host_.registry ? *host_.registry : own);
    view::THtmlControl& control = box_->Control();
    try {
        commands::RunSearch(control, values, forward, all, *platform::Services().questions);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    UpdateCommandStates();
}

// The states are refreshed only when the mark was found and the caret moved.
bool TFormHtml::GoToMark(const std::string& name) {
    const bool found = box_->Control().GoToMark(name);
    if (found) UpdateCommandStates();
    return found;
}

// Table commands name the caret's cell by its grid column and row.
namespace {
// -1 means the caret is in no cell, or the cell has no parent.
struct TCellPlace {
    int column = -1, row = -1;
};
TCellPlace PlaceOf(const view::THtmlControl& c) {
    const document::TGlyph* cell = CellOf(c.Current);
    if (!cell || !cell->Parent()) return {};
    return {cell->Parent()->ColumnOf(cell), cell->Parent()->RowOf(cell)};
}
}  // namespace

// Runs only when states_ (rebuilt by UpdateCommandStates) enables the command. The cell place is
// read once, before the switch. A case that is not listed falls through to the range checks at the
// end.
void TFormHtml::RunMenuCommand(int command) {
    if (retired_ || !states_.Enabled(command)) return;
    auto run = [this](int code, int value = 0, int value2 = 0) {
        commands::TCommandParams params;
        params.Value = value;
        params.Value2 = value2;
        Execute(code, params);
    };
    const TCellPlace cell = PlaceOf(box_->Control());
    switch (command) {
        case kCmdUndo: Undo(); return;
        case kCmdRedo: Redo(); return;
        case kCmdCut: Cut(); return;
        case kCmdCopy: Copy(); return;
        case kCmdPaste: Paste(); return;
        case kCmdDelete: DeleteSelection(); return;
        case kCmdSelectAll: SelectAll(); return;
        case kCmdHtmlOutput: WriteHtml(); return;
        // Commands 18 to 21 open a menu at the caret corner, or double-click the glyph at the
        // caret; all four do nothing in frame mode, and 21 also needs a selection.
        case 18:
            if (host_.contextMenu && !frameMode_) host_.contextMenu(CaretCorner());
            return;
        case 19:
            if (!frameMode_) DoubleClickAtCaret();
            return;
        case 20:
            if (host_.paragraphMenu && !frameMode_) host_.paragraphMenu(CaretCorner());
            return;
        case 21:
            if (host_.charMenu && !frameMode_ && box_->Control().HasSelection()) host_.charMenu(CaretCorner());
            return;
        case 64: InsertImage(false); return;
        case 134: InsertImage(true); return;
        case kCmdCharDialog:
            if (host_.dialogs) host_.dialogs->EditFont(box_->Control());
            AfterDialog();
            return;
        case kCmdCharGradient:
            if (host_.dialogs) host_.dialogs->EditGradient(box_->Control());
            AfterDialog();
            return;
        case kCmdLink: EditLink(); return;
        case 57: SearchDialog(false); return;
        case 58: SearchDialog(true); return;
        case 59: RepeatSearch(false); return;
        case 60: RepeatSearch(true); return;
        case 61: OpenLinkTarget(); return;
        case 62:
            if (host_.selectInList) {
                const document::TLinkStyle link = box_->Control().GetSelectionLink();
                host_.selectInList(!frameMode_ && link.ItemId > 0 ? link.ItemId : PageItem());
            }
            return;
        case 63: InsertAndEdit(commands::cmInputHr); return;
        case 66: InsertMark(); return;
        case 67: InsertAndEdit(commands::cmInputEmbed); return;
        case 68: InsertAndEdit(commands::cmInputApplet); return;
        case 69: InsertAndEdit(commands::cmInputMarqueeBegin); return;
        case 70: run(commands::cmInputMarqueeEnd); return;
        case 71: InsertTag(false); return;
        case 72: InsertTag(true); return;
        case 73: InsertHtmlFile(); return;
        case kCmdCharStandard:
            // Clears style bits 0..7 with one command per bit, eight commands in all.
            for (int bit = 0; bit < 8; ++bit) run(commands::cmFontStyle, bit, 0);
            return;
        case kItemNoBreak: run(commands::cmFontNoBr, box_->Control().GetSelectionCharStyle().NoBr ? 0 : 1); return;
        case kCmdAlignLeft: SetAlignment(1); return;
        case kCmdAlignCentre: SetAlignment(4); return;
        case kCmdAlignRight: SetAlignment(2); return;
        case kCmdIndentRight: run(commands::cmRowIndent, 1); return;
        case kCmdIndentLeft: run(commands::cmRowIndent, -1); return;
        case 113: TableFromCsv(); return;
        case 154: TableToCsvFile(); return;
        // With the caret in row 3, 116 runs cmTableAddRow with 3 and 2, and 117 runs it with 4 and
        // 3. Columns follow the same pattern with 0 and 1.
        case 116: run(commands::cmTableAddRow, cell.row, 2); return;
        case 117: run(commands::cmTableAddRow, cell.row + 1, 3); return;
        case 118: run(commands::cmTableAddCol, cell.column, 0); return;
        case 119: run(commands::cmTableAddCol, cell.column + 1, 1); return;
        case 120: run(commands::cmTableDelRow, cell.row); return;
        case 121: run(commands::cmTableDelCol, cell.column); return;
        case 122: run(commands::cmUniteCell, 0); return;
        case 123: run(commands::cmUniteCell, 1); return;
        case 124: run(commands::cmUnuniteCell, 0); return;
        case 125: run(commands::cmUnuniteCell, 1); return;
        case 126: run(commands::cmInputInputBegin); return;
        case 127: run(commands::cmInputInputEnd); return;
        case 128: run(commands::cmInputInputText); return;
        case 129: run(commands::cmInputInputTexts); return;
        case 130: run(commands::cmInputInputCheck); return;
        case 131: run(commands::cmInputInputSelect); return;
        case 132: run(commands::cmInputInputButton); return;
        case 133: run(commands::cmInputInputHide); return;
        case 135: run(commands::cmInputInputFile); return;
        default: break;
    }
    // 75..82 map to style bits 0..7, so 77 toggles bit 2. 160..163 pass 0..3 to cmTableMove, and
    // 164..167 pass 0..3 to cmTablePaste.
    if (command >= 75 && command <= 82) ToggleStyleBit(command - 75);
    else if (command >= kCmdParagraphFirst && command < kCmdParagraphFirst + 20) SetParagraphType(command - 84);
    else if (command >= 160 && command <= 163) run(commands::cmTableMove, command - 160);
    else if (command >= 164 && command <= 167) run(commands::cmTablePaste, command - 164);
}

// ---------------------------------------------------------------- output

void TFormHtml::WriteHtml() {
    // The page is stored before any picker opens, so a cancelled picker still leaves it stored.
    // When the host's ftpHtmlOnly callback is true, one HTML file is saved, proposed at the page's
    // output path; otherwise the page is exported with its files into a chosen folder.
    project::TItemPage* page = Page();
    if (!page || !host_.factory) return;
    project::TOutputOptions options = host_.outputOptions ? host_.outputOptions() : project::TOutputOptions{};
    platform::IQuestions& questions = *platform::Services().questions;
    StorePage();
    try {
        if (host_.ftpHtmlOnly && host_.ftpHtmlOnly()) {
            const std::string proposed = project::OutputPathOf(*page);
            std::optional<std::string> path = questions.PickSaveFile("", kHtmlFilter, common::ExtractFilePath(proposed),
                                                                     common::ExtractFileName(proposed));
            if (!path) return;
            project::WriteHtmlFile(*host_.factory, *page, *path, true, options);
        } else {
            std::optional<std::string> folder = questions.PickFolder("", "");
            if (!folder) return;
            project::ExportPageWithFiles(*host_.factory, *page, *folder, options);
        }
    } catch (const std::exception& e) {
        questions.Warn(e.what());
    }
}

// The index follows the stack as set by SetViewTab: 0 edit, 1 output preview, 2 URL preview.
int TFormHtml::ViewTab() const { return viewTabs_->currentIndex(); }

// Index 0 and index 2 always succeed. Index 1 fails when the output folder is missing, and any
// other index fails. On success the tab bar is moved to match, under the changingTab_ guard.
bool TFormHtml::SetViewTab(int index) {
    bool changed = true;
    if (index == 0) ClosePreview();
    else if (index == 1) changed = ShowOutputPreview();
    else if (index == 2) ShowUrlPreview();
    else changed = false;
    if (changed && viewTabs_->currentIndex() != index) {
        changingTab_ = true;
        viewTabs_->setCurrentIndex(index);
        changingTab_ = false;
    }
    return changed;
}

// Fails with a message when the page's output path is empty or its folder is absent.
bool TFormHtml::ShowOutputPreview() {
    project::TItemPage* page = Page();
    if (!page || !host_.factory) return false;
    const std::string path = project::OutputPathOf(*page);
    if (path.empty() || !common::DirectoryExists(common::ExtractFilePath(path))) {
        platform::Services().questions->Show(kNoOutputFolder, "", platform::TIcon::Information);
        return false;
    }
    // Pages in the URL tree are not written; the file already at the path is shown. A write error
    // goes to status panel 0, and the preview still opens.
    if (!page->InUrlTree()) {
        StorePage();
        try {
            project::TOutputOptions options = host_.outputOptions ? host_.outputOptions() : project::TOutputOptions{};
            project::WriteHtmlFile(*host_.factory, *page, path, false, options);
        } catch (const std::exception& e) {
            Status(0, e.what());
        }
    }
    // One preview widget is created on first use and shared by both previews.
    if (!preview_) {
        preview_ = new TPagePreview(stack_);
        stack_->addWidget(preview_);
    }
    preview_->ShowFile(path);
    stack_->setCurrentWidget(preview_);
    return true;
}

// Without a page, an empty URL is shown.
void TFormHtml::ShowUrlPreview() {
    project::TItemPage* page = Page();
    if (!preview_) {
        preview_ = new TPagePreview(stack_);
        stack_->addWidget(preview_);
    }
    preview_->ShowUrl(page ? common::SjisToUtf8(page->GetUrl()) : std::string());
    stack_->setCurrentWidget(preview_);
}

// The editor is shown first, so the stack never keeps a widget that is pending deletion on screen.
void TFormHtml::ClosePreview() {
    stack_->setCurrentWidget(box_);
    if (!preview_) return;
    // Not deleted at once: the preview may be the sender of this change.
    preview_->deleteLater();
    preview_ = nullptr;
}

// Panel 0 takes output errors and panel 2 the link at the caret; without a host status callback
// the text is dropped.
void TFormHtml::Status(int panel, const std::string& text) const {
    if (host_.status) host_.status(panel, text);
}

}  // namespace html::ui
