/*
 * Holds widgets and helpers shared by the element forms. TSizeBox pairs a mode combo with a number
 * box over a TSizeValue. TColorList offers a standard entry, sixteen basic colours and a custom
 * picker over a BGR int. TItemTree shows the project's items of the chosen kinds and answers the
 * chosen id. TExtPage is a memo with edit buttons and an external editor, and TParamPage is a
 * name/value list edited through the private TFormParam dialog. The size box and colour list set a
 * showing_ flag while echoing their value, so their own updates are not taken for user input.
 */
#include "dialogs/ui/shared_controls.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "common/fileutil.h"
#include "dialogs/element_target.h"
#include "dialogs/ui/element_form.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/ui/item_models.h"
#include "shell/settings.h"
#include "view/html_control.h"

namespace dialogs::ui {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
// Colours are ints with red in the lowest byte, then green, then blue; for example, 0x0000FF is
// pure red.
QColor ToQColor(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// The inverse of ToQColor; alpha is dropped.
int32_t FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
}  // namespace

// Returns the target's project. A target with no control or no factory gets an empty static
// project, so the result is always a valid reference.
const project::TItemFactory& ProjectOf(const TElementTarget& target) {
    static const project::TItemFactory none;
    const view::THtmlControl* control = target.Control();
    return control != nullptr && control->Factory != nullptr ? *control->Factory : none;
}

// A static runner that RunChildDialog uses instead of exec whenever the runner tests true.
TRunDialog& ChildDialogRunner() {
    static TRunDialog runner;
    return runner;
}

// Returns the dialog result from the installed runner if there is one, otherwise from a modal
// exec.
int RunChildDialog(QDialog& dialog) {
    if (ChildDialogRunner()) return ChildDialogRunner()(dialog);
    return dialog.exec();
}

// ---------------------------------------------------------------- size box

TSizeBox::TSizeBox(const char* noneCaption, QWidget* parent) : QWidget(parent) {
    // Combo entries map to TSizeMode by index: first the caller's caption for no size, then the
    // pixel entry, then the percent entry.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mode_ = new QComboBox(this);
    mode_->addItems({U(noneCaption), U("ﾋﾟｸｾﾙ指定"), U("％指定")});
    number_ = new QSpinBox(this);
    layout->addWidget(mode_);
    layout->addWidget(number_);
    layout->addStretch();
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Changes made by Show itself are ignored. A user change sets the mode and redraws, since
        // the range and visibility come from the mode.
        if (showing_) return;
        value_.SetMode(static_cast<TSizeMode>(index));
        Show();
    });
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) {
        // Only user edits reach the value; otherwise the setRange and setValue calls inside Show
        // could write a clamped number back.
        if (!showing_) value_.SetNumber(n);
    });
    // Shows the default value, so the controls start in step with value_.
    Show();
}

void TSizeBox::SetValue(const TSizeValue& value) {
    value_ = value;
    Show();
}

// Writes value_ into both controls with showing_ set, so the handlers ignore these changes. The
// range is set before the number, so the number is not clamped to the previous range.
void TSizeBox::Show() {
    showing_ = true;
    mode_->setCurrentIndex(static_cast<int>(value_.Mode()));
    number_->setRange(value_.Minimum(), value_.Maximum());
    number_->setValue(value_.Number());
    number_->setVisible(value_.NumberShown());
    showing_ = false;
}

// Creates the width and height boxes through the reference parameters, so the caller's members are
// set, then adds both rows to the form.
void AddSizeRows(QFormLayout& form, QWidget* parent, TSizeBox*& width, TSizeBox*& height) {
    width = new TSizeBox("指定しない", parent);
    width->setObjectName("SizeWidth");
    height = new TSizeBox("指定しない", parent);
    height->setObjectName("SizeHeight");
    form.addRow(U("幅(&W)："), width);
    form.addRow(U("高さ(&H)："), height);
}

// ---------------------------------------------------------------- colour list

TBasicColors& TColorList::BasicColors() {
    // Built once from StandardColors and shared by every list; a change made through this
    // reference reaches lists built afterwards.
    static TBasicColors colors = StandardColors();
    return colors;
}

