/*
 * A link dialog that lets the user pick one of five kinds of link target: none, an item from the
 * project tree, a typed URL, a mail address, or a phone number (the phone choice only in i-mode).
 * It turns the choice into a commands::TLinkStyle. Init fills the fields through
 * InitialLinkFields, and accept turns them back through Fields and BuildLinkValue. Init reads
 * imode_ and owner_, so SetImode and SetOwnerPage take effect on it only when called before it.
 * ApplyLinkCommand runs the link command on an HTML control and answers whether a new undo step
 * appeared.
 */
#include "project/ui/form_link.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "commands/command.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "platform/services.h"
#include "project/frames.h"
#include "project/page_bodies.h"
#include "project/ui/file_list_texts.h"
#include "view/command_hook.h"
#include "view/html_control.h"

namespace project::ui {

namespace {

// Holds each tree node's item id; nodes without an item hold 0.
constexpr int kIdRole = Qt::UserRole + 1;

// Item texts are kept as Shift_JIS strings and pass through UTF-8 on their way to and from Qt
// widgets.
QString FromSjis(const std::string& sjis) { return QString::fromStdString(common::SjisToUtf8(sjis)); }
std::string ToSjis(const QString& text) { return common::Utf8ToSjis(text.toStdString()); }

// Caption and pattern pairs separated by "|": one pair for shortcuts, one for all files.
constexpr const char* kShortcutFilter = "ｲﾝﾀｰﾈｯﾄ ｼｮｰﾄｶｯﾄ (*.url)|*.url|全てのﾌｧｲﾙ (*.*)|*.*";

// The index of each caption is its button id, and that id is cast straight to TLinkChoice, so this
// order must match the enum.
const char* const kChoiceCaptions[] = {"ﾘﾝｸしない", "ｱｲﾃﾑ", "URL直接入力", "ﾒｰﾙｱﾄﾞﾚｽ", "電話番号"};

// Puts label and field in one widget, so a caller can hide both with one call; the field takes the
// spare width.
QWidget* Panel(QWidget* parent, const char* caption, QWidget* field) {
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field, 1);
    return panel;
}

}  // namespace

TFormLink::TFormLink(TItemFactory& factory, QWidget* parent) : QDialog(parent), factory_(factory) {
    setWindowTitle("ﾘﾝｸ");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    auto* basic = new QWidget(tabs_);
    auto* basicLayout = new QVBoxLayout(basic);
    auto* choiceBox = new QWidget(basic);
    choiceGrid_ = new QGridLayout(choiceBox);
    choices_ = new QButtonGroup(this);
    basicLayout->addWidget(new QLabel("ﾘﾝｸ先の種類(&G)", basic));
    // Two buttons per row: ids 0 to 4 land at (0,0) (0,1) (1,0) (1,1) (2,0).
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kChoiceCaptions[i]), choiceBox);
        choices_->addButton(button, i);
        choiceGrid_->addWidget(button, i / 2, i % 2);
    }
    // The phone choice stays hidden until SetImode.
    choices_->button(4)->setVisible(false);
    basicLayout->addWidget(choiceBox);
    tree_ = new QTreeWidget(basic);
    tree_->setHeaderHidden(true);
    treeLabel_ = new QLabel(basic);
    basicLayout->addWidget(tree_, 1);
    basicLayout->addWidget(treeLabel_);
    address_ = new QLineEdit(basic);
    mail_ = new QLineEdit(basic);
    number_ = new QLineEdit(basic);
    mark_ = new QComboBox(basic);
    mark_->setEditable(true);
    target_ = new QComboBox(basic);
    target_->setEditable(true);
    // Frame names found by SetOwnerPage are added after these presets.
    target_->addItems({"_self", "_top", "_parent", "_blank"});
    accessKey_ = new QComboBox(basic);
    // Entry 0 is the no-key entry, which Init falls back to.
    accessKey_->addItem("なし");
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"}) accessKey_->addItem(key);
    addressPanel_ = Panel(basic, "URL：", address_);
    // The import button sits inside the address panel, so it hides with it.
    auto* import = new QPushButton(QString::fromUtf8("取込(&C)..."), addressPanel_);
    addressPanel_->layout()->addWidget(import);
    connect(import, &QPushButton::clicked, this, [this] { ImportAddress(); });
    mailPanel_ = Panel(basic, "ﾒｰﾙｱﾄﾞﾚｽ：", mail_);
    numberPanel_ = Panel(basic, "電話番号：", number_);
    markPanel_ = Panel(basic, "ﾏｰｸ(&M)：", mark_);
    targetPanel_ = Panel(basic, "ﾀｰｹﾞｯﾄ(&T)：", target_);
    for (QWidget* w : {addressPanel_, mailPanel_, numberPanel_, markPanel_, targetPanel_}) basicLayout->addWidget(w);
    basicLayout->addWidget(Panel(basic, "ｱｸｾｽｷｰ(&C)：", accessKey_));
    tabs_->addTab(basic, "基本");
    memo_ = new QPlainTextEdit(tabs_);
    tabs_->addTab(memo_, "拡張");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormLink::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormLink::reject);
    // idClicked fires only on user clicks, so SetChoice updates visibility itself.
    connect(choices_, &QButtonGroup::idClicked, this, [this] { UpdateVisibility(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ItemSelected(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) memo_->setFocus();
        else if (choices_->checkedButton()) choices_->checkedButton()->setFocus();
    });
    // The tree shows the factory's items as they are when the dialog is built.
    BuildTree();
}

