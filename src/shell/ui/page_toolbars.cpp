/*
 * Fills five given toolbars with buttons that mirror page menu items and adds font name, size and
 * colour boxes to the font bar. Buttons start with their command index as text. Attach, once menu
 * items exist, copies each item's caption and checkability and connects the item's changed signal
 * so that RefreshButton follows it. A click triggers the menu item. The font boxes read the
 * selection's character style from the page host_.page returns and write changes back through page
 * commands; refreshing_ suppresses box refreshes while such a command runs.
 */
#include "shell/ui/page_toolbars.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

#include <algorithm>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "common/convert.h"
#include "dialogs/font_values.h"
#include "dialogs/ui/shared_controls.h"
#include "html/ui/form_html.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "shell/settings.h"
#include "view/html_control.h"

namespace shell::ui {

namespace {

// Command indexes of the buttons, bar by bar; 0 stands for a separator.
const std::vector<int> kParagraphButtons = {85, 86, 87, 88, 89, 90, 91, 92, 93, 96, 99, 0,
                                            105, 106, 107, 0, 108, 109};
// The indexes are those the page menus give their items; for example, 75 to 82 are the style
// items, so Attach finds a menu item for each.
const std::vector<int> kFontButtons = {74, 75, 76, 77, 78, 79, 80, 81, 82, 0, 83, 84};
const std::vector<int> kInsertButtons = {63, 64, 65, 66, 110, 0, 67, 68, 69, 70, 0, 71, 72, 73};
const std::vector<int> kTableButtons = {112, 113, 114, 115, 0, 116, 117, 118, 119, 120, 121,
                                        0, 122, 123, 124, 125};
const std::vector<int> kFormButtons = {126, 127, 0, 128, 129, 130, 131, 132, 133, 134, 135};

// The size codes 0-19 in the order of their list.
const char* const kSizeCaptions[] = {"標準", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "-1", "-2",
                                     "-3",   "-4", "-5", "-6", "+1", "+2", "+3", "+4", "+5", "+6"};

// The colours of the colour lists, as the options hold them.
dialogs::TBasicColors ToolColors() {
    dialogs::TBasicColors colors{};
    // Each stored colour passes through BoundColor, one for each slot of the basic colour array.
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = dialogs::BoundColor(Settings().toolCol[i]);
    return colors;
}

// "上に追加(&U)" -> "上に追加", "画像(&I)..." -> "画像": a menu caption as
// a button's text.
QString ButtonText(const QString& menuText) {
    QString text = menuText;
    // Removes an accelerator in parentheses, then trailing dots, then any bare '&'.
    // "HTMLﾌｧｲﾙ(L)..." loses only its dots and becomes "HTMLﾌｧｲﾙ(L)", because "(L)" has no '&'.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QRegularExpression(QStringLiteral("\\.+$")));
    return text.remove('&');
}

}  // namespace

TPageToolbars::TPageToolbars(std::vector<QToolBar*> bars, THost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
    // With any other count of bars nothing is built: buttons_ stays empty and the font boxes stay
    // null, which RefreshFontBoxes checks first.
    if (bars.size() != 5) return;
    AddButtons(bars[0], kParagraphButtons);
    // The font boxes come before the font buttons on the same bar.
    AddFontBoxes(bars[1]);
    AddButtons(bars[1], kFontButtons);
    AddButtons(bars[2], kInsertButtons);
    AddButtons(bars[3], kTableButtons);
    AddButtons(bars[4], kFormButtons);
    Refresh();
}

void TPageToolbars::AddButtons(QToolBar* bar, const std::vector<int>& commands) {
    for (int command : commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // The index is shown as text until Attach replaces it with the menu caption.
        QAction* button = bar->addAction(QString::number(command));
        connect(button, &QAction::triggered, this, [this, command] {
            // The menu item carries the command out, so a click does what
            // choosing the item does.
            QAction* item = host_.menuItem ? host_.menuItem(command) : nullptr;
            // Nothing runs without a menu item or without a current page. RefreshButton runs
            // either way and resets the checked state, which a checkable action toggles on its own
            // when it is clicked.
            if (item && host_.page && host_.page()) item->trigger();
            RefreshButton(command);
        });
        buttons_[command] = button;
    }
}

void TPageToolbars::AddFontBoxes(QToolBar* bar) {
    fontName_ = new QComboBox(bar);
    fontName_->setObjectName("fontNameBox");
    fontName_->setEditable(true);
    // NoInsert keeps typed names out of the list; a typed name is applied on Return.
    fontName_->setInsertPolicy(QComboBox::NoInsert);
    fontName_->addItems(QFontDatabase::families());
    fontName_->setMinimumContentsLength(12);
    bar->addWidget(fontName_);
    connect(fontName_, &QComboBox::activated, this, [this] { ApplyFontName(); });
    connect(fontName_->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyFontName(); });

    fontSize_ = new QComboBox(bar);
    fontSize_->setObjectName("fontSizeBox");
    // A list index equals its size code, which ApplyFontSize sends and RefreshFontBoxes reads
    // back.
    for (const char* caption : kSizeCaptions) fontSize_->addItem(QString::fromUtf8(caption));
    bar->addWidget(fontSize_);
    connect(fontSize_, &QComboBox::activated, this, [this](int index) { ApplyFontSize(index); });

