/*
 * Keeps the open page editors (TFormHtml windows) as tabs of one main window, with a three-panel
 * status bar whose middle panel draws a progress bar. SetProject hands the item factory a
 * closePage hook, and OpenPage either activates the tab already showing a page or builds a window
 * through NewPageWindow, whose host callbacks lead back into this window and the main window.
 * Every closing path goes through Retire, which takes the tab away, lets the page write itself
 * back and deletes it later; when no tab is left, PagesGone hides the window. Menu commands and
 * the main window's edit buttons reach the active page through RunCommand or RunMenuCommand. The
 * buttons are connected only by SetMainWindow with a non-null main window.
 */
#include "shell/ui/form_dock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "common/convert.h"
#include "dialogs/ui/element_dialogs_ui.h"
#include "html/ui/form_html.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/ui/form_list.h"
#include "shell/settings.h"
#include "shell/ui/form_main.h"
#include "shell/ui/page_menus.h"
#include "shell/ui/shortcut_keys.h"
#include "site/links.h"
#include "site/page_output.h"
#include "view/html_control.h"
#include "view/ui/html_view.h"

namespace shell::ui {

using html::ui::TFormHtml;

namespace {

// Tooltip for a tab whose page head has an empty title (see RefreshTabCaptions).
constexpr const char* kNoTitle = "ﾀｲﾄﾙがありません";

}  // namespace

// The progress panel: its left part in the highlight colour.
class TDockProgress : public QLabel {
public:
    using QLabel::QLabel;

    int Percent() const { return percent_; }
    // Stores every change but repaints only at 0, at 100 or on entering a new group of four; from
    // 5 to 6 (both in group 1) nothing is repainted, from 7 to 8 (group 1 to 2) it is. A value
    // outside 0..100 is clamped first.
    void SetPercent(int percent) {
        percent = std::clamp(percent, 0, 100);
        if (percent == percent_) return;
        // Repainting for every percent of a long operation costs more than
        // it shows; groups of four are smooth enough.
        bool repaintNow = percent == 0 || percent == 100 || percent / 4 != percent_ / 4;
        percent_ = percent;
        if (repaintNow) update();
    }

protected:
    // The label paints its text first, then the done fraction is filled over its left side: a
    // contents width of 120 at 50 percent fills 60 pixels; the integer division rounds down.
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (percent_ == 0) return;
        QPainter painter(this);
        QRect done = contentsRect();
        done.setWidth(done.width() * percent_ / 100);
        painter.fillRect(done, palette().highlight());
    }

private:
    int percent_ = 0;
};