void TFormLink::SetImode() {
    imode_ = true;
    // In i-mode the grid reflows to three per row: ids 0 to 4 go to (0,0) (0,1) (0,2) (1,0) (1,1).
    for (int i = 0; i < 5; ++i) choiceGrid_->addWidget(choices_->button(i), i / 3, i % 3);
    choices_->button(4)->setVisible(true);
}

void TFormLink::SetOwnerPage(TItemPage* page) {
    owner_ = page;
    // Frame names of every frame page complete the target list.
    std::vector<std::string> names;
    // Only frame pages with a stored frame set give names; findText below skips names already
    // listed, presets included.
    for (TItem* item : factory_.Collect(KindBit(TItemKind::Page), false)) {
        auto* p = static_cast<TItemPage*>(item);
        if (!p->framePage || p->frameSet.empty()) continue;
        html::TFrame root;
        root.LoadFromBytes(p->frameSet);
        root.CollectNames(names);
    }
    for (const std::string& name : names) {
        if (target_->findText(FromSjis(name)) < 0) target_->addItem(FromSjis(name));
    }
}

void TFormLink::SetSuggestions(const TLinkSuggestions& s) {
    auto complete = [this](QLineEdit* edit, const std::vector<std::string>& list) {
        QStringList texts;
        for (const std::string& t : list) texts << FromSjis(t);
        // Each call gives the edit a new completer built from the current list.
        edit->setCompleter(new QCompleter(texts, edit));
    };
    complete(address_, s.addresses);
    complete(mail_, s.mails);
    complete(number_, s.numbers);
}

void TFormLink::BuildTree() {
    tree_->clear();
    // Only these kinds can be chosen as a link target.
    const TKindSet kinds = KindBit(TItemKind::Page) | KindBit(TItemKind::Image) | KindBit(TItemKind::Sound) |
                           KindBit(TItemKind::File);
    auto* invisible = tree_->invisibleRootItem();
    AddNodes(invisible, factory_.BuildTree(kinds));
}

void TFormLink::AddNodes(QTreeWidgetItem* parent, const std::vector<TItemTreeNode>& nodes) {
    for (const TItemTreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, {FromSjis(node.text)});
        item->setData(0, kIdRole, node.item ? node.item->Id() : 0);
        AddNodes(item, node.children);
    }
}

// Selects the first node in tree order with the id and expands it if it has children; false when
// no node has it.
bool TFormLink::SelectItem(int32_t id) {
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        if ((*it)->data(0, kIdRole).toInt() == id) {
            tree_->setCurrentItem(*it);
            if ((*it)->childCount() > 0) (*it)->setExpanded(true);
            return true;
        }
    }
    return false;
}

