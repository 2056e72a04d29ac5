#pragma once
// The reference window "参照情報" (TFormFind): for one item, the pages that
// refer to it ("ﾘﾝｸ元") and, for a page, the items it refers to ("ﾘﾝｸ先"),
// one node per kind of reference; the list shows the selected node's
// relations. What it lists comes from TReferenceSearch; what it cannot do
// itself (opening pages, the file list, properties) it asks of its owner.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "site/references.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace project::ui {

class TFormFind : public QWidget {
    Q_OBJECT
public:
    TFormFind(TItemFactory& factory, TLinkMaintenance& links, int32_t itemId, QWidget* parent = nullptr);
    ~TFormFind() override;

    // What the owner does for the window's commands.
    struct THandlers {
        // Opens the item; `anchor` is shown afterwards when not empty.
        std::function<void(int32_t id, const std::string& anchor)> open;
        std::function<void(int32_t id)> selectInList;
        std::function<void(int32_t id)> showReferences;  // in another window
        std::function<void(const std::vector<int32_t>& ids)> properties;
    };
    void SetHandlers(THandlers handlers) { handlers_ = std::move(handlers); }

    // Takes the item, sets the caption and searches.
    void SetItem(int32_t id);
    int32_t ItemId() const { return search_.ItemId(); }
    void Search();
    // A new search, except for a window made in the same call (its
    // creation searched already).
    void SearchAgain();

    // For the window's owner and tests.
    QTreeWidget* Nodes() const { return nodes_; }
    QTreeWidget* List() const { return list_; }
    QLabel* StatusLabel() const { return status_; }
    // Selects a root (kind < 0) or kind node and shows it.
    void SelectNode(int root, int kind);
    // The commands of the list's context menu by caption.
    QAction* Command(const QString& caption) const;
    void UpdateCommands();

protected:
    // While the window is active the main window's copy, cut and paste
    // buttons have nothing to act on.
    void changeEvent(QEvent* event) override;

private:
    void SetEditButtonsIdle(bool active);
    void BuildNodes();
    void ShowNode();
    void FillList(int root, int kind);
    std::vector<TRelationRow> SelectedRows() const;
    TItem* RowItem(const TRelationRow& row) const;
    void AddCommand(const char* caption, void (TFormFind::*run)());
    void OpenRow();
    void OpenOutput();
    void OpenAddress();
    void ShowInList();
    void SearchRowItem();
    void ShowRowElsewhere();
    void RowProperties();

    TItemFactory& factory_;
    TReferenceSearch search_;
    THandlers handlers_;
    QTreeWidget* nodes_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<TRelationRow> rows_;  // of the shown node, in list order
    int shownRoot_ = 0;
    std::vector<QAction*> commands_;
    bool fresh_ = true;
    // The main window's edit buttons are rested for this window.
    bool resting_ = false;
};

}  // namespace project::ui
