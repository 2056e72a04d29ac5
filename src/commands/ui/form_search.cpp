/*
 * Builds the search or replace dialog from a copy of TSearchValues: combo boxes show the CP932
 * histories as UTF-8, and check boxes show the options. A direction button calls Press, which
 * writes the edited texts and options back into the copy and accepts; the caller then reads
 * Values(), Forward() and All(). The direction buttons are enabled only while the search text is
 * non-empty. Each dialog kind remembers its last position for the program's run and reopens there
 * when the whole dialog fits on a screen.
 */
#include "commands/ui/form_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

#include "common/convert.h"

namespace commands::ui {

namespace {

// Where each dialog was last, while the program runs.
std::optional<QPoint>& LastPlace(bool replace) {
    // Slot 0 is the search dialog and slot 1 the replace dialog; each stays empty until that
    // dialog is moved while visible.
    static std::optional<QPoint> places[2];
    return places[replace ? 1 : 0];
}

QComboBox* HistoryBox(const std::vector<std::string>& history, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // NoInsert stops Qt from adding typed text to the list; the histories change only through
    // PushHistory.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    for (const std::string& text : history) box->addItem(QString::fromStdString(common::SjisToUtf8(text)));
    // Index -1 leaves the edit field empty when there is no history.
    box->setCurrentIndex(history.empty() ? -1 : 0);
    return box;
}

// Converts back to CP932, the form the histories and the search keep.
std::string BoxText(const QComboBox* box) { return common::Utf8ToSjis(box->currentText().toStdString()); }

}  // namespace

TSearchDialog::TSearchDialog(const TSearchValues& values, bool replace, QWidget* parent)
    : QDialog(parent), values_(values), replace_(replace) {
    setWindowTitle(replace ? "置換" : "検索");
    auto* form = new QFormLayout;
    comboText_ = HistoryBox(values.Texts, this);
    form->addRow("検索文字列(&S)：", comboText_);
    if (replace) {
        // comboReplace_ and checkConfirm_ stay null in the search dialog; Press uses them only
        // when replace_ is set.
        comboReplace_ = HistoryBox(values.Replacements, this);
        form->addRow("置換文字列(&R)：", comboReplace_);
    }
    checkFuzzy_ = new QCheckBox("曖昧(&I)", this);
    checkFuzzy_->setChecked(values.Fuzzy);
    auto* options = new QHBoxLayout;
    options->addWidget(checkFuzzy_);
    if (replace) {
        checkConfirm_ = new QCheckBox("置換の前に確認(&K)", this);
        checkConfirm_->setChecked(values.Confirm);
        options->addWidget(checkConfirm_);
    }
    options->addStretch();

    auto* row = new QHBoxLayout;
    const char* captions[3] = {"上検索(&P)", "下検索(&N)", "全て置換(&L)"};
    // Two buttons in the search dialog and three in the replace dialog, so buttons_[tgAll] stays
    // null in the search dialog.
    for (int tag = 0; tag < (replace ? 3 : 2); ++tag) {
        buttons_[tag] = new QPushButton(captions[tag], this);
        connect(buttons_[tag], &QPushButton::clicked, this, [this, tag] { Press(tag); });
        row->addWidget(buttons_[tag]);
    }
    // Enter presses the forward button.
    buttons_[tgForward]->setDefault(true);
    auto* cancel = new QPushButton("キャンセル", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addLayout(row);
    connect(comboText_, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
    // Sets the buttons for the starting text before any change signal arrives.
    UpdateButtons();
}

void TSearchDialog::UpdateButtons() {
    const bool any = !comboText_->currentText().isEmpty();
    for (QPushButton* b : buttons_)
        if (b != nullptr) b->setEnabled(any);
}

void TSearchDialog::Press(int tag) {
    // Press is public, so it checks the text itself instead of relying on disabled buttons.
    if (comboText_->currentText().isEmpty()) return;
    tag_ = tag;
    PushHistory(values_.Texts, BoxText(comboText_));
    values_.Fuzzy = checkFuzzy_->isChecked();
    if (replace_) {
        // An empty replacement deletes: it is stored as "RSTR0" but not
        // offered again.
        values_.ReplaceWith = BoxText(comboReplace_);
        PushHistory(values_.Replacements, values_.ReplaceWith);
        values_.Confirm = checkConfirm_->isChecked();
    }
    // Records which dialog closed; WriteSearchValues stores it as "REPLACE".
    values_.Replace = replace_;
    accept();
}

void TSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const std::optional<QPoint>& place = LastPlace(replace_);
    if (!place) return;
    const QScreen* screen = QGuiApplication::screenAt(*place);
    // The whole rectangle at the stored point must lie in the available area of the screen holding
    // that point; otherwise the default placement stays.
    if (screen != nullptr && screen->availableGeometry().contains(QRect(*place, size()))) move(*place);
}

void TSearchDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Moves made before the dialog is shown are not remembered.
    if (isVisible()) LastPlace(replace_) = pos();
}

}  // namespace commands::ui
