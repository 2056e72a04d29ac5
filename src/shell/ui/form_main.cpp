/*
 * The main window is a strip holding only the menu bar and the toolbars, while the page dock and
 * the file list are separate windows it adopts. The constructor builds the menus, toolbars and
 * palette, loads the settings and hooks the project commands, whose callbacks reach the dock and
 * the list once AdoptWindows has supplied them. Each menu item is a QAction stored in
 * commandActions_ under its command index, which ApplyShortcuts, CommandAction and PagesChanged
 * use for keys and states. ArrangeToolbars wraps the toolbars into rows and fixes the strip's
 * height to them.
 */
#include "shell/ui/form_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "common/fileutil.h"
#include "html/ui/form_html.h"
#include "html/ui/page_html_edit.h"
#include "project/items.h"
#include "view/html_control.h"
#include "platform/folders.h"
#include "platform/help_topics.h"
#include "platform/qt/qt_text.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/ui/form_find.h"
#include "project/ui/form_list.h"
#include "publish/uploader_profile.h"
#include "publish/uploader_start.h"
#include "shell/captions.h"
#include "shell/settings.h"
#include "shell/settings_store.h"
#include "shell/toolbar_rows.h"
#include "shell/ui/form_config.h"
#include "shell/ui/form_dock.h"
#include "shell/ui/form_palette.h"
#include "shell/ui/form_version.h"
#include "shell/ui/page_toolbars.h"
#include "shell/ui/shortcut_keys.h"

namespace shell::ui {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct TToolbarDef {
    const char* title;       // the toolbar's own caption
    const char* menuCaption; // its toggle in "表示" - "ﾂｰﾙﾊﾞｰ"
    int command;             // command index of the toggle, -1 for none
};

// One entry per toolbar, in toolbar order. BuildViewMenu makes the toggles in this order, and
// BuildToolbars pairs toggle i with toolbar i. A command of -1 registers no command action, so
// that toggle gets no shortcut.
constexpr TToolbarDef kToolbars[kToolbarCount] = {
    {"ﾌｧｲﾙ・編集", "ﾌｧｲﾙ・編集(&F)", 26}, {"ｱｲﾃﾑ", "ｱｲﾃﾑ(&I)", 27}, {"ﾌｧｲﾙﾘｽﾄ", "ﾌｧｲﾙﾘｽﾄ(&L)", -1},
    {"段落", "段落(&P)", 28},             {"書体", "書体(&F)", 29},  {"挿入", "挿入(&N)", 30},
    {"表", "表(&T)", 31},                 {"ﾌｫｰﾑ", "ﾌｫｰﾑ(&O)", 32},
};


// The toolbar layout is kept as the base64 text of QMainWindow::saveState under the program's
// Common key.
const std::string kToolbarLayoutKey = std::string(kRegistryRoot) + "\\Common";
constexpr const char* kToolbarLayoutValue = "Toolbars";

// Converts to left, top, right, bottom: a 100×50 rect at (10,20) becomes {10,20,110,70}.
// RestorePlacement subtracts back to width and height.
TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

TFormMain::TFormMain(IProjectSession& session, platform::TRegistry& registry, std::string dataFolder,
                     QWidget* parent)
    : QMainWindow(parent),
      registry_(registry),
      dataFolder_(dataFolder.empty() ? platform::EditorDataFolder() : std::move(dataFolder)),
      history_(registry),
      commands_(session, history_),
      shortcuts_(DefaultShortcuts()) {
    setObjectName("TFormMain");
    setAcceptDrops(true);
    // A strip: the menu bar and the toolbars, nothing below them.
    auto* nothing = new QWidget(this);
    nothing->setFixedHeight(0);
    setCentralWidget(nothing);

    // The menus must exist before BuildToolbars: it finds the toolbar toggles by object name and
    // puts commandActions_ 0, 1, 2 and 6 on the file-edit toolbar.
    BuildFileMenu();
    BuildViewMenu();
    BuildWindowMenu();
    BuildHelpMenu();
    BuildToolbars();
    // Settings load after the toolbars exist, since restoreState can only place toolbars already
    // added under matching object names.
    LoadAllSettings();

    // The hooks that close project windows or announce a load do nothing until AdoptWindows has
    // supplied the dock and the list.
    commands_.SetHooks({
        .captionChanged = [this] { RefreshCaption(); },
        .closeProjectWindows =
            [this] {
                if (dock_) dock_->CloseAllPages();
            },
        .projectLoaded =
            [this] {
                if (list_) list_->ProjectLoaded();
            },
        .bringToFront = [this] { BringWindowToFront(this); },
        .changesSettled = [this] { emit changesSettled(); },
    });
    // The palette reads Settings, so it is built after LoadAllSettings.
    BuildPalette();
    RefreshCaption();
    // false: only the main window's own actions get keys here, because the list and the dock are
    // not adopted yet.
    ApplyShortcuts(false);
    // Height 0 because ArrangeToolbars sets the height through UpdateStripHeight; only the width
    // counts here.
    resize(800, 0);
    // A stored placement overrides the 800 width, and ArrangeToolbars then wraps the rows to the
    // resulting width.
    RestorePlacement(this, "TFormMain");
    ArrangeToolbars();
}

// The windows are released first so their placement is stored while they exist. The palette's
// targets are copied into Settings before SaveAllSettings writes them.
TFormMain::~TFormMain() {
    ReleaseWindows();
    if (palette_) Settings().palTarget = palette_->Targets();
    delete palette_;  // writes "default.pal"
    palette_ = nullptr;
    SaveAllSettings();
}

void TFormMain::BuildPalette() {
    palette_ = new TFormPalette(common::IncludeTrailingSlash(dataFolder_), this);
    palette_->SetTargets(Settings().palTarget);
    palette_->SetAutoHide(Settings().paletHide, Settings().paletHideTime);
    // Callbacks instead of a list handed over once: the palette asks each time, so it sees pages
    // opened later. Both give empty results while no dock is adopted.
    palette_->controls = [this] {
        std::vector<view::THtmlControl*> out;
        for (int i = 0; dock_ && i < dock_->PageCount(); ++i) out.push_back(dock_->EditorAt(i));
        return out;
    };
    palette_->activeControl = [this]() -> view::THtmlControl* {
        html::ui::TFormHtml* page = dock_ ? dock_->ActivePageWindow() : nullptr;
        return page ? &page->Control() : nullptr;
    };
    // Closing the window (its own close button) unchecks the menu item.
    connect(palette_, &TFormPalette::modeChanged, this, [this] {
        if (QAction* a = CommandAction(33)) a->setChecked(palette_->isVisible());
    });
    connect(this, &TFormMain::paletteHideTimeChanged, palette_,
            [this](int ms) { palette_->SetAutoHide(Settings().paletHide, ms); });
}

// The encoding list first, as the old Shift_JIS font values move into it;
// then the options and keys; then the custom colours and the toolbars.
void TFormMain::LoadAllSettings() {
    EncodingList() = LoadEncodeFile(dataFolder_);
    LoadSettings(registry_, dataFolder_, platform::ProgramFolder(), Settings(), EncodingList(), shortcuts_);
    ApplyCustomColours(Settings().cusColors);
    const std::string layout = registry_.ReadString(kToolbarLayoutKey, kToolbarLayoutValue, "");
    // An empty stored value keeps the layout the toolbars were built with.
    if (!layout.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(layout)));
}

