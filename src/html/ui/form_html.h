#pragma once
// TFormHtml: the window of one open page. It fills its tab of the dock
// window and stacks the page's editor (a THtmlView with its THtmlControl),
// the preview and, at the bottom, the view tabs "編集", "プレビュー" and
// "URLプレビュー". It carries out every command of the page menus: each one
// either runs a numbered command through the control's command list, asks
// for what the command needs, or acts on the page item. It also works out
// which of those commands the caret and the selection allow.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "html/ui/page_command_states.h"

class QStackedWidget;
class QTabBar;

namespace commands {
struct TCommandParams;
}
namespace commands::ui {
class TSearchDialog;
}
namespace platform {
class TRegistry;
}
namespace dialogs {
class IElementDialogs;
}
namespace document {
class TGlyph;
}
namespace project {
class TItemFactory;
class TItemPage;
class TOpenPages;
struct TOutputOptions;
}  // namespace project
namespace project::ui {
class TFormLink;
}
namespace view {
class THtmlControl;
}
namespace view::ui {
class THtmlView;
}

namespace html::ui {

class TFormHtml;
class TPagePreview;

// What a page window needs of the windows around it. Every member may stay
// empty.
struct TPageWindowHost {
    project::TItemFactory* factory = nullptr;
    project::TOpenPages* openPages = nullptr;
    std::function<void(int panel, const std::string& text)> status;
    // The command states changed (menus and tool buttons follow them).
    std::function<void()> statesChanged;
    // "ﾘﾝｸ先を開く": the page window of another page, opened or brought up.
    std::function<TFormHtml*(int32_t pageId)> openPage;
    // Items were added (the file list shows them).
    std::function<void()> itemsChanged;
    // "ﾌｧｲﾙﾘｽﾄ参照": show and select the item in the file list.
    std::function<void(int32_t itemId)> selectInList;
    // The context menu of the page at a point of the editor.
    std::function<void(const QPoint& global)> contextMenu;
    // Output settings for building the page's HTML.
    std::function<project::TOutputOptions()> outputOptions;
    // The "FtpHtmlOnly" option: "HTML出力" writes one file instead of the
    // page with its files.
    std::function<bool()> ftpHtmlOnly;
    // Shows the filled link dialog and answers whether it ended with OK.
    // Empty runs it modally; tests put their own here.
    std::function<bool(project::ui::TFormLink& dialog)> runLinkDialog;
    // The settings store that keeps the "SEARCH" values; null: the user's.
    platform::TRegistry* registry = nullptr;
    // Shows the search or replace dialog and answers whether it ended
    // with OK. Empty runs it modally; tests put their own here.
    std::function<bool(commands::ui::TSearchDialog& dialog)> runSearchDialog;
    // The element dialogs (images, rules, anchors, tags, objects, the
    // character dialogs); without them those commands do nothing.
    dialogs::IElementDialogs* dialogs = nullptr;
    // The "NoImgList" option: a new image goes through the image dialog
    // instead of the image list.
    std::function<bool()> noImgList;
    // The paragraph menu and the character menu at a point (the hidden
    // items "段落属性ﾒﾆｭｰ" and "字体ﾒﾆｭｰ").
    std::function<void(const QPoint& global)> paragraphMenu;
    std::function<void(const QPoint& global)> charMenu;
};

class TFormHtml : public QWidget {
    Q_OBJECT
public:
    explicit TFormHtml(TPageWindowHost host, QWidget* parent = nullptr);
    ~TFormHtml() override;

    // Reads the stored page into the editor and registers it as open.
    void LoadPage(int32_t itemId);
    int32_t PageItem() const;
    project::TItemPage* Page() const;
    view::THtmlControl& Control() const;
    view::ui::THtmlView* Box() const { return box_; }
    // Writes the editor's content into the page item when it changed.
    void StorePage();
    // The window is closing: the page is written back and no longer
    // counts as open; commands do nothing from here on. Also run by the
    // destructor.
    void Retire();
    bool Retired() const { return retired_; }

