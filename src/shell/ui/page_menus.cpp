/*
 * Builds the page menus once, in the constructor's order, and records every item in actions_ under
 * its command index. ApplyStates, ApplyKeys and Action all reach items through that map. Each item
 * is also added to owner_, and triggering it calls run_ with its index, while opening the edit
 * menu calls run_ with -1. The constructor ends with ApplyStates(nullptr), so everything starts
 * disabled until a page supplies its states. Submenus in submenus_ follow their items, submenus
 * tagged with data follow their own command state, and the top menus other than 編集 switch
 * visibility between frame mode and editing.
 */
#include "shell/ui/page_menus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "html/ui/page_command_states.h"
#include "shell/command_table.h"

namespace shell::ui {

namespace {

// Captions are UTF-8 literals, so every menu text goes through this conversion.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// "見出し１(段落)" -> "見出し１": the paragraph items are named as in the
// command table without their category note.
QString ParagraphCaption(int command) {
    // An index missing from the command table gives an empty name. A name without '(' makes
    // indexOf return -1, and left(-1) then keeps the whole string.
    const TCommandDef* def = FindCommand(command);
    QString name = def ? QString::fromUtf8(def->name.data(), static_cast<qsizetype>(def->name.size())) : QString();
    return name.left(name.indexOf('('));
}

}  // namespace

TPageMenus::TPageMenus(QWidget* owner, std::function<void(int command)> run)
    : QObject(owner), owner_(owner), run_(std::move(run)) {
    BuildEdit();
    BuildSearch();
    BuildInsert();
    BuildFormat();
    BuildTable();
    BuildForm();
    BuildFrame();
    BuildIMode();
    // With no states, every item ends disabled and unchecked, and the editing menus are visible.
    ApplyStates(nullptr);
}

QMenu* TPageMenus::AddMenu(const char* caption) {
    auto* menu = new QMenu(U(caption), owner_);
    // menus_ keeps creation order, which Menus() hands out as the menu-bar order.
    menus_.push_back(menu);
    return menu;
}

QAction* TPageMenus::Add(QMenu* menu, int command, const char* caption, bool checkable) {
    auto* action = new QAction(U(caption), owner_);
    action->setCheckable(checkable);
    if (menu) menu->addAction(action);
    // Added to owner_ even when menu is null, so the hidden items still respond to their keys.
    owner_->addAction(action);
    // Action, ApplyStates and ApplyKeys all find items through this map, keyed by the command
    // index.
    actions_[command] = action;
    // The lambda captures the index by value, so each item runs its own command through run_.
    connect(action, &QAction::triggered, this, [this, command] { run_(command); });
    return action;
}

QMenu* TPageMenus::Menu(const char* caption) const {
    // Compares the full title including the accelerator, so "編集" finds nothing where "編集(&E)"
    // matches. The first match wins, and an unknown caption gives nullptr.
    for (QMenu* menu : menus_)
        if (menu->title() == U(caption)) return menu;
    return nullptr;
}

QAction* TPageMenus::Action(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void TPageMenus::BuildEdit() {
    QMenu* m = AddMenu("編集(&E)");
    Add(m, 10, "元に戻す(&U)");
    Add(m, 11, "やり直し(&R)");
    m->addSeparator();
    Add(m, 12, "切り取り(&T)");
    Add(m, 13, "ｺﾋﾟｰ(&C)");
    Add(m, 14, "貼り付け(&P)");
    Add(m, 15, "削除(&D)");
    m->addSeparator();
    Add(m, 16, "すべて選択(&L)");
    m->addSeparator();
    Add(m, 17, "HTML出力(&H)...");
    // Hidden items: keys for the context menus and the double-click action.
    Add(nullptr, 18, "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ");
    Add(nullptr, 19, "ﾀﾞﾌﾞﾙｸﾘｯｸ");
    Add(nullptr, 20, "段落属性ﾒﾆｭｰ");
    Add(nullptr, 21, "字体ﾒﾆｭｰ");
    // The undo and redo items name the command they take back.
    connect(m, &QMenu::aboutToShow, this, [this] { run_(-1); });
}

void TPageMenus::BuildSearch() {
    QMenu* m = AddMenu("検索(&S)");
    Add(m, 57, "検索(&F)...");
    Add(m, 58, "置き換え(&E)...");
    Add(m, 59, "上候補(&O)");
    Add(m, 60, "下候補(&N)");
    m->addSeparator();
    Add(m, 61, "ﾘﾝｸ先を開く(&L)");
    Add(m, 62, "ﾌｧｲﾙﾘｽﾄ参照(&R)");
}

void TPageMenus::BuildInsert() {
    QMenu* m = AddMenu("挿入(&I)");
    Add(m, 63, "水平線(&H)");
    Add(m, 64, "画像(&I)...");
    Add(m, 65, "ｲﾒｰｼﾞﾏｯﾌﾟ(&A)...");
    Add(m, 66, "ﾏｰｸ(&M)...");
    m->addSeparator();
    Add(m, 67, "ｵﾌﾞｼﾞｪｸﾄ(&O)");
    Add(m, 68, "ｱﾌﾟﾚｯﾄ(&P)");
    Add(m, 69, "ﾏｰｷｰ開始(&R)");
    Add(m, 70, "ﾏｰｷｰ終了(&Q)");
    m->addSeparator();
    Add(m, 71, "ﾀｸﾞ(&T)...");
    Add(m, 72, "ﾀｸﾞ変換挿入(&G)...");
    Add(m, 73, "HTMLﾌｧｲﾙ(L)...");
}

void TPageMenus::BuildFormat() {
    QMenu* m = AddMenu("書式(&T)");
    QMenu* chars = m->addMenu(U("字体(&C)"));
    // The data value ties this submenu entry to its own command state, which the last loop of
    // ApplyStates reads. The submenu is not in submenus_.
    chars->menuAction()->setData(html::ui::kItemCharMenu);
    charMenu_ = chars;
    Add(chars, 74, "標準(&N)");
    chars->addSeparator();
    const char* styles[] = {"太字(&B)", "斜体(&I)", "下線(&U)", "抹消線(&S)", "等幅(&T)", "点滅(&L)", "上付(&P)", "下付(&O)"};
    // The eight style items take consecutive indexes: bit 0 is 75 and bit 7 is 82, all checkable.
    for (int bit = 0; bit < 8; ++bit) Add(chars, 75 + bit, styles[bit], true);
    Add(chars, html::ui::kItemNoBreak, "改行禁止(&R)", true);
    Add(m, 83, "字体設定(&F)...");
    Add(m, 84, "文字ｸﾞﾗﾃﾞｰｼｮﾝ(&G)...");
    m->addSeparator();
    QMenu* paragraphs = m->addMenu(U("段落(&P)"));
    paragraphMenu_ = paragraphs;
    // Twenty consecutive indexes start at kCmdParagraphFirst. Each item is added with an empty
    // caption and then named from the command table.
    for (int command = html::ui::kCmdParagraphFirst; command < html::ui::kCmdParagraphFirst + 20; ++command) {
        QAction* a = Add(paragraphs, command, "", true);
        a->setText(ParagraphCaption(command));
    }
    // Listed so that ApplyStates enables the submenu entry whenever at least one of its items is
    // enabled.
    submenus_.push_back(paragraphs);
    QMenu* align = m->addMenu(U("行揃え(&A)"));
    Add(align, 105, "左(&L)", true);
    Add(align, 106, "中央(&C)", true);
    Add(align, 107, "右(&R)", true);
    submenus_.push_back(align);
    QMenu* indent = m->addMenu(U("ｲﾝﾃﾞﾝﾄ(&I)"));
    Add(indent, 108, "→(&R)");
    Add(indent, 109, "←(&L)");
    submenus_.push_back(indent);
    m->addSeparator();
    Add(m, 110, "ﾘﾝｸ(&L)...");
    Add(m, 111, "文書設定(&D)...");
}

void TPageMenus::BuildTable() {
    QMenu* m = AddMenu("表(&A)");
    Add(m, 112, "表の挿入(&I)...");
    Add(m, 113, "CSVから作成(&S)...");
    // Indexes need not follow the menu order; each item carries whatever index it is given.
    Add(m, 154, "CSVを作成(&V)...");
    m->addSeparator();
    Add(m, 114, "表の設定(&T)...");
    Add(m, 115, "ｾﾙの設定(&C)...");
    m->addSeparator();
    QMenu* rows = m->addMenu(U("行の追加(&W)"));
    Add(rows, 116, "上に追加(&U)");
    Add(rows, 117, "下に追加(&D)");
    submenus_.push_back(rows);
    QMenu* columns = m->addMenu(U("列の追加(&O)"));
    Add(columns, 118, "左に追加(&L)");
    Add(columns, 119, "右に追加(&R)");
    submenus_.push_back(columns);
    Add(m, 120, "行を削除(&D)");
    Add(m, 121, "列を削除(&E)");
    m->addSeparator();
    QMenu* unite = m->addMenu(U("ｾﾙの結合(&U)"));
    Add(unite, 122, "右のｾﾙと結合(&R)");
    Add(unite, 123, "下のｾﾙと結合(&D)");
    submenus_.push_back(unite);
    QMenu* split = m->addMenu(U("結合を解除(&N)"));
    Add(split, 124, "横の結合を解除(&H)");
    Add(split, 125, "縦の結合を解除(&V)");
    submenus_.push_back(split);
    m->addSeparator();
    QMenu* paste = m->addMenu(U("貼り付け(&P)"));
    Add(paste, 164, "左(&L)");
    Add(paste, 165, "右(&R)");
    Add(paste, 166, "上(&U)");
    Add(paste, 167, "下(&D)");
    submenus_.push_back(paste);
    QMenu* move = m->addMenu(U("ｾﾙ移動(&M)"));
    Add(move, 160, "左(&L)");
    Add(move, 161, "右(&R)");
    Add(move, 162, "上(&U)");
    Add(move, 163, "下(&D)");
    submenus_.push_back(move);
    Add(m, 159, "ｿｰﾄ(&R)...");
}

void TPageMenus::BuildForm() {
    QMenu* m = AddMenu("ﾌｫｰﾑ(&O)");
    Add(m, 126, "ﾌｫｰﾑ開始(&B)");
    Add(m, 127, "ﾌｫｰﾑ終了(&E)");
    m->addSeparator();
    Add(m, 128, "ﾃｷｽﾄ入力(&T)");
    Add(m, 129, "複数行ﾃｷｽﾄ入力(&X)");
    Add(m, 130, "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝ(&C)");
    Add(m, 131, "ﾘｽﾄﾎﾞｯｸｽ(&L)");
    Add(m, 132, "ﾎﾞﾀﾝ(&U)");
    Add(m, 133, "隠しﾌｨｰﾙﾄﾞ(&H)");
    Add(m, 134, "ｲﾒｰｼﾞ(&I)");
    Add(m, 135, "ﾌｧｲﾙ転送(&F)");
}

void TPageMenus::BuildFrame() {
    QMenu* m = AddMenu("ﾌﾚｰﾑ(&R)");
    Add(m, 136, "ﾌﾟﾛﾊﾟﾃｨ(&P)");
    Add(m, 137, "親ﾌﾚｰﾑを選択(&R)");
    Add(m, 138, "ｿｰｽを開く(&O)");
    m->addSeparator();
    Add(m, 139, "ﾌｧｲﾙから取込(&I)...");
    Add(m, 140, "全ﾌﾚｰﾑ削除(&D)");
}

void TPageMenus::BuildIMode() {
    QMenu* m = AddMenu("iﾓｰﾄﾞ(&M)");
    Add(m, 168, "絵文字挿入(&P)....");
    QMenu* area = m->addMenu(U("画面領域(&S)"));
    // Like the 字体 submenu, the area submenu follows the state of its data value rather than its
    // items.
    area->menuAction()->setData(html::ui::kItemScreenArea);
    Add(area, 169, "8x6");
    Add(area, 170, "8x7");
    Add(area, 171, "8x10");
    Add(area, 172, "10x10");
    Add(area, 173, "ﾕｰｻﾞｰ定義");
    QMenu* version = m->addMenu(U("設定(&D)"));
    Add(version, 174, "version1.0");
    Add(version, 175, "version2.0");
    Add(version, 176, "解除");
    submenus_.push_back(version);
    Add(m, 177, "ﾌｫｰﾏｯﾄﾁｪｯｸ(&C)...");
}

void TPageMenus::ApplyStates(const html::ui::TPageCommandStates* states) {
    for (auto& [command, action] : actions_) {
        // A null states pointer disables every item and unchecks each checkable one.
        action->setEnabled(states && states->Enabled(command));
        if (action->isCheckable()) action->setChecked(states && states->Checked(command));
    }
    for (QMenu* menu : submenus_) {
        bool any = false;
        // Separators never count, so a submenu whose items are all disabled is disabled itself.
        // This runs after the item loop, so it sees the states just set.
        for (QAction* a : menu->actions()) any = any || (!a->isSeparator() && a->isEnabled());
        menu->menuAction()->setEnabled(any);
    }
    for (QMenu* menu : menus_) {
        for (QAction* a : menu->actions()) {
            // Only entries that open a submenu and carry data are touched. With states they follow
            // the state of the data value; without states they are disabled.
            if (a->menu() && a->data().isValid()) a->setEnabled(states && states->Enabled(a->data().toInt()));
        }
    }
    // Frame mode shows the frame menu in place of the editing menus.
    const bool editing = !states || states->EditingMenusShown();
    for (QMenu* menu : menus_) {
        const QString title = menu->title();
        // The edit menu stays visible in both modes.
        if (title == U("編集(&E)")) continue;
        const bool frame = title == U("ﾌﾚｰﾑ(&R)");
        // In frame mode editing is false, so 検索 through 表, ﾌｫｰﾑ and iﾓｰﾄﾞ hide while ﾌﾚｰﾑ shows;
        // outside frame mode it is the reverse.
        menu->menuAction()->setVisible(frame ? !editing : editing);
    }
}

void TPageMenus::ApplyKeys(const std::function<QKeySequence(int command)>& key) {
    for (auto& [command, action] : actions_) {
        // Items whose index is at or past kCommandCount keep the shortcut they have. Every other
        // item gets key(command), and an empty sequence clears its shortcut.
        if (command < kCommandCount) action->setShortcut(key(command));
    }
}

}  // namespace shell::ui