void TFormMain::SaveAllSettings() {
    // Custom colours are read back into Settings first, so SaveSettings writes the current ones.
    Settings().cusColors = CustomColourTexts();
    SaveSettings(registry_, dataFolder_, Settings(), shortcuts_);
    StorePlacement(this, "TFormMain");
    registry_.WriteString(kToolbarLayoutKey, kToolbarLayoutValue, saveState().toBase64().toStdString());
    SaveEncodeFile(dataFolder_, EncodingList());
}

void TFormMain::ShowConfig() {
    // Only an accepted dialog changes anything. Its chosen values then replace the settings, keys
    // and encodings, and the signals tell other windows which parts to refresh.
    TFormConfig dialog(Settings(), shortcuts_, EncodingList(), ReadAsciiExtensions(registry_), this);
    if (dialog.exec() != QDialog::Accepted) return;
    Settings() = dialog.ChosenSettings();
    shortcuts_ = dialog.ChosenShortcuts();
    EncodingList().Assign(dialog.ChosenEncodings());
    WriteAsciiExtensions(registry_, dialog.ChosenAsciiExtensions());
    if (dialog.PageDisplayChanged()) emit pageDisplayChanged();
    if (dialog.ThumbnailSizeChanged()) emit thumbnailSizeChanged();
    // The palette's hide time is sent on every accept, whether it changed or not.
    emit paletteHideTimeChanged(Settings().paletHideTime);
    emit optionsChanged();
    // true also reapplies the keys in the list and dock windows.
    ApplyShortcuts(true);
}

bool TFormMain::HasStoredPlacement(std::string_view window) const {
    // A stored right edge marks a stored placement; without it RestorePlacement leaves the window
    // as it is.
    return registry_.ValueExists(std::string(kRegistryRoot) + "\\" + std::string(window), "PlaceNormalPos.Right");
}