    // Frame editing: the flag and the hooks the frame editor fills in.
    bool FrameMode() const { return frameMode_; }
    void SetFrameMode(bool on);
    void SaveFrames();

    // Works out the states from the caret and tells the host.
    void UpdateCommandStates();
    const TPageCommandStates& States() const { return states_; }
    TPageSituation Situation() const;
    // What the status bar's third panel shows: the link at the caret as
    // HTML ("HREF=\"next.html#sec\""), empty without one.
    std::string LinkDescription() const;

    // The view tabs: 0 edit, 1 preview of the output file, 2 the address.
    int ViewTab() const;
    // Answers whether the tab changed (a preview without an output folder
    // keeps the edit tab).
    bool SetViewTab(int index);
    TPagePreview* Preview() const { return preview_; }

    // A command of the page menus by its command-table index; `tag` picks
    // the item of a menu sharing one index ("貼り付け" left/right/up/down).
    void RunMenuCommand(int command);
    // Runs a numbered command on the page (nothing when the control has
    // no command list). Answers whether it ran.
    bool Execute(int code, const commands::TCommandParams& params);
    bool Execute(int code);

    // Menu handlers with names of their own.
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // "HTML出力(&H)...".
    void WriteHtml();
    // "ﾘﾝｸ(&L)...": the link dialog on the selection's link; a changed link
    // goes in as one command.
    void EditLink();
    // "ﾘﾝｸ先を開く(&L)".
    void OpenLinkTarget();
    // "検索(&F)..." and "置き換え(&E)...": the dialog, its values stored,
    // then one search (every occurrence after "全て置換(&L)", from the
    // page's start).
    void SearchDialog(bool replace);
    // "上候補(&O)" and "下候補(&N)": the last search or replacement again,
    // from the stored values alone.
    void RepeatSearch(bool forward);
    // The element's property dialog (a double click, "ﾀﾞﾌﾞﾙｸﾘｯｸ", the
    // context menu's "ﾌﾟﾛﾊﾟﾃｨ"); answers whether one opened.
    bool EditElement(document::TGlyph& element);
    // "ﾀﾞﾌﾞﾙｸﾘｯｸ": what a double click does on the grabbed object or the
    // glyph at the caret.
    void DoubleClickAtCaret();
    // "画像(&I)..." and the form's "ｲﾒｰｼﾞ(&I)".
    void InsertImage(bool imageButton);
    // Files dropped from the desktop at a point of the editor (control
    // coordinates): an image file becomes an image item beside the page
    // and is inserted there. Answers whether an image went in.
    bool DropFiles(const std::vector<std::string>& paths, const QPoint& controlPoint);
    // Places the caret at an anchor of the page; false when there is none.
    bool GoToMark(const std::string& name);
    // Captions of the undo and redo items: their own text up to the first
    // blank, then the command's name.
    std::string UndoCaption(const std::string& itemText) const;
    std::string RedoCaption(const std::string& itemText) const;

signals:
    void statesChanged();

private:
    void BuildViewTabs();
    void ToggleStyleBit(int bit);
    void SetParagraphType(int type);
    void SetAlignment(int align);
    void InsertMark();
    void InsertTag(bool convert);
    // Inserts an element with its defaults and opens its dialog for it.
    void InsertAndEdit(int code);
    void AfterDialog();
    QPoint CaretCorner() const;
    void InsertHtmlFile();
    // "CSVから作成" and "CSVを作成": a file picked, errors shown.
    void TableFromCsv();
    void TableToCsvFile();
    bool ShowOutputPreview();
    void ShowUrlPreview();
    void ClosePreview();
    void Status(int panel, const std::string& text) const;
    void RunSearch(bool forward, bool all);

    TPageWindowHost host_;
    view::ui::THtmlView* box_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QTabBar* viewTabs_ = nullptr;
    TPagePreview* preview_ = nullptr;
    TPageCommandStates states_;
    bool frameMode_ = false;
    bool changingTab_ = false;
    bool retired_ = false;
    int32_t registered_ = 0;
};

}  // namespace html::ui