std::function<int32_t(int32_t, QWidget*)>& TColorList::PickColor() {
    // The default picker opens the colour dialog at the current colour, or at white for a negative
    // one, and answers -2 when cancelled. It can be replaced through the returned reference.
    static std::function<int32_t(int32_t, QWidget*)> pick = [](int32_t current, QWidget* parent) -> int32_t {
        const QColor chosen = QColorDialog::getColor(current >= 0 ? ToQColor(current) : Qt::white, parent);
        return chosen.isValid() ? FromQColor(chosen) : -2;
    };
    return pick;
}

TColorList::TColorList(QWidget* parent) : QComboBox(parent) {
    addItem(U("標準"));
    // Entry 0 is the standard entry, entries 1 to 16 are the basic colours, and the custom entry
    // comes last.
    for (size_t i = 0; i < 16; ++i) {
        QPixmap swatch(24, 12);
        swatch.fill(ToQColor(BasicColors()[i]));
        QPainter(&swatch).drawRect(0, 0, 23, 11);
        // Each swatch entry's text is its index from 0 to 15.
        addItem(QIcon(swatch), QString::number(static_cast<int>(i)));
    }
    addItem(U("ｶｽﾀﾑ"));
    // Every change the user makes counts, by mouse or by keyboard; the
    // list's own showing of a colour does not.
    connect(this, &QComboBox::currentIndexChanged, this, &TColorList::Chosen);
}

void TColorList::SetColor(int32_t color) {
    // The colour passes through BoundColor before it is stored and shown.
    color_ = BoundColor(color);
    Show();
}

void TColorList::Show() {
    showing_ = true;
    setCurrentIndex(ColorListIndex(color_, BasicColors()));
    // The tooltip prints the int as six hex digits after a #, so 0x0080FF gives #0080ff; a
    // negative colour gets no tooltip.
    setToolTip(color_ < 0 ? QString() : QString("#%1").arg(FromQColor(ToQColor(color_)) & 0xFFFFFF, 6, 16, QChar('0')));
    showing_ = false;
}

void TColorList::Chosen(int index) {
    if (showing_) return;
    // custom starts as the current colour and is replaced by the picker's answer only when the
    // custom entry was chosen.
    int32_t custom = color_;
    if (index == kColorListCustom) {
        custom = PickColor()(color_, this);
        if (custom == -2) {  // cancelled: the old colour stays
            // Show moves the combo back to the entry for the old colour, since the custom entry is
            // current now.
            Show();
            return;
        }
    }
    color_ = ColorOfListIndex(index, BasicColors(), custom);
    // Show selects the entry matching the new colour with showing_ set, so Chosen does not run a
    // second time.
    Show();
    // Listeners are told the colour only after it has been stored and shown.
    emit colorChosen(color_);
}

// ---------------------------------------------------------------- item tree

namespace {
// Item ids sit in a custom data role. Folder nodes have no id, and toInt on an empty role gives 0.
constexpr int kIdRole = Qt::UserRole + 1;

// Mirrors the node tree recursively; a node without an item becomes a plain text row with no id
// and no icon.
void AddNodes(const project::TItemFactory& factory, QTreeWidgetItem* parent,
              const std::vector<project::TItemTreeNode>& nodes) {
    for (const project::TItemTreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, {FromSjis(node.text)});
        if (node.item != nullptr) {
            item->setData(0, kIdRole, node.item->Id());
            item->setIcon(0, project::ui::ItemIcon(*node.item));
        }
        AddNodes(factory, item, node.children);
    }
}
}  // namespace

TItemTree::TItemTree(const project::TItemFactory& factory, uint32_t kinds, QWidget* parent)
    : QTreeWidget(parent), factory_(factory), kinds_(kinds) {
    setHeaderHidden(true);
    setObjectName("TreeItems");
    // The tree is filled once here from BuildTree for the given kinds.
    AddNodes(factory_, invisibleRootItem(), factory_.BuildTree(kinds_));
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click acts only on a node that ChosenItem answers for, and only when a handler
        // is set.
        if (item != nullptr && ChosenItem() != 0 && onDoubleClick) onDoubleClick();
    });
}