void TFormMain::RestorePlacement(QWidget* widget, std::string_view window) {
    if (!widget || !HasStoredPlacement(window)) return;
    const TWindowPlacement current{kShowNormal, RectOf(widget->geometry())};
    const TWindowPlacement p = ReadPlacement(registry_, window, current);
    const int width = p.normal.right - p.normal.left;
    const int height = p.normal.bottom - p.normal.top;
    // A zero or negative size is ignored and the current geometry kept. For example, {10,20,10,70}
    // gives width 0.
    if (width > 0 && height > 0) widget->setGeometry(p.normal.left, p.normal.top, width, height);
    // Maximizing is applied after the normal rectangle is set, so un-maximizing returns to that
    // rectangle.
    if (p.showCmd == kShowMaximized) widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

void TFormMain::StorePlacement(QWidget* widget, std::string_view window) {
    if (!widget) return;
    // The rectangle inside the frame: window managers differ in frame sizes.
    const QRect normal = widget->isMaximized() ? widget->normalGeometry() : widget->geometry();
    WritePlacement(registry_, window, {widget->isMaximized() ? kShowMaximized : kShowNormal, RectOf(normal)});
}

QAction* TFormMain::AddCommand(QMenu* menu, int index, const char* caption) {
    QAction* action = new QAction(U(caption), this);
    // The main window's keys work from every window of the program, as the
    // menu bar of the Windows program did.
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (menu) {
        menu->addAction(action);
    } else {
        addAction(action);  // hidden item: a key but no menu entry
    }
    // A negative index makes an action with no command slot, which therefore gets no key from
    // ApplyShortcuts.
    if (index >= 0) commandActions_[index] = action;
    return action;
}

void TFormMain::BuildFileMenu() {
    fileMenu_ = menuBar()->addMenu(U("ﾌｧｲﾙ(&F)"));
    QMenu* m = fileMenu_;
    connect(AddCommand(m, 0, "新規作成(&N)"), &QAction::triggered, this, [this] { commands_.NewCommand(); });
    connect(AddCommand(m, 1, "開く(&O)..."), &QAction::triggered, this, [this] { commands_.OpenCommand(); });
    connect(AddCommand(m, 2, "上書き保存(&S)"), &QAction::triggered, this, [this] { commands_.SaveCommand(); });
    connect(AddCommand(m, 3, "名前を付けて保存(&A)..."), &QAction::triggered, this,
            [this] { commands_.SaveAsCommand(); });
    connect(AddCommand(m, 4, "ﾊﾟｯｹｰｼﾞ保存(&P)..."), &QAction::triggered, this,
            [this] { commands_.PackageSaveCommand(); });
    connect(AddCommand(m, 5, "ｲﾝﾎﾟｰﾄ(&I)..."), &QAction::triggered, this, [this] { commands_.ImportCommand(); });
    m->addSeparator();
    // The upload image dialog is attached by its own window; until then the
    // item stays disabled.
    AddCommand(m, 6, "FTPｲﾒｰｼﾞ出力(&T)...")->setEnabled(false);
    connect(AddCommand(m, 7, "Skyferry起動(&R)..."), &QAction::triggered, this, [this] {
        const std::string program = UploaderToStart();
        // Nothing starts when no uploader is found; FileMenuAboutToShow also disables the item in
        // that case.
        if (!program.empty()) platform::Services().shell->StartProgram(program, {});
    });
    m->addSeparator();
    connect(AddCommand(m, 8, "環境設定(&C)..."), &QAction::triggered, this, &TFormMain::ShowConfig);
    m->addSeparator();
    connect(AddCommand(m, 9, "終了(&X)"), &QAction::triggered, this, &QWidget::close);
    connect(m, &QMenu::aboutToShow, this, &TFormMain::FileMenuAboutToShow);
}

void TFormMain::BuildViewMenu() {
    QMenu* m = menuBar()->addMenu(U("表示(&V)"));
    // Page display commands act on the active page.
    QAction* normal = AddCommand(m, 22, "通常(&N)");
    QAction* frame = AddCommand(m, 23, "ﾌﾚｰﾑ(&F)");
    normal->setCheckable(true);
    frame->setCheckable(true);
    normal->setEnabled(false);
    frame->setEnabled(false);
    connect(normal, &QAction::triggered, this, [this] { SwitchFrameMode(false); });
    connect(frame, &QAction::triggered, this, [this] { SwitchFrameMode(true); });
    m->addSeparator();
    QAction* layoutPreview = AddCommand(m, 24, "ﾚｲｱｳﾄ(&L)");
    layoutPreview->setCheckable(true);
    layoutPreview->setEnabled(false);
    connect(layoutPreview, &QAction::triggered, this, [this](bool on) {
        if (html::ui::TFormHtml* page = dock_ ? dock_->ActivePageWindow() : nullptr) page->Control().SetPreview(on);
    });
    connect(AddCommand(m, 25, "HTML(&H)..."), &QAction::triggered, this, [this] {
        // The active page, else the page selected in the file list.
        if (html::ui::TFormHtml* page = ActivePage()) {
            EditPageHtml(page->PageItem());
        } else if (project::TItem* item = list_ ? list_->CurrentItem() : nullptr) {
            if (item->Kind() == project::TItemKind::Page) EditPageHtml(item->Id());
        }
    });
    m->addSeparator();
    QMenu* bars = m->addMenu(U("ﾂｰﾙﾊﾞｰ(&T)"));
    bars->setObjectName("menuViewToolbars");
    // Each toggle carries its toolbar number as data. BuildToolbars takes actions().at(i) for
    // toolbar i, so nothing may be added to this submenu ahead of them.
    for (int i = 0; i < kToolbarCount; ++i) {
        QAction* toggle = AddCommand(bars, kToolbars[i].command, kToolbars[i].menuCaption);
        toggle->setCheckable(true);
        toggle->setChecked(true);
        toggle->setData(i);
    }
    QAction* palette = AddCommand(m, 33, "ﾊﾟﾚｯﾄ(&P)");
    palette->setCheckable(true);
    connect(palette, &QAction::triggered, this, [this](bool on) {
        if (!palette_) return;
        palette_->setVisible(on);
        if (on) BringWindowToFront(palette_);
    });
    QAction* statusBar = AddCommand(m, 34, "ｽﾃｰﾀｽﾊﾞｰ(&S)");
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    // toggled, not triggered, so a check set from code also shows or hides the dock's status bar.
    connect(statusBar, &QAction::toggled, this, [this](bool on) {
        if (dock_) dock_->statusBar()->setVisible(on);
    });
    m->addSeparator();
    connect(AddCommand(m, 155, "ﾌｧｲﾙﾘｽﾄ(&I)"), &QAction::triggered, this, [this] { BringWindowToFront(list_); });
    connect(AddCommand(m, 178, "ﾍﾟｰｼﾞ(A)"), &QAction::triggered, this, [this] {
        // The dock is raised only while it is visible, since it is hidden while no page is open.
        if (dock_ && dock_->isVisible()) BringWindowToFront(dock_);
    });
    // Hidden items carrying the palette mode keys.
    const char* modes[3] = {"ﾊﾟﾚｯﾄ通常", "ﾊﾟﾚｯﾄ塗る", "ﾊﾟﾚｯﾄ拾う"};
    // Command indexes 156, 157 and 158 map to palette modes 0, 1 and 2. Each lambda captures its
    // mode by value.
    for (int mode = 0; mode < 3; ++mode)
        connect(AddCommand(nullptr, 156 + mode, modes[mode]), &QAction::triggered, this, [this, mode] {
            if (palette_) palette_->SetMode(mode);
        });
}

void TFormMain::BuildWindowMenu() {
    QMenu* m = menuBar()->addMenu(U("ｳｨﾝﾄﾞｳ(&W)"));
    windowMenu_ = m;
    // Enabled while a page is open (PagesChanged).
    QAction* close = AddCommand(m, 145, "ﾍﾟｰｼﾞを閉じる(X)");
    QAction* closeAll = AddCommand(m, 146, "すべてのﾍﾟｰｼﾞを閉じる(&A)");
    QAction* reload = AddCommand(m, 147, "開き直す(&R)");
    for (QAction* a : {close, closeAll, reload}) a->setEnabled(false);
    connect(close, &QAction::triggered, this, [this] {
        if (dock_) dock_->CloseActivePage();
    });
    connect(closeAll, &QAction::triggered, this, [this] {
        if (dock_) dock_->CloseAllPages();
    });
    connect(reload, &QAction::triggered, this, [this] {
        if (dock_) dock_->ReloadPage(dock_->ActiveIndex());
    });
}

void TFormMain::BuildHelpMenu() {
    QMenu* m = menuBar()->addMenu(U("ﾍﾙﾌﾟ(&H)"));
    // The help service is looked up on each trigger instead of once, so the service in place at
    // that moment is used.
    auto help = [] { return platform::Services().help; };
    connect(AddCommand(m, 148, "目次(&C)..."), &QAction::triggered, this, [help] { help()->ShowContents(); });
    connect(AddCommand(m, 149, "ｷｰﾜｰﾄﾞ検索(&K)..."), &QAction::triggered, this,
            [help] { help()->ShowKeywordSearch(); });
    connect(AddCommand(m, 150, "ﾂｰﾙﾊﾞｰの説明(&T)..."), &QAction::triggered, this,
            [help] { help()->ShowTopic(platform::help::kToolbars); });
    m->addSeparator();
    // The editor has no web page of its own to open.
    AddCommand(m, 152, "Pagoreenのﾎｰﾑﾍﾟｰｼﾞ(&H)...")->setEnabled(false);
    connect(AddCommand(m, 153, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."), &QAction::triggered, this, [this] {
        TFormVersion version(this);
        version.exec();
    });
}

void TFormMain::BuildToolbars() {
    QMenu* toggles = findChild<QMenu*>("menuViewToolbars");
    for (int i = 0; i < kToolbarCount; ++i) {
        QToolBar* bar = addToolBar(U(kToolbars[i].title));
        // The object name identifies the toolbar to saveState and restoreState, so it must stay
        // the same across runs.
        bar->setObjectName(QString("Toolbar%1").arg(i));
        // Toolbars dock only along the strip; elsewhere they would change
        // its height.
        bar->setAllowedAreas(Qt::TopToolBarArea);
        toolbars_[i] = bar;
        QAction* toggle = toggles->actions().at(i);
        connect(toggle, &QAction::toggled, bar, &QToolBar::setVisible);
        // Keeps the toggle in step when the toolbar is hidden another way. setChecked runs only on
        // a mismatch, so the toggle's signal does not fire again for the same state.
        connect(bar, &QToolBar::visibilityChanged, this, [this, toggle, bar] {
            if (!bar->isHidden() != toggle->isChecked()) toggle->setChecked(!bar->isHidden());
            ArrangeToolbars();
        });
        connect(bar, &QToolBar::topLevelChanged, this, [this] { ArrangeToolbars(); });
    }
    BuildFileEditToolbar(toolbars_[static_cast<int>(TToolbarId::FileEdit)]);
    // The page toolbars look up the dock's page actions and the active page only when asked, so
    // they can be built before any dock exists. They are attached in AdoptWindows.
    TPageToolbars::THost host;
    host.menuItem = [this](int command) { return dock_ ? dock_->PageAction(command) : nullptr; };
    host.page = [this] { return ActivePage(); };
    pageToolbars_ = new TPageToolbars({Toolbar(TToolbarId::Paragraph), Toolbar(TToolbarId::Font),
                                       Toolbar(TToolbarId::Insert), Toolbar(TToolbarId::Table),
                                       Toolbar(TToolbarId::Form)},
                                      std::move(host), this);
}

void TFormMain::BuildFileEditToolbar(QToolBar* bar) {
    // These actions were registered by BuildFileMenu, which therefore has to run first.
    QAction* newAction = commandActions_[0];
    QAction* openAction = commandActions_[1];
    QAction* saveAction = commandActions_[2];
    newAction->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    openAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    saveAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bar->addAction(newAction);

    // Open gets a split button: a click runs the open command, and the arrow shows the history,
    // rebuilt each time the menu opens.
    auto* openButton = new QToolButton(bar);
    openButton->setDefaultAction(openAction);
    openButtonMenu_ = new QMenu(openButton);
    openButton->setMenu(openButtonMenu_);
    openButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(openButtonMenu_, &QMenu::aboutToShow, this, [this] {
        openButtonMenu_->clear();
        FillHistoryMenu(openButtonMenu_, nullptr);
    });
    bar->addWidget(openButton);
    bar->addAction(saveAction);
    bar->addAction(commandActions_[6]);
    bar->addSeparator();
    // Copy, cut, paste, undo and redo act on the page or the file list that
    // was used last; those windows enable them.
    for (int index : {13, 12, 14, 10, 11}) {
        // Captions come from the command table by index. Each button is kept in editButtons_ under
        // that index for EditButton.
        QAction* action = bar->addAction(QString::fromUtf8(FindCommand(index)->name.data(),
                                                           static_cast<qsizetype>(FindCommand(index)->name.size())));
        action->setEnabled(false);
        editButtons_[index] = action;
        // A separator follows paste, 14, dividing the clipboard buttons from undo and redo.
        if (index == 14) bar->addSeparator();
    }
}

std::string TFormMain::UploaderToStart() const {
    // An explicit settings path is used when set; an empty one falls back to the publisher's
    // default settings path.
    return publish::FindUploader(uploaderPath_,
                                 uploaderSettingsPath_.empty() ? publish::UploaderSettingsPath() : uploaderSettingsPath_);
}

void TFormMain::FileMenuAboutToShow() {
    // Enabled only when an uploader can be found at the moment the menu opens.
    commandActions_[7]->setEnabled(!UploaderToStart().empty());
    // The history entries are rebuilt on every opening: the old items and their separator are
    // taken out, and new ones follow a fresh separator only when the history has entries.
    for (QAction* action : historyActions_) {
        fileMenu_->removeAction(action);
        action->deleteLater();
    }
    historyActions_.clear();
    if (historySeparator_) {
        fileMenu_->removeAction(historySeparator_);
        historySeparator_->deleteLater();
        historySeparator_ = nullptr;
    }
    if (history_.Entries().empty()) return;
    historySeparator_ = fileMenu_->addSeparator();
    FillHistoryMenu(fileMenu_, &historyActions_);
}

void TFormMain::FillHistoryMenu(QMenu* menu, QList<QAction*>* added) {
    std::vector<std::string> entries = history_.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        QAction* action = menu->addAction(platform::qt::FromUtf8(HistoryCaption(i, entries[i])));
        // The path is copied into the lambda, so later changes to the history do not alter what
        // this item opens.
        const std::string path = entries[i];
        connect(action, &QAction::triggered, this, [this, path] { commands_.OpenHistoryCommand(path); });
        if (added) added->append(action);
    }
}

