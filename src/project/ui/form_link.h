#pragma once
// The link dialog "ﾘﾝｸ" (TFormLink): the link's kind (none, item, direct
// address, mail address, and in i-mode a telephone number), the item in the
// project's tree with its mark, the target, the access key and the other
// attributes of the A tag. What the fields mean is decided by
// project/links_value.h; this is the window around it.
#include <QDialog>
#include <optional>
#include <string>

#include "project/item_factory.h"
#include "project/links_value.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace view {
class THtmlControl;
}

namespace project::ui {

class TFormLink : public QDialog {
    Q_OBJECT
public:
    explicit TFormLink(TItemFactory& factory, QWidget* parent = nullptr);

    // Before Init: three columns and the choice "電話番号".
    void SetImode();
    // The page being edited: its folder is the tree's fallback selection
    // and its home's mail address the mail field's.
    void SetOwnerPage(TItemPage* page);
    // Suggestions for the address, mail and number fields.
    void SetSuggestions(const TLinkSuggestions& suggestions);
    void Init(const commands::TLinkStyle& value);
    // The value after OK.
    const commands::TLinkStyle& Result() const { return result_; }

    // The fields as they stand (also for tests).
    TLinkFields Fields() const;
    void SetChoice(TLinkChoice choice);
    bool SelectItem(int32_t id);
    QLineEdit* AddressEdit() const { return address_; }
    QLineEdit* MailEdit() const { return mail_; }
    QComboBox* MarkBox() const { return mark_; }
    QWidget* MarkPanel() const { return markPanel_; }
    QWidget* TargetPanel() const { return targetPanel_; }
    QComboBox* AccessKeyBox() const { return accessKey_; }

    void accept() override;
    // "取込(&C)...": the address of a file or Internet shortcut chosen
    // in the open dialog goes into the address field.
    void ImportAddress();

private:
    void BuildTree();
    void AddNodes(QTreeWidgetItem* parent, const std::vector<TItemTreeNode>& nodes);
    void UpdateVisibility();
    void ItemSelected();
    TItem* SelectedItem() const;

    TItemFactory& factory_;
    TItemPage* owner_ = nullptr;
    bool imode_ = false;
    commands::TLinkStyle result_;
    QTabWidget* tabs_ = nullptr;
    QButtonGroup* choices_ = nullptr;
    QGridLayout* choiceGrid_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* treeLabel_ = nullptr;
    QWidget* addressPanel_ = nullptr;
    QWidget* mailPanel_ = nullptr;
    QWidget* numberPanel_ = nullptr;
    QWidget* markPanel_ = nullptr;
    QWidget* targetPanel_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* mail_ = nullptr;
    QLineEdit* number_ = nullptr;
    QComboBox* mark_ = nullptr;
    QComboBox* target_ = nullptr;
    QComboBox* accessKey_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

// Applies the dialog's value to the control's selection as the link
// command (one undoable step) when it differs from the selection's link;
// answers whether a command was issued.
bool ApplyLinkCommand(view::THtmlControl& control, const commands::TLinkStyle& value);

}  // namespace project::ui