// Makes the first node carrying id current, expands its ancestors and scrolls to it, returning
// false when no node carries id. Callers pass ids above 0, since folder nodes read back as 0.
bool TItemTree::SelectItem(int32_t id) {
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->data(0, kIdRole).toInt() != id) continue;
        setCurrentItem(*it);
        for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
        scrollToItem(*it);
        return true;
    }
    return false;
}

int32_t TItemTree::ChosenItem() const {
    const QTreeWidgetItem* node = currentItem();
    // The node's stored id is passed to dialogs::ChosenItem together with the factory and kinds;
    // with no current node the answer is 0.
    return node != nullptr ? dialogs::ChosenItem(factory_, node->data(0, kIdRole).toInt(), kinds_) : 0;
}

// ---------------------------------------------------------------- access key

TAccessKeyBox::TAccessKeyBox(QWidget* parent) : QComboBox(parent) {
    // Adds one entry per AccessKeyItems string, in order.
    for (const std::string& item : AccessKeyItems()) addItem(U(item));
}

// ---------------------------------------------------------------- "拡張"

TExtPage::TExtPage(QWidget* parent, bool storedInList) : QWidget(parent), storedInList_(storedInList) {
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("MemoExt");
    struct {
        const char* caption;
        void (QPlainTextEdit::*slot)();
    } const actions[] = {{"切り取り", &QPlainTextEdit::cut},
                         {"ｺﾋﾟｰ", &QPlainTextEdit::copy},
                         {"貼り付け", &QPlainTextEdit::paste},
                         {"元に戻す", &QPlainTextEdit::undo}};
    // Each button calls the memo's own slot, so it acts on the memo even while the button has
    // focus.
    for (const auto& a : actions) {
        auto* button = new QPushButton(U(a.caption), this);
        connect(button, &QPushButton::clicked, memo_, a.slot);
        buttons->addWidget(button);
    }
    auto* outside = new QPushButton(U("外部ｴﾃﾞｨﾀ"), this);
    outside->setObjectName("btnExtEditor");
    // Enabled only when an external editor was configured at construction time; EditOutside checks
    // the setting again.
    outside->setEnabled(!shell::Settings().extMemoEditor.empty());
    connect(outside, &QPushButton::clicked, this, &TExtPage::EditOutside);
    buttons->addWidget(outside);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(memo_);
}

void TExtPage::SetText(const std::string& sjis) { memo_->setPlainText(FromSjis(sjis)); }

// Converts the memo to SJIS. Only a page stored in a list removes separator bytes, and removed,
// which may be null, reports whether any went.
std::string TExtPage::Text(bool* removed) const {
    std::string text = ToSjis(memo_->toPlainText());
    const bool gone = storedInList_ && RemoveSeparators(text);
    if (removed != nullptr) *removed = gone;
    return text;
}

// The memo goes through a file the editor opens; the program waits for it.
void TExtPage::EditOutside() {
    const std::string editor = shell::Settings().extMemoEditor;
    if (editor.empty()) return;
    // The temp file has a fixed name in the private temp folder and is removed at the end whatever
    // happened.
    const std::string path = common::PrivateTempFolder() + "/memo.txt";
    platform::IQuestions& questions = *platform::Services().questions;
    // A failed write, or -1 from RunProgramAndWait, is reported as a failed start and leaves the
    // memo unchanged.
    if (!common::WriteFileAtomic(path, ToSjis(memo_->toPlainText())) ||
        platform::Services().shell->RunProgramAndWait(editor, {path}) == -1) {
        questions.Warn("外部ｴﾃﾞｨﾀが起動できません\r\n環境設定で設定し直してください");
    } else if (const auto text = common::ReadFileBytes(path)) {
        // If the file cannot be read back after the run, the memo keeps its text.
        memo_->setPlainText(FromSjis(*text));
    }
    std::error_code ignored;
    // Removal uses the error_code overload, so cleanup never throws.
    std::filesystem::remove(path, ignored);
}

// ---------------------------------------------------------------- "ﾊﾟﾗﾒｰﾀ"