    fontColor_ = new dialogs::ui::TColorList(bar);
    fontColor_->setObjectName("fontColorBox");
    bar->addWidget(fontColor_);
    connect(fontColor_, &dialogs::ui::TColorList::colorChosen, this, [this](int32_t c) { ApplyFontColor(c); });
    bar->addSeparator();
}

void TPageToolbars::Attach() {
    // Without the menu-item source there is nothing to attach, and the buttons keep their number
    // texts.
    if (!host_.menuItem) return;
    for (auto& [command, button] : buttons_) {
        QAction* item = host_.menuItem(command);
        if (!item) continue;
        button->setText(ButtonText(item->text()));
        button->setToolTip(button->text());
        button->setCheckable(item->isCheckable());
        // attached_ records the commands already connected, so a repeated Attach updates the texts
        // without connecting the changed signal twice.
        if (std::find(attached_.begin(), attached_.end(), command) == attached_.end()) {
            const int c = command;
            connect(item, &QAction::changed, this, [this, c] { RefreshButton(c); });
            attached_.push_back(command);
        }
    }
    Refresh();
}

void TPageToolbars::Refresh() {
    for (auto& entry : buttons_) RefreshButton(entry.first);
    RefreshFontBoxes();
}

QAction* TPageToolbars::Button(int command) const {
    auto it = buttons_.find(command);
    return it == buttons_.end() ? nullptr : it->second;
}

void TPageToolbars::RefreshButton(int command) {
    QAction* button = Button(command);
    if (!button) return;
    QAction* item = host_.menuItem ? host_.menuItem(command) : nullptr;
    const bool working = host_.page && host_.page() != nullptr;
    button->setEnabled(working && item && item->isEnabled());
    // Checkability is set only by Attach, so before Attach no button shows a check.
    if (button->isCheckable()) button->setChecked(working && item && item->isChecked());
}

// Both boxes take a selection in an ordinary page and show the settings
// of its characters.
void TPageToolbars::RefreshFontBoxes() {
    // refreshing_ is true while a command sent from these boxes runs. Any refresh it triggers is
    // skipped, and the Apply method refreshes once afterwards.
    if (!fontName_ || refreshing_) return;
    html::ui::TFormHtml* page = host_.page ? host_.page() : nullptr;
    const html::ui::TPageSituation s = page ? page->Situation() : html::ui::TPageSituation{};
    // Name and size need a selection in an HTML target outside frame mode.
    const bool on = page && s.selection && s.target == html::ui::kTargetHtml && !s.frameMode;
    fontName_->setEnabled(on);
    fontSize_->setEnabled(on);
    // Colours exist in the later i-mode too.
    const bool colours = page && s.selection && s.target != html::ui::kTargetIModeFirst && !s.frameMode;
    fontColor_->setEnabled(colours);
    if (colours) {
        // The shared basic colours are reloaded from the settings on every refresh, so changed
        // options show the next time the boxes refresh.
        dialogs::ui::TColorList::BasicColors() = ToolColors();
        fontColor_->SetColor(page->Control().GetSelectionCharStyle().Color);
    }
    if (!on) return;
    const document::TCharStyle style = page->Control().GetSelectionCharStyle();
    // The name is not overwritten while the user is typing in the box.
    const bool nameFocused = fontName_->lineEdit() && fontName_->lineEdit()->hasFocus();
    if (!nameFocused) fontName_->setEditText(platform::qt::FromUtf8(common::SjisToUtf8(style.Face)));
    // A size outside 0 to 19 leaves the list where it was.
    if (style.Size >= 0 && style.Size < fontSize_->count()) fontSize_->setCurrentIndex(style.Size);
}

void TPageToolbars::ApplyFontName() {
    html::ui::TFormHtml* page = host_.page ? host_.page() : nullptr;
    if (!page || !fontName_->isEnabled()) return;
    commands::TCommandParams params;
    // Converted to the encoding of the style's Face, so an unchanged name sends no command.
    params.Text = common::Utf8ToSjis(platform::qt::ToUtf8(fontName_->currentText().trimmed()));
    if (params.Text == page->Control().GetSelectionCharStyle().Face) return;
    refreshing_ = true;
    page->Execute(commands::cmFontName, params);
    refreshing_ = false;
    RefreshFontBoxes();
}

void TPageToolbars::ApplyFontColor(int32_t color) {
    html::ui::TFormHtml* page = host_.page ? host_.page() : nullptr;
    if (!page || !fontColor_->isEnabled()) return;
    refreshing_ = true;
    // A std::exception from applying the colour becomes a warning, and the state update and
    // refresh still run.
    try {
        dialogs::ApplyFontColor(page->Control(), color);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
    refreshing_ = false;
    // The colour is applied through the control rather than Execute, so the page's command states
    // are updated here.
    page->UpdateCommandStates();
    RefreshFontBoxes();
}

void TPageToolbars::ApplyFontSize(int index) {
    html::ui::TFormHtml* page = host_.page ? host_.page() : nullptr;
    if (!page || !fontSize_->isEnabled() || index < 0) return;
    // Choosing the size already in effect sends no command.
    if (page->Control().GetSelectionCharStyle().Size == index) return;
    commands::TCommandParams params;
    params.Value = index;
    refreshing_ = true;
    page->Execute(commands::cmFontHeight, params);
    refreshing_ = false;
    RefreshFontBoxes();
}

}  // namespace shell::ui