void TFormMain::ApplyShortcuts(bool all) {
    // Each registered action takes its key from shortcuts_ at its own command index.
    for (auto& [index, action] : commandActions_) action->setShortcut(ShortcutToKeySequence(shortcuts_[index]));
    if (!all) return;
    if (list_) list_->ApplyShortcuts();
    if (dock_) dock_->ApplyShortcuts();
}

QKeySequence TFormMain::CommandKey(int index) const {
    // An index outside the table gives an empty key sequence.
    if (index < 0 || static_cast<size_t>(index) >= shortcuts_.size()) return {};
    return ShortcutToKeySequence(shortcuts_[static_cast<size_t>(index)]);
}

// Receives the window the user works in now. ActivePage reports a page only while this is the
// dock.
void TFormMain::SetWorkingWindow(QWidget* window) {
    workingWindow_ = window;
    if (pageToolbars_) pageToolbars_->Refresh();
    if (window && window == dock_) return;  // the dock window sets them from its page
    // For any other window, undo and redo stay disabled until that window enables them.
    for (int index : {10, 11})
        if (QAction* button = EditButton(index)) button->setEnabled(false);
}

QAction* TFormMain::EditButton(int index) const {
    auto it = editButtons_.find(index);
    return it == editButtons_.end() ? nullptr : it->second;
}