class TFormParam : public QDialog {
public:
    // Edits one parameter's name and value. OK runs Values().Check() through ShowCheck and closes
    // the dialog only when that passes.
    explicit TFormParam(const TParamValues& values, QWidget* parent) : QDialog(parent) {
        setWindowTitle(U("ﾊﾟﾗﾒｰﾀ"));
        setObjectName("FormParam");
        auto* layout = new QFormLayout(this);
        name_ = new QLineEdit(FromSjis(values.Name), this);
        name_->setObjectName("EditName");
        value_ = new QLineEdit(FromSjis(values.Value), this);
        value_->setObjectName("EditValue");
        layout->addRow(U("名前(&N)："), name_);
        layout->addRow(U("値(&V)："), value_);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole)->setObjectName("btnOK");
        buttons->addButton(U("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            if (ShowCheck(Values().Check(), this)) accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addRow(buttons);
    }
    TParamValues Values() const {
        TParamValues v{ToSjis(name_->text()), ToSjis(value_->text())};
        // Whenever Clean reports a change, the separator note is shown, once for each call.
        if (v.Clean()) platform::Services().questions->Warn(kSeparatorsRemovedNote);
        return v;
    }

private:
    QLineEdit* name_;
    QLineEdit* value_;
};

// A parameter list above an editable raw text box; the add, edit and delete buttons change entries
// through TFormParam.
TParamPage::TParamPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName("ListParams");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({U("名前"), U("値")});
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    struct {
        const char* caption;
        const char* name;
        void (TParamPage::*slot)();
    } const actions[] = {{"追加", "btnAdd", &TParamPage::AddParam},
                         {"編集", "btnEdit", &TParamPage::EditParam},
                         {"削除", "btnDelete", &TParamPage::DeleteParam}};
    for (const auto& a : actions) {
        auto* button = new QPushButton(U(a.caption), this);
        button->setObjectName(a.name);
        connect(button, &QPushButton::clicked, this, a.slot);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(U("直接入力"), this));
    raw_ = new QPlainTextEdit(this);
    raw_->setObjectName("MemoRaw");
    layout->addWidget(raw_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditParam(); });
}

void TParamPage::SetValues(const TParamPageValues& values) {
    // values_ is the one copy the list is drawn from; the raw text is shown separately and read
    // back only in Values.
    values_ = values;
    raw_->setPlainText(FromSjis(values_.List().Raw));
    Refill();
}

void TParamPage::Refill() {
    // The list is rebuilt from values_ after each change, so rows follow the order of
    // List().Items, which the row indexes rely on.
    list_->clear();
    for (const TParameter& p : values_.List().Items)
        new QTreeWidgetItem(list_, {FromSjis(p.Name), FromSjis(p.Value)});
}

TParamPageValues TParamPage::Values(bool* removed) const {
    // Works on a copy: the raw text from the box is cleaned there, and the page's own values_ stay
    // untouched.
    TParamPageValues values = values_;
    values.List().Raw = ToSjis(raw_->toPlainText());
    const bool gone = values.List().Clean();
    if (removed != nullptr) *removed = gone;
    return values;
}

void TParamPage::AddParam() {
    // The dialog starts from an empty name and value.
    TFormParam form({}, this);
    if (RunChildDialog(form) != QDialog::Accepted) return;
    values_.Add(form.Values());
    Refill();
    // Selects the last row after the refill.
    list_->setCurrentItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
}

void TParamPage::EditParam() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    // With no current row the index is -1, and nothing happens.
    if (row < 0) return;
    // The row number equals the index into Items, because Refill adds rows in Items order.
    const TParameter& p = values_.List().Items[static_cast<size_t>(row)];
    TFormParam form({p.Name, p.Value}, this);
    if (RunChildDialog(form) != QDialog::Accepted) return;
    values_.Replace(static_cast<size_t>(row), form.Values());
    Refill();
    // Keeps the edited row selected after the refill.
    list_->setCurrentItem(list_->topLevelItem(row));
}

void TParamPage::DeleteParam() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    values_.Remove(static_cast<size_t>(row));
    Refill();
}

}  // namespace dialogs::ui