TItem* TFormLink::SelectedItem() const {
    QTreeWidgetItem* node = tree_->currentItem();
    return node ? factory_.ItemById(node->data(0, kIdRole).toInt()) : nullptr;
}

void TFormLink::Init(const commands::TLinkStyle& value) {
    // With no item found, the tree opens at the owner page's parent, so owner_ must already be
    // set.
    bool found = value.ItemId > 0 && SelectItem(value.ItemId);
    if (!found && owner_ && owner_->Parent()) SelectItem(owner_->Parent()->Id());
    TLinkFields f = InitialLinkFields(value, found, imode_);
    // An empty mail defaults to the home's mail when the owner page's root is a home.
    if (f.mail.empty() && owner_) {
        if (auto* home = dynamic_cast<TItemHome*>(owner_->Root())) f.mail = home->mail;
    }
    address_->setText(FromSjis(f.address));
    mail_->setText(FromSjis(f.mail));
    number_->setText(FromSjis(f.number));
    // The mark list is refilled before the mark text is set, so the refill cannot overwrite it.
    ItemSelected();
    mark_->setEditText(FromSjis(f.mark));
    target_->setEditText(FromSjis(f.target));
    accessKey_->setCurrentText(FromSjis(f.accessKey));
    // The combo is not editable, so a text not in its list selects nothing; the no-key entry is
    // chosen instead.
    if (accessKey_->currentText() != FromSjis(f.accessKey)) accessKey_->setCurrentIndex(0);
    memo_->setPlainText(FromSjis(f.memo));
    // The choice comes last, so visibility follows the final tree selection.
    SetChoice(f.choice);
}

void TFormLink::SetChoice(TLinkChoice choice) {
    choices_->button(static_cast<int>(choice))->setChecked(true);
    UpdateVisibility();
}

void TFormLink::ItemSelected() {
    TItem* item = SelectedItem();
    // clear() wipes the edit text, so it is saved here and put back after the refill.
    const QString markText = mark_->currentText();
    mark_->clear();
    if (item && item->Kind() == TItemKind::Page) {
        // An open page has its marks as items; a closed one only in its body.
        for (TItem* child : factory_.Children(item)) {
            if (child->Kind() == TItemKind::Mark) mark_->addItem(FromSjis(child->Name()));
        }
        auto* page = static_cast<TItemPage*>(item);
        // A closed page has no mark children, so its stored body is searched instead, but only
        // outside the URL tree.
        if (mark_->count() == 0 && !page->InUrlTree()) {
            for (const std::string& name : StoredMarkNames(page->body)) mark_->addItem(FromSjis(name));
        }
    }
    mark_->setEditText(markText);
    std::string label;
    if (item) {
        const bool folder = item->IsFolderKind();
        // Shows the address for folders outside the URL tree and for non-folders inside it, and
        // the comment otherwise; for example, a page in the local tree shows its comment.
        label = (folder && !item->InUrlTree()) || (!folder && item->InUrlTree()) ? item->GetUrl() : item->GetComment();
    }
    treeLabel_->setText(FromSjis(label));
    UpdateVisibility();
}

void TFormLink::UpdateVisibility() {
    // checkedId is -1 when no button is checked; clamping turns that into 0, the "ﾘﾝｸしない" choice.
    const auto choice = static_cast<TLinkChoice>(std::max(0, choices_->checkedId()));
    TItem* item = SelectedItem();
    const bool isItem = choice == TLinkChoice::Item;
    addressPanel_->setVisible(choice == TLinkChoice::Address);
    mailPanel_->setVisible(choice == TLinkChoice::Mail);
    numberPanel_->setVisible(choice == TLinkChoice::Phone);
    markPanel_->setVisible(isItem && item && item->Kind() == TItemKind::Page);
    targetPanel_->setVisible(!imode_ && (isItem || choice == TLinkChoice::Address));
    memo_->setEnabled(choice != TLinkChoice::None);
    tree_->setVisible(isItem);
    treeLabel_->setVisible(isItem);
    accessKey_->setEnabled(imode_ && choice != TLinkChoice::None);
}