QAction* TFormMain::CommandAction(int index) const {
    auto it = commandActions_.find(index);
    return it == commandActions_.end() ? nullptr : it->second;
}

project::ui::TFormFind* TFormMain::ShowReferences(int32_t id) {
    if (!refFactory_ || !refLinks_) return nullptr;
    // A reference to the map slot, so assigning to it stores the new window for this id. QPointer
    // turns null when the window is deleted, which then leads to a new one.
    QPointer<project::ui::TFormFind>& window = findWindows_[id];
    // A window that was given another item since is no longer this item's.
    if (!window || window->ItemId() != id) {
        window = new project::ui::TFormFind(*refFactory_, *refLinks_, id, this);
        project::ui::TFormFind::THandlers handlers;
        handlers.showReferences = [this](int32_t other) {
            // Recursive: the other item's window is found or made, then searched.
            if (auto* w = ShowReferences(other)) w->Search();
        };
        handlers.open = [this](int32_t other, const std::string& anchor) { OpenItemAt(other, anchor); };
        handlers.selectInList = [this](int32_t other) {
            if (!list_ || !refFactory_) return;
            list_->SelectItem(refFactory_->ItemById(other));
            BringWindowToFront(list_);
        };
        window->SetHandlers(handlers);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Until this runs, page commands and the project hooks that need the dock or the list do nothing.
void TFormMain::AdoptWindows(TFormList* list, TFormDock* dock) {
    list_ = list;
    dock_ = dock;
    if (!dock_) return;
    // The page menus stand between "表示" and "ｳｨﾝﾄﾞｳ".
    for (QMenu* menu : dock_->PageMenus()) menuBar()->insertMenu(windowMenu_->menuAction(), menu);
    dock_->SetMainWindow(this);
    // Attach needs the dock, because the page buttons use its page actions.
    pageToolbars_->Attach();
    ArrangeToolbars();  // the page buttons widened the toolbars
    // A new page display size lays every open page out again.
    connect(this, &TFormMain::pageDisplayChanged, dock_, &TFormDock::ReloadAllPages);
    PagesChanged();
}

void TFormMain::SetStatusText(int panel, const std::string& text) {
    if (dock_) dock_->SetStatusText(panel, text);
}

void TFormMain::SetProgress(int percent) {
    if (dock_) dock_->SetDockProgress(percent);
}

void TFormMain::SetChanged(bool changed) { commands_.SetChanged(changed); }

html::ui::TFormHtml* TFormMain::OpenPage(int itemId) {
    if (!dock_) return nullptr;
    html::ui::TFormHtml* page = dock_->OpenPage(itemId);
    if (!page) return nullptr;
    BringWindowToFront(dock_);
    // The page is where the user works now, even where the window manager
    // keeps the activation from it: the edit buttons follow the page.
    SetWorkingWindow(dock_);
    dock_->RefreshActivePage();
    return page;
}

html::ui::TFormHtml* TFormMain::PageWindow(int itemId) const {
    return dock_ ? dock_->PageWindowAt(dock_->IndexOfPage(itemId)) : nullptr;
}

void TFormMain::OpenItemAt(int32_t itemId, const std::string& anchor) {
    // The dock's project is used when there is one, otherwise the factory set for references.
    project::TItemFactory* factory = dock_ && dock_->Factory() ? dock_->Factory() : refFactory_;
    project::TItem* item = factory ? factory->ItemById(itemId) : nullptr;
    if (!item) return;
    // A page outside the URL tree opens in the dock and jumps to the anchor if one is given. Any
    // other item, including a page in the URL tree, goes to the file list.
    if (item->Kind() == project::TItemKind::Page && !item->InUrlTree()) {
        html::ui::TFormHtml* page = OpenPage(itemId);
        if (page && !anchor.empty()) page->GoToMark(anchor);
        return;
    }
    if (list_) list_->OpenItem(item);
}

void TFormMain::ClosePage(int itemId) {
    if (dock_) dock_->ClosePageAt(dock_->IndexOfPage(itemId));
}

void TFormMain::CloseAllPages() {
    if (dock_) dock_->CloseAllPages();
}

// Runs change with every page closed, then reopens the pages at their caret offsets. Without a
// dock, change simply runs.
void TFormMain::WithPagesClosed(const std::function<void()>& change) {
    if (!dock_) {
        change();
        return;
    }
    std::vector<TFormDock::TPagePlace> places = dock_->PagePlaces();
    dock_->CloseAllPages();
    // Pending events other than user input are handled, so the closed pages finish closing before
    // change runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    change();
    dock_->ReopenPages(places);
}

html::ui::TFormHtml* TFormMain::ActivePage() const {
    // A page counts as active only while the dock is the working window; while the list is in use,
    // page commands see no page.
    if (!dock_ || workingWindow_ != dock_) return nullptr;
    return dock_->ActivePageWindow();
}

void TFormMain::PagesChanged() {
    html::ui::TFormHtml* page = dock_ ? dock_->ActivePageWindow() : nullptr;
    CommandAction(145)->setEnabled(page != nullptr);
    // Close-all also needs the dock to be visible, while close and reopen follow only the active
    // page.
    CommandAction(146)->setEnabled(dock_ && dock_->isVisible() && dock_->PageCount() > 0);
    CommandAction(147)->setEnabled(page != nullptr);
    // Frame mode is refused while the control's target mode is not 0; normal mode stays available.
    const bool iMode = page && page->Control().Settings.TargetMode != 0;
    CommandAction(22)->setEnabled(page != nullptr);
    CommandAction(23)->setEnabled(page != nullptr && !iMode);
    // With no page, both items end up unchecked.
    CommandAction(22)->setChecked(page && !page->FrameMode());
    CommandAction(23)->setChecked(page && page->FrameMode());
    CommandAction(24)->setEnabled(page != nullptr);
    CommandAction(24)->setChecked(page && page->Control().Flags.Preview);
    // The page's command states changed or another page came to the front.
    if (pageToolbars_) pageToolbars_->Refresh();
    // Pages opened meanwhile take the palette's mode.
    if (palette_) palette_->AttachControls();
}

void TFormMain::SwitchFrameMode(bool on) {
    html::ui::TFormHtml* page = dock_ ? dock_->ActivePageWindow() : nullptr;
    if (!page) return;
    project::TItemPage* item = page->Page();
    // Only a page that is not yet a frame page asks first. On Cancel, PagesChanged resets the
    // check mark, which the click has already toggled, to the page's real mode.
    if (on && item && !item->framePage) {
        const platform::TAnswer answer = platform::Services().questions->Ask(
            "このﾍﾟｰｼﾞをﾌﾚｰﾑﾍﾟｰｼﾞに設定します\r\n（通常のﾍﾟｰｼﾞに戻すにはﾒﾆｭｰから\r\n　[ﾌﾚｰﾑ]-[全ﾌﾚｰﾑ削除]を選択してください）",
            "", platform::TButtons::OkCancel, platform::TIcon::Information, platform::TAnswer::Cancel);
        if (answer != platform::TAnswer::Ok) {
            PagesChanged();
            return;
        }
        // Accepting marks the item for output before the mode changes.
        item->SetNeedsOutput(true);
    }
    page->SetFrameMode(on);
    PagesChanged();
}

void TFormMain::EditPageHtml(int itemId) {
    html::ui::TPageHtmlEdit edit;
    edit.factory = dock_ && dock_->Factory() ? dock_->Factory() : refFactory_;
    edit.pageId = itemId;
    edit.editor = Settings().extMemoEditor;
    // The HTML edit stores, closes and reopens the page around its run through these callbacks;
    // closePage reports whether the page was open.
    edit.storePage = [this](int32_t id) {
        if (html::ui::TFormHtml* page = PageWindow(id)) page->StorePage();
    };
    edit.closePage = [this](int32_t id) {
        const bool open = PageWindow(id) != nullptr;
        ClosePage(id);
        return open;
    };
    edit.reopenPage = [this](int32_t id) { OpenPage(id); };
    edit.changed = [this] { SetChanged(true); };
    // The windows stay painted but take no input while the editor runs.
    QList<QPointer<QWidget>> windows{this, list_, dock_};
    for (const QPointer<QWidget>& w : windows) if (w) w->setEnabled(false);
    html::ui::EditPageHtml(edit, this);
    for (const QPointer<QWidget>& w : windows) if (w) w->setEnabled(true);
}

void TFormMain::RefreshCaption() {
    setWindowTitle(platform::qt::FromUtf8(commands_.Caption()));
    // What a task bar shows for the window: the file name only.
    setWindowIconText(platform::qt::FromUtf8(TaskbarCaption(commands_.FileName(), commands_.Changed())));
}

void TFormMain::BringWindowToFront(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

void TFormMain::UpdateStripHeight() {
    // Activating the layout first makes sizeHint include the toolbar breaks just inserted.
    if (layout()) layout()->activate();
    setFixedHeight(sizeHint().height());
}

// Every toolbar of the strip in full: they wrap into as many rows as the
// window's width needs, and the strip grows to hold them.
void TFormMain::ArrangeToolbars() {
    // Guards against re-entry, since setMinimumWidth, the breaks and setFixedHeight can resize the
    // window or change toolbars, which calls back here.
    if (arranging_) return;
    arranging_ = true;
    std::vector<QToolBar*> bars;
    std::vector<int> widths;
    for (QToolBar* bar : toolbars_) {
        if (!bar) continue;
        // Breaks are removed from every toolbar, including hidden or floating ones, before new
        // ones are placed.
        removeToolBarBreak(bar);
        if (bar->isHidden() || bar->isFloating() || toolBarArea(bar) != Qt::TopToolBarArea) continue;
        bars.push_back(bar);
        widths.push_back(bar->sizeHint().width());
    }
    // Each toolbar takes its buttons' width and the layout's spacing; the
    // strip is never narrower than its widest toolbar.
    const int spacing = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent) + 2 * style()->pixelMetric(QStyle::PM_ToolBarFrameWidth);
    int widest = 0;
    for (int& w : widths) {
        w += spacing;
        widest = std::max(widest, w);
    }
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const QScreen* shown = screen();
    const int screenWidth = shown ? shown->availableGeometry().width() : INT_MAX;
    // Capped at the screen's width, so one wide toolbar cannot push the window past the screen.
    // For example, widest 900 on an 800-wide screen gives a minimum of 800.
    setMinimumWidth(std::min(widest + margins.left() + margins.right(), screenWidth));
    const int available = width() - margins.left() - margins.right();
    // Each index returned gets a break before its toolbar, which then starts a new row.
    for (int start : ToolbarRowStarts(widths, available)) insertToolBarBreak(bars[static_cast<size_t>(start)]);

    UpdateStripHeight();
    arranging_ = false;
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Only a change of width rewraps; a change of height comes from UpdateStripHeight itself.
    if (event->size().width() != event->oldSize().width()) ArrangeToolbars();
}

void TFormMain::ReleaseWindows() {
    // Placements are stored before the windows are deleted, and workingWindow_ is cleared with the
    // dock so it no longer names a deleted window.
    StorePlacement(dock_, "TFormDock");
    StorePlacement(list_, "TFormList");
    delete dock_;
    dock_ = nullptr;
    workingWindow_ = nullptr;
    delete list_;
    list_ = nullptr;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // When QuerySave refuses, the close is ignored and everything stays open as it was.
    if (!commands_.QuerySave()) {
        event->ignore();
        return;
    }
    emit closingCleanly();
    // The windows are released here already, so the destructor's ReleaseWindows meets null
    // pointers and stores no placement a second time.
    ReleaseWindows();
    event->accept();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only when it is a local file; otherwise the drop is not
    // accepted.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    commands_.OpenDroppedCommand(platform::qt::ToUtf8(urls.first().toLocalFile()));
}

}  // namespace shell::ui