TFormDock::TFormDock(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TFormDock");
    setWindowTitle(QString::fromUtf8("ﾍﾟｰｼﾞ"));
    // Pixel widths of the three status panels; the first two are fixed, the last one is only a
    // minimum.
    const int widths[3] = {250, 126, 50};
    for (int i = 0; i < 3; ++i) {
        // Panel 1 is the progress label, also kept in progress_ for SetDockProgress and
        // DockProgress.
        panels_[i] = i == 1 ? (progress_ = new TDockProgress(this)) : new QLabel(this);
        // The last panel runs to the window's edge, as the last part of a
        // status bar does: it shows the HTML of the link at the caret.
        // A long link never widens the window itself.
        if (i == 2) {
            panels_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panels_[i]->setMinimumWidth(widths[i]);
        } else {
            panels_[i]->setFixedWidth(widths[i]);
        }
        // Only the last panel gets stretch 1, so it takes whatever width is left.
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("TabControl");
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
    setAcceptDrops(true);
    // The page menus pass each chosen command id to RunCommand; a negative id means that the edit
    // menu is about to open.
    menus_ = new TPageMenus(this, [this](int command) { RunCommand(command); });
    resize(640, 480);
}

TFormDock::~TFormDock() {
    // The factory must not call closePage on a dock that is being destroyed, so the hook goes
    // first. Tabs are then deleted at once from the last one, not through Retire and deleteLater.
    ReleaseProjectHooks();
    // The pages write themselves back while the project is still there.
    while (tabs_->count() > 0) {
        TFormHtml* window = PageWindowAt(tabs_->count() - 1);
        tabs_->removeTab(tabs_->count() - 1);
        delete window;
    }
}

void TFormDock::SetProject(project::TItemFactory* factory, project::TOpenPages* openPages) {
    // The hook on the previous factory is cleared before the pointer is replaced; a null factory
    // leaves no hook installed.
    ReleaseProjectHooks();
    factory_ = factory;
    openPages_ = openPages;
    if (!factory_) return;
    // A page the project replaces (a dropped file of the same name) or
    // deletes loses its window first: the window writes its content back
    // now, before the new content arrives, never over it later.
    factory_->Hooks().closePage = [this](int32_t pageId) {
        // An id with no open tab is ignored.
        const int index = IndexOfPage(pageId);
        if (index >= 0) ClosePageAt(index);
    };
}

void TFormDock::ReleaseProjectHooks() {
    if (factory_) factory_->Hooks().closePage = nullptr;
}

void TFormDock::SetMainWindow(TFormMain* main) {
    main_ = main;
    // Both calls read main_: without a main window there are no button connections, and the
    // default shortcuts are used.
    ConnectEditButtons();
    ApplyShortcuts();
}

// ---------------------------------------------------------------- status

void TFormDock::SetStatusText(int panel, const std::string& text) {
    // An out-of-range panel is ignored; repaint draws the text at once, so it shows even while a
    // long operation keeps the event loop busy.
    if (panel < 0 || panel > 2) return;
    panels_[panel]->setText(platform::qt::FromUtf8(text));
    panels_[panel]->repaint();
}

std::string TFormDock::StatusText(int panel) const {
    return panel < 0 || panel > 2 ? std::string() : platform::qt::ToUtf8(panels_[panel]->text());
}

void TFormDock::SetDockProgress(int percent) { progress_->SetPercent(percent); }

int TFormDock::DockProgress() const { return progress_->Percent(); }

// ---------------------------------------------------------------- tabs

int TFormDock::PageCount() const { return tabs_->count(); }

int TFormDock::ActiveIndex() const { return tabs_->currentIndex(); }

TFormHtml* TFormDock::PageWindowAt(int index) const {
    // Null for an index out of range or for a tab whose widget is not a TFormHtml.
    if (index < 0 || index >= tabs_->count()) return nullptr;
    return qobject_cast<TFormHtml*>(tabs_->widget(index));
}

view::THtmlControl* TFormDock::EditorAt(int index) const {
    TFormHtml* window = PageWindowAt(index);
    return window ? &window->Control() : nullptr;
}

TFormHtml* TFormDock::ActivePageWindow() const { return PageWindowAt(tabs_->currentIndex()); }

// Linear search over the tabs; -1 when no tab shows that item.
int TFormDock::IndexOfPage(int32_t itemId) const {
    for (int i = 0; i < tabs_->count(); ++i) {
        if (PageWindowAt(i) && PageWindowAt(i)->PageItem() == itemId) return i;
    }
    return -1;
}

TFormHtml* TFormDock::NewPageWindow() {
    // The host bundles what a page window may call back. The output options and the flags below
    // read Settings() each time they are called, so later option changes reach windows that are
    // already open.
    html::ui::TPageWindowHost host;
    host.factory = factory_;
    host.openPages = openPages_;
    host.status = [this](int panel, const std::string& text) { SetStatusText(panel, text); };
    host.statesChanged = [this] { RefreshActivePage(); };
    // A page opened from inside another page gets its tab here, and the main window is told as
    // well.
    host.openPage = [this](int32_t id) {
        TFormHtml* window = OpenPage(id);
        if (main_) main_->OpenPage(id);
        return window;
    };
    host.selectInList = [this](int32_t id) {
        TFormList* list = main_ ? main_->ListWindow() : nullptr;
        if (!list || !factory_) return;
        list->SelectItem(factory_->ItemById(id));
        list->show();
        list->raise();
        list->activateWindow();
    };
    host.itemsChanged = [this] {
        if (main_ && main_->ListWindow()) main_->ListWindow()->RefreshView();
    };
    host.contextMenu = [this](const QPoint& global) { ContextMenu()->popup(global); };
    host.outputOptions = [] {
        project::TOutputOptions options;
        options.retCode = Settings().retCode;
        options.tagLayout = Settings().tagLayout;
        options.absUrl = Settings().absUrl;
        options.packFolder = Settings().packFolder;
        return options;
    };
    host.ftpHtmlOnly = [] { return Settings().ftpHtmlOnly; };
    // The registry is given only when a main window is known.
    if (main_) host.registry = &main_->Registry();
    host.dialogs = &ElementDialogs();
    host.noImgList = [] { return Settings().noImgList; };
    host.paragraphMenu = [this](const QPoint& global) {
        if (menus_ && menus_->ParagraphMenu()) menus_->ParagraphMenu()->popup(global);
    };
    host.charMenu = [this](const QPoint& global) {
        if (menus_ && menus_->CharMenu()) menus_->CharMenu()->popup(global);
    };
    auto* window = new TFormHtml(std::move(host), this);
    window->hide();
    return window;
}

dialogs::ui::TElementDialogs& TFormDock::ElementDialogs() {
    // Created on first use and shared by every page window of this dock.
    if (!dialogs_) dialogs_ = std::make_unique<dialogs::ui::TElementDialogs>(this);
    return *dialogs_;
}

TFormHtml* TFormDock::CreatePageWindow(int32_t itemId) {
    TFormHtml* window = NewPageWindow();
    window->LoadPage(itemId);
    return window;
}

TFormHtml* TFormDock::OpenPage(int32_t itemId) {
    const int index = IndexOfPage(itemId);
    // A page that is already open is activated, never opened in a second tab.
    if (index >= 0) {
        ActivateTab(index);
        return PageWindowAt(index);
    }
    // No window is made without a factory or for an item that is not a page; the caller gets null.
    if (!factory_ || !dynamic_cast<project::TItemPage*>(factory_->ItemById(itemId))) return nullptr;
    TFormHtml* window = CreatePageWindow(itemId);
    AddPage(window);
    return window;
}

void TFormDock::AddPage(TFormHtml* window) {
    if (!isVisible()) {
        // The stored placement is applied only on the first show; placementRestored_ is set even
        // when none is stored, so a later reshow keeps the current geometry.
        if (!placementRestored_ && main_ && main_->HasStoredPlacement("TFormDock"))
            main_->RestorePlacement(this, "TFormDock");
        placementRestored_ = true;
        show();
    }
    const project::TItem* item = factory_ ? factory_->ItemById(window->PageItem()) : nullptr;
    const QString caption = item ? platform::qt::FromUtf8(common::SjisToUtf8(item->Name())) : QString();
    // Each tab gets a distinct name, Tab0, Tab1 and so on; the counter only grows, so names are
    // not reused after a close.
    window->setProperty("tabName", QString("Tab%1").arg(nextTabNumber_++));
    const int index = tabs_->addTab(window, caption);
    window->show();
    tabs_->setCurrentIndex(index);
    window->setFocus();
    TabChanged();
    emit pagesChanged();
}

void TFormDock::ActivateTab(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    // Selecting the tab that is already current changes nothing in the tab widget, so TabChanged
    // is called directly.
    if (index == tabs_->currentIndex()) TabChanged();
    else tabs_->setCurrentIndex(index);
}

void TFormDock::TabChanged() {
    TFormHtml* window = ActivePageWindow();
    if (!window) {
        RefreshActivePage();
        return;
    }
    RefreshCaption();
    // The editor box takes the focus only in non-frame mode and while the dock is visible.
    if (!window->FrameMode() && isVisible()) window->Box()->setFocus();
    window->UpdateCommandStates();
}

void TFormDock::RefreshCaption() {
    TFormHtml* window = ActivePageWindow();
    const project::TItem* item = window && factory_ ? factory_->ItemById(window->PageItem()) : nullptr;
    if (!item) return;
    const std::string name = common::SjisToUtf8(item->Name());
    const std::string title = common::SjisToUtf8(window->Control().Head.Title);
    // A page named index.htm with the title Home gives the caption index.htm "Home"; with an empty
    // title only the name is shown.
    setWindowTitle(platform::qt::FromUtf8(title.empty() ? name : name + " \"" + title + "\""));
}

// Renames in the file list show up when the window is next activated.
void TFormDock::RefreshTabCaptions() {
    for (int i = 0; i < tabs_->count(); ++i) {
        TFormHtml* window = PageWindowAt(i);
        const project::TItem* item = window && factory_ ? factory_->ItemById(window->PageItem()) : nullptr;
        tabs_->setTabText(i, item ? platform::qt::FromUtf8(common::SjisToUtf8(item->Name())) : QString());
        const std::string title = window ? window->Control().Head.Title : std::string();
        tabs_->setTabToolTip(i, platform::qt::FromUtf8(title.empty() ? kNoTitle : common::SjisToUtf8(title)));
    }
}

// ---------------------------------------------------------------- closing

// A page window leaves its tab at once, writes its page back and lets go
// of its registration; it is deleted from the event loop, so that a window
// closed from inside one of its own handlers (or while messages are
// pumped) is never entered again half-destroyed.
void TFormDock::Retire(TFormHtml* window) {
    // A null window is ignored, so callers may pass PageWindowAt's result unchecked.
    if (!window) return;
    const int index = tabs_->indexOf(window);
    if (index >= 0) tabs_->removeTab(index);
    window->hide();
    window->Retire();
    window->deleteLater();
}

void TFormDock::PagesGone() {
    hide();
    RefreshActivePage();
    if (main_ && main_->ListWindow()) main_->ListWindow()->setFocus();
}

void TFormDock::CloseActivePage() {
    TFormHtml* window = ActivePageWindow();
    if (!window) return;
    Retire(window);
    // When the last tab has gone the dock hides itself; otherwise the new current page updates the
    // caption and command states.
    if (tabs_->count() == 0) PagesGone();
    else TabChanged();
    emit pagesChanged();
}

void TFormDock::ClosePageAt(int index) {
    TFormHtml* window = PageWindowAt(index);
    if (!window) return;
    Retire(window);
    if (tabs_->count() == 0) PagesGone();
    emit pagesChanged();
}

void TFormDock::CloseAllPages() {
    // Backwards, so the indices still to be visited stay valid after each removal.
    for (int i = tabs_->count() - 1; i >= 0; --i) Retire(PageWindowAt(i));
    PagesGone();
    emit pagesChanged();
}

void TFormDock::closeEvent(QCloseEvent* event) {
    // Closing the dock closes every page; the event is always accepted.
    CloseAllPages();
    event->accept();
}

void TFormDock::ReloadPage(int index) {
    TFormHtml* old = PageWindowAt(index);
    if (!old) return;
    view::THtmlControl& control = old->Control();
    // The caret is kept as a document offset, because its glyph goes away with the old window.
    const int caret = control.DocumentOffset(control.Current);
    const int32_t id = old->PageItem();
    const QString caption = tabs_->tabText(index);
    // The old window retires first, so its content is written back before the new window loads the
    // page.
    Retire(old);
    TFormHtml* window = CreatePageWindow(id);
    // Reinserting at the same index with the old caption keeps the tab order and text.
    tabs_->insertTab(index, window, caption);
    window->show();
    // If the offset no longer matches a glyph, the new window keeps its initial caret.
    if (document::TGlyph* at = window->Control().GlyphAtOffset(caret)) window->Control().SetCurrent(at);
    tabs_->setCurrentIndex(index);
    TabChanged();
    emit pagesChanged();
}

void TFormDock::ReloadAllPages() {
    const int active = tabs_->currentIndex();
    // Retire removes tab i and insertTab puts the new window back at i, so the count stays the
    // same through the loop.
    for (int i = 0; i < tabs_->count(); ++i) {
        TFormHtml* old = PageWindowAt(i);
        const int32_t id = old->PageItem();
        const QString caption = tabs_->tabText(i);
        Retire(old);
        TFormHtml* window = CreatePageWindow(id);
        tabs_->insertTab(i, window, caption);
        window->show();
    }
    // An empty dock (index -1) has nothing to reselect.
    if (active >= 0) tabs_->setCurrentIndex(active);
    TabChanged();
}

// Pairs each open page with its caret offset, in tab order, for ReopenPages to restore.
std::vector<TFormDock::TPagePlace> TFormDock::PagePlaces() const {
    std::vector<TPagePlace> places;
    for (int i = 0; i < tabs_->count(); ++i) {
        const view::THtmlControl& control = PageWindowAt(i)->Control();
        places.push_back({PageWindowAt(i)->PageItem(), control.DocumentOffset(control.Current)});
    }
    return places;
}

void TFormDock::ReopenPages(const std::vector<TPagePlace>& places) {
    for (const TPagePlace& place : places) {
        TFormHtml* window = OpenPage(place.itemId);
        // Items that can no longer be opened as pages are skipped.
        if (!window) continue;
        view::THtmlControl& control = window->Control();
        if (document::TGlyph* at = control.GlyphAtOffset(place.caret)) control.SetCurrent(at);
    }
}

void TFormDock::StoreAllPages() {
    // Writes every page back without closing any window.
    for (int i = 0; i < tabs_->count(); ++i) PageWindowAt(i)->StorePage();
}

// ---------------------------------------------------------------- menus

const std::vector<QMenu*>& TFormDock::PageMenus() const { return menus_->Menus(); }

QAction* TFormDock::PageAction(int command) const { return menus_->Action(command); }

void TFormDock::RunCommand(int command) {
    TFormHtml* window = ActivePageWindow();
    if (!window) return;
    // Negative: the undo and redo captions are rebuilt from the page's history and nothing is run.
    if (command < 0) {
        // The edit menu opens: the undo and redo items name their command.
        for (int index : {html::ui::kCmdUndo, html::ui::kCmdRedo}) {
            QAction* action = PageAction(index);
            const std::string base = FindCommand(index) ? std::string(FindCommand(index)->name) : std::string();
            // The command's table name plus its accelerator is the base; the window turns it into
            // the full caption.
            const std::string text = index == html::ui::kCmdUndo ? window->UndoCaption(base + "(&U)")
                                                                 : window->RedoCaption(base + "(&R)");
            action->setText(platform::qt::FromUtf8(text));
        }
        return;
    }
    window->RunMenuCommand(command);
}

QMenu* TFormDock::ContextMenu() {
    if (contextMenu_) return contextMenu_;
    contextMenu_ = new QMenu(this);
    // These entries are the same actions as in the page menus, so they share their shortcuts and
    // enabled states.
    for (int command : {12, 13, 14}) contextMenu_->addAction(PageAction(command));
    contextMenu_->addSeparator();
    // The element at the caret (or the grabbed one) opens its dialog, as a
    // double click on it would.
    QAction* properties = contextMenu_->addAction(QString::fromUtf8("ﾌﾟﾛﾊﾟﾃｨ(&R)..."));
    properties->setObjectName("menuProperties");
    connect(properties, &QAction::triggered, this, [this] { RunCommand(19); });
    if (menus_) {
        for (const char* caption : {"挿入(&I)", "書式(&T)", "表(&A)"})
            if (QMenu* menu = menus_->Menu(caption)) contextMenu_->addMenu(menu);
    }
    contextMenu_->addSeparator();
    for (int command : {110, 61}) contextMenu_->addAction(PageAction(command));
    contextMenu_->addSeparator();
    contextMenu_->addAction(PageAction(16));
    contextMenu_->addSeparator();
    QAction* close = contextMenu_->addAction(QString::fromUtf8("このﾍﾟｰｼﾞを閉じる(&X)"));
    close->setObjectName("menuClosePage");
    // Queued: the menu that triggered it must not outlive its page's tab
    // while it still runs.
    connect(close, &QAction::triggered, this, [this] { CloseActivePage(); }, Qt::QueuedConnection);
    QMenu* url = contextMenu_->addMenu(QString::fromUtf8("URLを開く(&U)"));
    QAction* standard = url->addAction(QString::fromUtf8("標準ﾌﾞﾗｳｻﾞ(&D)"));
    connect(standard, &QAction::triggered, this, [this] {
        TFormHtml* window = ActivePageWindow();
        const project::TItem* item = window && factory_ ? factory_->ItemById(window->PageItem()) : nullptr;
        // The address goes to the desktop's opener as one argument.
        if (item) platform::Services().shell->OpenUrl(common::SjisToUtf8(item->GetUrl()));
    });
    // Built once and reused on later calls.
    return contextMenu_;
}

void TFormDock::ApplyShortcuts() {
    // A copy of the main window's set, or the defaults; each command id indexes it directly.
    const TShortcutSet keys = main_ ? main_->Shortcuts() : DefaultShortcuts();
    menus_->ApplyKeys([&keys](int command) { return ShortcutToKeySequence(keys[static_cast<size_t>(command)]); });
}

void TFormDock::RefreshActivePage() {
    TFormHtml* window = ActivePageWindow();
    // With no page, the menus get null states.
    menus_->ApplyStates(window ? &window->States() : nullptr);
    UpdateEditButtons();
    if (main_) main_->PagesChanged();
}

// ---------------------------------------------------------------- buttons and activation

void TFormDock::ConnectEditButtons() {
    if (!main_) return;
    for (int index : {10, 11, 12, 13, 14}) {
        QAction* button = main_->EditButton(index);
        if (!button) continue;
        connect(button, &QAction::triggered, this, [this, index] {
            // The buttons act on the file list when it was used last.
            if (main_->WorkingWindow() != this) return;
            if (TFormHtml* window = ActivePageWindow()) window->RunMenuCommand(index);
        });
    }
}

void TFormDock::UpdateEditButtons() {
    // While the file list is the working window, this dock leaves the buttons alone.
    if (!main_ || main_->WorkingWindow() != this) return;
    TFormHtml* window = ActivePageWindow();
    for (int index : {10, 11, 12, 13, 14}) {
        // Without an active page every button is disabled.
        if (QAction* button = main_->EditButton(index)) button->setEnabled(window && window->States().Enabled(index));
    }
}

void TFormDock::dragEnterEvent(QDragEnterEvent* event) {
    // Only URL drags are accepted, and only while a page is open.
    if (event->mimeData()->hasUrls() && ActivePageWindow()) event->acceptProposedAction();
}

// Dropped files go to the active page with the point in its editor's
// coordinates; their names are taken whole, however long.
void TFormDock::dropEvent(QDropEvent* event) {
    TFormHtml* window = ActivePageWindow();
    if (!window) return;
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(platform::qt::ToUtf8(url.toLocalFile()));
    if (paths.empty()) return;
    event->acceptProposedAction();
    view::ui::THtmlView* box = window->Box();
    const QPoint inView = box->viewport()->mapFrom(this, event->position().toPoint());
    // Viewport coordinates plus the scroll offsets give the editor's own coordinates: a drop at
    // (10, 20) with the vertical bar at 300 lands at (10, 320).
    const QPoint inControl(inView.x() + box->horizontalScrollBar()->value(), inView.y() + box->verticalScrollBar()->value());
    window->DropFiles(paths, inControl);
}

void TFormDock::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only activation, not deactivation, makes this the working window and refreshes captions and
    // command states.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (main_) main_->SetWorkingWindow(this);
    RefreshTabCaptions();
    RefreshCaption();
    if (TFormHtml* window = ActivePageWindow()) window->UpdateCommandStates();
    else RefreshActivePage();
}

}  // namespace shell::ui