TLinkFields TFormLink::Fields() const {
    TLinkFields f;
    f.choice = static_cast<TLinkChoice>(std::max(0, choices_->checkedId()));
    f.imode = imode_;
    TItem* item = SelectedItem();
    f.itemId = item ? item->Id() : 0;
    // URL folders, and any folder kind inside the URL tree, cannot be the link target.
    f.itemSelectable = item && item->Kind() != TItemKind::UrlFolder && !(item->IsFolderKind() && item->InUrlTree());
    f.markShown = !markPanel_->isHidden();
    f.mark = ToSjis(mark_->currentText());
    f.address = ToSjis(address_->text());
    f.mail = ToSjis(mail_->text());
    f.number = ToSjis(number_->text());
    // A hidden target panel, as in i-mode, yields an empty target.
    f.target = targetPanel_->isHidden() ? std::string() : ToSjis(target_->currentText());
    f.memo = ToSjis(memo_->toPlainText());
    // A disabled key, or the no-key entry once converted, both end up as kNoAccessKey itself, so
    // the two cases compare equal.
    f.accessKey = accessKey_->isEnabled() ? ToSjis(accessKey_->currentText()) : std::string(kNoAccessKey);
    if (f.accessKey == ToSjis(kNoAccessKey)) f.accessKey = kNoAccessKey;
    return f;
}

void TFormLink::accept() {
    std::string warning;
    // On failure BuildLinkValue fills the warning, and returning without accepting keeps the
    // dialog open.
    std::optional<commands::TLinkStyle> value = BuildLinkValue(Fields(), warning);
    if (!value) {
        platform::Services().questions->Warn(warning);
        return;
    }
    result_ = *value;
    QDialog::accept();
}

// Where the chooser starts: beside the file the address names on a local
// site, else where shortcuts are kept (the user's folder stands for the
// Favorites folder).
void TFormLink::ImportAddress() {
    TItem* home = owner_ ? owner_->Root() : nullptr;
    std::string folder, filter;
    // A home whose address starts with "file:" is a local site, so the chooser starts from disk
    // paths.
    if (home && home->GetUrl().rfind("file:", 0) == 0) {
        const std::string file = PathOfFileAddress(ToSjis(address_->text()));
        if (!file.empty() && common::FileExists(file)) {
            folder = common::ExtractFilePath(file);
            const TItemKind kind = KindOfName(common::ExtractFileName(file), true);
            filter = kind == TItemKind::Page ? kHtmlFileFilter : SourceFilter(kind);
        } else {
            // Falls back to the folder of the owner page's own file; owner_ is set here because
            // home came from it.
            folder = common::ExtractFilePath(PathOfFileAddress(owner_->GetUrl()));
            filter = SourceFilter(TItemKind::File);
        }
    } else {
        folder = common::IncludeTrailingSlash(QDir::homePath().toStdString());
        filter = kShortcutFilter;
    }
    std::optional<std::string> chosen = platform::Services().questions->PickOpenFile("", filter, folder);
    if (!chosen) return;
    // Cancelling the chooser leaves the address as it was.
    address_->setText(FromSjis(AddressOfChosenFile(*chosen)));
}

bool ApplyLinkCommand(view::THtmlControl& control, const commands::TLinkStyle& value) {
    // Nothing is done when the selection already carries this link or the control has no command
    // list.
    if (control.GetSelectionLink() == value || !control.Commands) return false;
    // Nothing runs for a caret alone: a command ran when the one to undo
    // is a new one.
    const commands::TCommandList& list = *control.Commands;
    // The newest undoable command is the one just below Position().
    auto undoTop = [&list] { return list.CanUndo() ? list.Items(list.Position() - 1) : nullptr; };
    const commands::TCommand* before = undoTop();
    view::TCommandArgs args;
    args.Link = &value;
    control.ExecuteCommand(view::cmLink, args);
    // Comparing the top command before and after tells whether the command ran; the same pointer
    // means nothing was added.
    return undoTop() != before;
}

}  // namespace project::ui
