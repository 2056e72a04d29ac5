#pragma once
// The buttons of the page toolbars ("段落", "書体", "挿入", "表", "ﾌｫｰﾑ").
// Each button stands for an item of the page menus: a click triggers that
// item, so it runs the same handler, and the button is enabled and checked
// as the item is, but only while the dock window is the window the user
// worked in last. The font toolbar also carries the font-name and size
// boxes, which set the characters of the selection.
#include <QObject>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QToolBar;

namespace html::ui {
class TFormHtml;
}

namespace dialogs::ui {
class TColorList;
}

namespace shell::ui {

class TPageToolbars : public QObject {
    Q_OBJECT
public:
    struct THost {
        // The page menu item of a command index (none without the dock window).
        std::function<QAction*(int command)> menuItem;
        // The page the toolbars act on: the active page while the dock
        // window was used last, else none.
        std::function<html::ui::TFormHtml*()> page;
    };
    // Bars in the order paragraph, font, insert, table, form.
    TPageToolbars(std::vector<QToolBar*> bars, THost host, QObject* parent = nullptr);

    // Connects the buttons to the menu items (once the dock window exists)
    // and sets every button's state.
    void Attach();
    void Refresh();

    QAction* Button(int command) const;
    QComboBox* FontNameBox() const { return fontName_; }
    QComboBox* FontSizeBox() const { return fontSize_; }
    dialogs::ui::TColorList* FontColorBox() const { return fontColor_; }

private:
    void AddButtons(QToolBar* bar, const std::vector<int>& commands);
    void AddFontBoxes(QToolBar* bar);
    void RefreshButton(int command);
    void RefreshFontBoxes();
    void ApplyFontName();
    void ApplyFontSize(int index);
    void ApplyFontColor(int32_t color);

    THost host_;
    std::map<int, QAction*> buttons_;
    std::vector<int> attached_;
    QComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    dialogs::ui::TColorList* fontColor_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace shell::ui
