#pragma once
// The controls every element dialog shares, one implementation each: the
// size box, the colour list, the item tree of the project, the access-key
// box, the "拡張" page and the "ﾊﾟﾗﾒｰﾀ" page. Each shows one value of
// dialogs/shared_values.h and hands it back; the table and form dialogs use
// them as the element dialogs here do.
#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "dialogs/object_values.h"
#include "dialogs/shared_values.h"

class QPlainTextEdit;
class QSpinBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QDialog;
class QFormLayout;
class QLabel;

namespace project {
class TItemFactory;
}

namespace dialogs {
class TElementTarget;
}

namespace dialogs::ui {

// The project the target's page belongs to; an empty one for a control
// without a project (the item trees then offer nothing).
const project::TItemFactory& ProjectOf(const TElementTarget& target);

// Runs a child dialog modally; tests put their own here to answer it.
using TRunDialog = std::function<int(QDialog& dialog)>;
TRunDialog& ChildDialogRunner();
int RunChildDialog(QDialog& dialog);

// "指定しない" / "ﾋﾟｸｾﾙ指定" / "％指定" with a number field shown only when a
// size is chosen. `noneCaption` is "指定しない" or "標準".
class TSizeBox : public QWidget {
    Q_OBJECT
public:
    explicit TSizeBox(const char* noneCaption = "指定しない", QWidget* parent = nullptr);
    void SetValue(const TSizeValue& value);
    const TSizeValue& Value() const { return value_; }
    QComboBox* ModeBox() const { return mode_; }
    QSpinBox* NumberBox() const { return number_; }

private:
    void Show();
    TSizeValue value_;
    QComboBox* mode_;
    QSpinBox* number_;
    bool showing_ = false;
};

// The "幅(&W)：" and "高さ(&H)：" rows of size boxes ("SizeWidth",
// "SizeHeight") on a form.
void AddSizeRows(QFormLayout& form, QWidget* parent, TSizeBox*& width, TSizeBox*& height);

// "標準", the 16 colours as swatches, "ｶｽﾀﾑ" (a colour picker).
class TColorList : public QComboBox {
    Q_OBJECT
public:
    explicit TColorList(QWidget* parent = nullptr);
    void SetColor(int32_t color);
    int32_t Color() const { return color_; }
    // The 16 basic colours (the options' "ToolCol%d").
    static TBasicColors& BasicColors();
    // Picks a custom colour starting from the current one; answers −2 when
    // cancelled. Tests answer it themselves.
    static std::function<int32_t(int32_t current, QWidget* parent)>& PickColor();

signals:
    void colorChosen(int32_t color);

private:
    void Chosen(int index);
    void Show();
    int32_t color_ = -1;
    bool showing_ = false;
};

// The project's homes, folders and items of the accepted kinds, sorted,
// with the file list's icons. A double click on an item chooses it (the
// dialog closes with OK through `onDoubleClick`).
class TItemTree : public QTreeWidget {
    Q_OBJECT
public:
    TItemTree(const project::TItemFactory& factory, uint32_t kinds, QWidget* parent = nullptr);
    // Selects the item (and opens its folder); false when it is not shown.
    bool SelectItem(int32_t id);
    // The chosen item: 0 for none, a folder or a home.
    int32_t ChosenItem() const;
    std::function<void()> onDoubleClick;

private:
    const project::TItemFactory& factory_;
    uint32_t kinds_;
};

// "なし", "0"–"9", "*", "#".
class TAccessKeyBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAccessKeyBox(QWidget* parent = nullptr);
    void SetKey(const std::string& key) { setCurrentIndex(AccessKeyIndex(key)); }
    std::string Key() const { return AccessKeyOf(currentIndex()); }
};

// A memo of extra attributes with cut, copy, paste, undo and an external
// editor; `storedInList` takes the separator bytes out of what is read
// (the memo's text goes into a delimited stored field).
class TExtPage : public QWidget {
    Q_OBJECT
public:
    explicit TExtPage(QWidget* parent = nullptr, bool storedInList = false);
    void SetText(const std::string& sjis);
    // The memo's text (CP932); `removed` tells whether separators went.
    std::string Text(bool* removed = nullptr) const;
    QPlainTextEdit* Memo() const { return memo_; }

private:
    void EditOutside();
    QPlainTextEdit* memo_;
    bool storedInList_;
};

// TFormParam: "名前(&N)：" and "値(&V)：".
class TFormParam;

// The list of parameters ("名前", "値") with "追加", "編集", "削除", each
// through TFormParam, and the "直接入力" memo.
class TParamPage : public QWidget {
    Q_OBJECT
public:
    explicit TParamPage(QWidget* parent = nullptr);
    void SetValues(const TParamPageValues& values);
    // The list with the memo's text; `removed` tells whether separator
    // bytes had to go.
    TParamPageValues Values(bool* removed = nullptr) const;
    QTreeWidget* List() const { return list_; }
    QPlainTextEdit* Raw() const { return raw_; }
    void AddParam();
    void EditParam();
    void DeleteParam();

private:
    void Refill();
    TParamPageValues values_;
    QTreeWidget* list_;
    QPlainTextEdit* raw_;
};

}  // namespace dialogs::ui
