#pragma once
// The page menus of the dock window ("編集" … "iﾓｰﾄﾞ"), which the main
// window shows in its menu bar. Every item carries its command-table index
// and hands the command to the active page window; the page window's
// command states decide what is enabled and checked.
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace html::ui {
class TPageCommandStates;
}

namespace shell::ui {

class TPageMenus : public QObject {
    Q_OBJECT
public:
    // `owner` receives every item as well, so that the keys work while it
    // is the active window; `run` carries out a command index.
    TPageMenus(QWidget* owner, std::function<void(int command)> run);

    // In menu-bar order: "編集", "検索", "挿入", "書式", "表", "ﾌｫｰﾑ",
    // "ﾌﾚｰﾑ", "iﾓｰﾄﾞ".
    const std::vector<QMenu*>& Menus() const { return menus_; }
    QMenu* Menu(const char* caption) const;
    QAction* Action(int command) const;
    const std::map<int, QAction*>& Actions() const { return actions_; }
    // The "段落(&P)" and "字体(&C)" submenus of "書式", which the hidden
    // items "段落属性ﾒﾆｭｰ" and "字体ﾒﾆｭｰ" open at the caret.
    QMenu* ParagraphMenu() const { return paragraphMenu_; }
    QMenu* CharMenu() const { return charMenu_; }

    // Enables and checks every item; without a page everything is off.
    void ApplyStates(const html::ui::TPageCommandStates* states);
    // Keys of the command table on the items.
    void ApplyKeys(const std::function<QKeySequence(int command)>& key);

private:
    QAction* Add(QMenu* menu, int command, const char* caption, bool checkable = false);
    QMenu* AddMenu(const char* caption);
    void BuildEdit();
    void BuildSearch();
    void BuildInsert();
    void BuildFormat();
    void BuildTable();
    void BuildForm();
    void BuildFrame();
    void BuildIMode();

    QWidget* owner_;
    std::function<void(int)> run_;
    std::vector<QMenu*> menus_;
    std::map<int, QAction*> actions_;
    // Submenus enabled when one of their items is.
    std::vector<QMenu*> submenus_;
    QMenu* paragraphMenu_ = nullptr;
    QMenu* charMenu_ = nullptr;
};

}  // namespace shell::ui
