#pragma once
// The search dialog "検索" (TFormSearch) and the replace dialog "置換"
// (TFormReplace). Each shows the histories kept in the "SEARCH" values, and
// closes with OK when a direction button is pressed, after moving its texts
// to the top of their histories. The page window then writes the values
// back and runs the search.
#include <QDialog>
#include <string>

#include "commands/search.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace commands::ui {

class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    // Button tags: 0 backward, 1 forward, 2 every occurrence (forward).
    enum TTag { tgBackward = 0, tgForward = 1, tgAll = 2 };

    // The values the dialog starts from, and after a button its result.
    const TSearchValues& Values() const { return values_; }
    bool IsReplace() const { return replace_; }
    bool Forward() const { return tag_ != tgBackward; }
    bool All() const { return tag_ == tgAll; }

    QComboBox* ComboText() const { return comboText_; }
    QComboBox* ComboReplace() const { return comboReplace_; }
    QCheckBox* CheckFuzzy() const { return checkFuzzy_; }
    QCheckBox* CheckConfirm() const { return checkConfirm_; }
    QPushButton* Button(int tag) const { return buttons_[tag]; }
    // What a direction button does: the texts into their histories, the
    // options into the values, OK.
    void Press(int tag);

protected:
    TSearchDialog(const TSearchValues& values, bool replace, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void UpdateButtons();
    TSearchValues values_;
    bool replace_;
    int tag_ = tgForward;
    QComboBox* comboText_ = nullptr;
    QComboBox* comboReplace_ = nullptr;
    QCheckBox* checkFuzzy_ = nullptr;
    QCheckBox* checkConfirm_ = nullptr;
    QPushButton* buttons_[3] = {};
};

class TFormSearch : public TSearchDialog {
    Q_OBJECT
public:
    explicit TFormSearch(const TSearchValues& values, QWidget* parent = nullptr)
        : TSearchDialog(values, false, parent) {}
};

class TFormReplace : public TSearchDialog {
    Q_OBJECT
public:
    explicit TFormReplace(const TSearchValues& values, QWidget* parent = nullptr)
        : TSearchDialog(values, true, parent) {}
};

}  // namespace commands::ui
