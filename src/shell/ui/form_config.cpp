/*
 * A modal options dialog that edits its own copies of the settings, shortcuts, encoding list,
 * ASCII-mode extensions and tool colours. Each Add helper shows the current value of one TSettings
 * member and queues a store closure in stores_. Controls with special rules queue their own
 * closures, and the shortcut, encoding and extension lists are changed in place as the user works.
 * accept runs every closure over settings_ and records which changes need a redraw, so Cancel
 * discards everything. The last tab and key category survive between openings through file-scope
 * variables. Two free functions carry QColorDialog's custom colours to and from text.
 */
#include "shell/ui/form_config.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/codepage.h"
#include "common/format.h"
#include "platform/font_faces.h"
#include "platform/help_topics.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "shell/ui/form_edit_enc.h"
#include "shell/ui/hot_key_edit.h"

namespace shell::ui {

namespace {

using platform::qt::FromSjis;
using platform::qt::FromUtf8;
using platform::qt::ToSjis;
using platform::qt::ToUtf8;

// Every caption is written as a UTF-8 literal and goes through this conversion.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The dialog opens where it was left during this run of the program.
int lastTab = 0;
// Set in done(), so both OK and Cancel remember the position; the values reset only when the
// program restarts.
int lastCategory = 0;

// Help topics of the tabs, in tab order.
constexpr int kHelpTopicFirstTab = platform::help::kOptionsFirstTab;

// Written back by btnToolColDefault. They use the same packing as the settings: red in the low
// byte, blue in the high byte.
constexpr std::array<int, 16> kDefaultToolColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Red comes from the low byte and blue from the high one; 0x123456 gives red 0x56, green 0x34,
// blue 0x12.
QColor ToQColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// The inverse of ToQColor; alpha is dropped.
int FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The "colour" property, not the icon, is what AddColour's click handler and store closure read
// back, so both must be set together.
void PaintSwatch(QToolButton* button, int bgr) {
    QPixmap swatch(16, 16);
    swatch.fill(ToQColor(bgr));
    button->setIcon(QIcon(swatch));
    button->setProperty("colour", bgr);
}

// A colour chosen in the colour dialog; none when cancelled.
std::optional<int> PickColour(QWidget* parent, int current) {
    // The dialog starts at the current colour, and an invalid colour means the user cancelled.
    QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

// The buddy makes the & mnemonic in the caption move focus to the control.
QLabel* Label(QWidget* parent, const char* caption, QWidget* buddy) {
    auto* label = new QLabel(U(caption), parent);
    label->setBuddy(buddy);
    return label;
}

// The same ordering is used by the first sort and by the upper_bound insert in AddAsciiExtension,
// so the list stays sorted under one rule.
bool LessIgnoringCase(const std::string& a, const std::string& b) { return common::CompareText(a, b) < 0; }

}  // namespace

TFormConfig::TFormConfig(const TSettings& settings, const TShortcutSet& shortcuts, const TSysFontList& encodings,
                         std::vector<std::string> asciiExtensions, QWidget* parent)
    : QDialog(parent), settings_(settings), shortcuts_(shortcuts), asciiExt_(std::move(asciiExtensions)) {
    setObjectName("TFormConfig");
    setWindowTitle(U("環境設定"));
    // The grid edits this copy only; the caller's list is not touched.
    encodings_.Assign(encodings);
    toolCol_ = settings.toolCol;
    // Sorted once here so that later inserts can use upper_bound.
    std::sort(asciiExt_.begin(), asciiExt_.end(), LessIgnoringCase);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl");
    tabs_->setUsesScrollButtons(false);  // every tab in sight: the dialog is made wide enough
    BuildPageTab();
    BuildKeyboardTab();
    BuildExtEditorTab();
    BuildItemTab();
    BuildFtpImageTab();
    BuildFtpTab();
    BuildEncodingTab();
    BuildOtherTab();
    // A remembered index outside 0..count-1 is pulled back into range.
    tabs_->setCurrentIndex(std::clamp(lastTab, 0, tabs_->count() - 1));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel)->setText(U("ｷｬﾝｾﾙ"));
    QPushButton* help = buttons->addButton(U("ﾍﾙﾌﾟ"), QDialogButtonBox::HelpRole);
    help->setObjectName("btnHelp");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TFormConfig::ShowHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    // 720 is the minimum width, and the dialog grows beyond it when the contents ask for more.
    resize(std::max(sizeHint().width(), 720), sizeHint().height());
}

// ---- building blocks: each control shows its variable now and writes it back on OK

QWidget* TFormConfig::AddTab(const char* caption, QFormLayout** form) {
    // The page becomes the form's parent widget, which the Add helpers use as the parent of every
    // control they create.
    auto* page = new QWidget(tabs_);
    *form = new QFormLayout(page);
    tabs_->addTab(page, U(caption));
    return page;
}

// The member pointer lets one helper serve every bool option. The closure holds the box and the
// member and runs only inside accept.
QCheckBox* TFormConfig::AddCheck(QFormLayout* form, const char* name, const char* caption, bool TSettings::*field) {
    auto* box = new QCheckBox(U(caption), form->parentWidget());
    box->setObjectName(name);
    box->setChecked(settings_.*field);
    form->addRow(box);
    stores_.push_back([box, field](TSettings& s) { s.*field = box->isChecked(); });
    return box;
}

QSpinBox* TFormConfig::AddSpin(QFormLayout* form, const char* name, const char* caption, int TSettings::*field,
                               int min, int max) {
    auto* spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(settings_.*field);
    form->addRow(Label(form->parentWidget(), caption, spin), spin);
    stores_.push_back([spin, field](TSettings& s) { s.*field = spin->value(); });
    return spin;
}

QComboBox* TFormConfig::AddCombo(QFormLayout* form, const char* name, const char* caption, int TSettings::*field,
                                 std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(name);
    for (const char* item : items) combo->addItem(U(item));
    // The setting holds the position in `items`, so the order of the items is what a stored value
    // means; reordering them changes the meaning of saved settings.
    combo->setCurrentIndex(settings_.*field);
    form->addRow(Label(form->parentWidget(), caption, combo), combo);
    stores_.push_back([combo, field](TSettings& s) { s.*field = combo->currentIndex(); });
    return combo;
}

QLineEdit* TFormConfig::AddPath(QFormLayout* form, const char* name, const char* caption,
                                std::string TSettings::*field, bool browse) {
    QWidget* parent = form->parentWidget();
    auto* edit = new QLineEdit(FromUtf8(settings_.*field), parent);
    edit->setObjectName(name);
    // The text is stored as UTF-8 whether or not the row has a browse button.
    stores_.push_back([edit, field](TSettings& s) { s.*field = ToUtf8(edit->text()); });
    if (!browse) {
        form->addRow(Label(parent, caption, edit), edit);
        return edit;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* button = new QToolButton(parent);
    button->setText("...");
    row->addWidget(button);
    // The file picker starts from the text now in the box, and a cancelled pick leaves the text
    // unchanged.
    connect(button, &QToolButton::clicked, this, [edit] {
        const std::string current = ToUtf8(edit->text());
        std::optional<std::string> chosen =
            platform::Services().questions->PickOpenFile("", U("ﾌﾟﾛｸﾞﾗﾑ (*)|*").toStdString(), current);
        if (chosen) edit->setText(FromUtf8(*chosen));
    });
    form->addRow(Label(parent, caption, edit), row);
    return edit;
}

QToolButton* TFormConfig::AddColour(QFormLayout* form, const char* name, const char* caption, int TSettings::*field) {
    auto* button = new QToolButton(form->parentWidget());
    button->setObjectName(name);
    PaintSwatch(button, settings_.*field);
    connect(button, &QToolButton::clicked, this, [this, button] {
        // Each pick starts from the last colour chosen, which the property holds, not from the
        // setting.
        if (std::optional<int> c = PickColour(this, button->property("colour").toInt())) PaintSwatch(button, *c);
    });
    form->addRow(Label(form->parentWidget(), caption, button), button);
    stores_.push_back([button, field](TSettings& s) { s.*field = button->property("colour").toInt(); });
    return button;
}

// ---- the tabs, in order

void TFormConfig::BuildPageTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("ﾍﾟｰｼﾞ", &form);

    auto* colours = new QGroupBox(U("文字色"), page);
    auto* grid = new QGridLayout(colours);
    // Sixteen swatches in two rows of eight (row i / 8, column i % 8), so swatch 9 sits at row 1,
    // column 1; the restore button spans row 2.
    for (int i = 0; i < 16; ++i) {
        auto* swatch = new QToolButton(colours);
        swatch->setObjectName(QString("btnToolCol%1").arg(i));
        PaintSwatch(swatch, toolCol_[i]);
        // i is captured by value. swatches_[i] is filled a few lines below, before any click can
        // come.
        connect(swatch, &QToolButton::clicked, this, [this, i] {
            if (std::optional<int> c = PickColour(this, toolCol_[i])) {
                toolCol_[i] = *c;
                PaintSwatch(swatches_[i], *c);
            }
        });
        swatches_[i] = swatch;
        grid->addWidget(swatch, i / 8, i % 8);
    }
    auto* restore = new QPushButton(U("ﾃﾞﾌｫﾙﾄに戻す"), colours);
    restore->setObjectName("btnToolColDefault");
    connect(restore, &QPushButton::clicked, this, [this] {
        toolCol_ = kDefaultToolColours;
        for (int i = 0; i < 16; ++i) PaintSwatch(swatches_[i], toolCol_[i]);
    });
    grid->addWidget(restore, 2, 0, 1, 8);
    form->addRow(colours);
    // The tool colours reach the settings only on OK; picks and restores change toolCol_ alone.
    stores_.push_back([this](TSettings& s) { s.toolCol = toolCol_; });

    auto* enter = new QGroupBox(U("ﾘﾀｰﾝｷｰの動作(&R)"), page);
    auto* enterLayout = new QVBoxLayout(enter);
    auto* enterBreaks = new QRadioButton(U("Enterで改行、Ctrl+Enterで段落"), enter);
    auto* enterEnds = new QRadioButton(U("Enterで段落、Ctrl+Enterで改行"), enter);
    enterBreaks->setObjectName("RadioEnterBreaks");
    enterEnds->setObjectName("RadioEnterEndsParagraph");
    enterLayout->addWidget(enterBreaks);
    enterLayout->addWidget(enterEnds);
    (settings_.swapRet ? enterEnds : enterBreaks)->setChecked(true);
    form->addRow(enter);
    stores_.push_back([enterEnds](TSettings& s) { s.swapRet = enterEnds->isChecked(); });

    AddCombo(form, "ComboFontSize", "文字ｻｲｽﾞ(&S)：", &TSettings::fontSize, {"最大", "大", "中", "小", "最小"});
    AddCheck(form, "CheckNoHalf", "半角を全角に変換(&A)", &TSettings::noHalf);
    AddCheck(form, "CheckTagLayout", "ﾀｸﾞ整形(&T)", &TSettings::tagLayout);
    AddCheck(form, "CheckAbsUrl", "絶対ｱﾄﾞﾚｽでURLを記述(&S)", &TSettings::absUrl);
    AddCheck(form, "CheckNoImgList", "画像挿入で画像一覧を使わない(&I)", &TSettings::noImgList);
    AddCheck(form, "CheckUseSysCol", "Windows標準のｶﾗｰﾀﾞｲｱﾛｸﾞを使う(&C)", &TSettings::useSysCol);

    auto* columns = new QSpinBox(page);
    auto* lines = new QSpinBox(page);
    columns->setObjectName("SpinIModeColumns");
    lines->setObjectName("SpinIModeLines");
    for (QSpinBox* spin : {columns, lines}) spin->setRange(kIModeMinChars, kIModeMaxChars);
    // settings_.iModeSize is split into the two spin boxes here, and IModeSize rebuilds one value
    // from them on OK.
    columns->setValue(IModeColumns(settings_.iModeSize));
    lines->setValue(IModeLines(settings_.iModeSize));
    auto* size = new QHBoxLayout;
    size->addWidget(columns);
    size->addWidget(new QLabel("x", page));
    size->addWidget(lines);
    size->addStretch();
    form->addRow(Label(page, "iﾓｰﾄﾞ画面領域(&O)：", columns), size);
    stores_.push_back([columns, lines](TSettings& s) { s.iModeSize = IModeSize(columns->value(), lines->value()); });
    AddCheck(form, "CheckIModeNoView", "iﾓｰﾄﾞ表示はﾚｲｱｳﾄ時のみ(&D)", &TSettings::iModeNoView);
}

void TFormConfig::BuildKeyboardTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("ｷｰﾎﾞｰﾄﾞ", &form);
    comboCategory_ = new QComboBox(page);
    comboCategory_->setObjectName("ComboCategory");
    // The combo position equals the TCommandCategory value, which FillFunctionList casts back.
    for (int i = 0; i < kCategoryCount; ++i) {
        std::string_view name = CategoryName(static_cast<TCommandCategory>(i));
        comboCategory_->addItem(FromUtf8(name));
    }
    listFunction_ = new QListWidget(page);
    listFunction_->setObjectName("ListFunction");
    hotKey_ = new THotKeyEdit(page);
    hotKey_->setObjectName("HotKey");

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(U("削除"), page);
    auto* restore = new QPushButton(U("ﾃﾞﾌｫﾙﾄ"), page);
    auto* resetAll = new QPushButton(U("全てﾘｾｯﾄ"), page);
    clear->setObjectName("btnKeyDelete");
    restore->setObjectName("btnKeyDefault");
    resetAll->setObjectName("btnKeyResetAll");
    for (QPushButton* b : {clear, restore, resetAll}) buttons->addWidget(b);

    form->addRow(Label(page, "分類(&G)：", comboCategory_), comboCategory_);
    form->addRow(Label(page, "機能(&U)：", listFunction_), listFunction_);
    form->addRow(Label(page, "ｷｰ(&K)：", hotKey_), hotKey_);
    form->addRow(buttons);

    connect(comboCategory_, &QComboBox::currentIndexChanged, this, [this] { FillFunctionList(); });
    connect(listFunction_, &QListWidget::currentRowChanged, this, [this] { ShowSelectedKey(); });
    // When THotKeyEdit emits `left`, the key in the edit is assigned to the selected command.
    connect(hotKey_, &THotKeyEdit::left, this, &TFormConfig::AssignHotKey);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Key 0 means no key, and SetKey does not take 0 away from other commands.
        if (SelectedCommand() >= 0) SetKey(SelectedCommand(), 0);
    });
    // The default goes back as it is, even where another command's default
    // has the same key (they act in different windows).
    connect(restore, &QPushButton::clicked, this, [this] {
        // Nothing happens when FindCommand finds no definition for the selected index. This path
        // bypasses SetKey, so no other command loses its key.
        if (const TCommandDef* def = FindCommand(SelectedCommand())) {
            shortcuts_[def->index] = def->defaultKey;
            ShowSelectedKey();
        }
    });
    connect(resetAll, &QPushButton::clicked, this, [this] {
        // Cancel is the default answer, so only an explicit OK resets every key.
        platform::TAnswer answer = platform::Services().questions->Ask(
            "全てのｷｰをﾃﾞﾌｫﾙﾄに戻します", "", platform::TButtons::OkCancel, platform::TIcon::Question,
            platform::TAnswer::Cancel);
        if (answer != platform::TAnswer::Ok) return;
        shortcuts_ = DefaultShortcuts();
        ShowSelectedKey();
    });

    // FillFunctionList is called directly because setCurrentIndex emits currentIndexChanged only
    // when the index changes; with lastCategory 0 the list would stay empty.
    comboCategory_->setCurrentIndex(std::clamp(lastCategory, 0, kCategoryCount - 1));
    FillFunctionList();
}

void TFormConfig::BuildExtEditorTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("[拡張]ｴﾃﾞｨﾀ", &form);
    AddColour(form, "btnExtMemoBack", "背景色(&B)：", &TSettings::extMemoBack);
    AddColour(form, "btnExtMemoFore", "色(&C)：", &TSettings::extMemoFore);

    // The combo is editable with NoInsert, so a typed face name is stored on OK without being
    // added to the list. Face names and the setting are Shift_JIS bytes, converted at both ends.
    auto* font = new QComboBox(page);
    font->setObjectName("ComboExtMemoFont");
    font->setEditable(true);
    font->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& face : platform::StandardFaces()) font->addItem(FromSjis(face));
    font->setEditText(FromSjis(settings_.extMemoFont));
    form->addRow(Label(page, "ﾌｫﾝﾄ名(&F)：", font), font);
    stores_.push_back([font](TSettings& s) { s.extMemoFont = ToSjis(font->currentText()); });

    AddSpin(form, "SpinExtMemoHeight", "ｻｲｽﾞ(&S)：", &TSettings::extMemoHeight, 4, 30);
    AddCheck(form, "CheckExtMemoWrap", "右端で折り返す(&W)", &TSettings::extMemoWrap);
    AddPath(form, "EditExtMemoEditor", "外部ｴﾃﾞｨﾀ(&E)：", &TSettings::extMemoEditor, true);
}

void TFormConfig::BuildItemTab() {
    QFormLayout* form = nullptr;
    AddTab("ｱｲﾃﾑ", &form);
    AddCombo(form, "ComboTreeMode", "ｱｲﾃﾑ選択の表示(&T)：", &TSettings::treeMode,
             {"名前", "ｺﾒﾝﾄ", "名前+ｺﾒﾝﾄ", "ｺﾒﾝﾄ+名前"});
    // A change here sets thumbnailSizeChanged_ in accept.
    AddSpin(form, "SpinSamSize", "ｻﾑﾈｰﾙのｻｲｽﾞ(&S)：", &TSettings::samSize, 32, 512);
    AddSpin(form, "SpinSamMax", "保存するｻﾑﾈｰﾙの上限(&C)：", &TSettings::samMax, 0, 10000);
    AddCombo(form, "ComboPageExt", "ﾍﾟｰｼﾞのﾃﾞﾌｫﾙﾄ拡張子(E)：", &TSettings::pageExt, {"(設定しない)", "html", "htm"});
    AddCombo(form, "ComboDefComment", "ｺﾒﾝﾄの初期値(C)：", &TSettings::defComment,
             {"なし", "ファイル名(拡張子付き)", "ファイル名(拡張子無し)"});
    AddCheck(form, "CheckSyncTitle", "ｺﾒﾝﾄとﾀｲﾄﾙの同期(&T)", &TSettings::syncTitle);
    AddCheck(form, "CheckUseUNC", "ﾈｯﾄﾜｰｸﾄﾞﾗｲﾌﾞ付きﾊﾟｽをUNCに変換(&U)", &TSettings::useUNC);
    AddCheck(form, "CheckOpenUrlImage", "URL画像ｱｲﾃﾑのURLを読み込む(&R)", &TSettings::openUrlImage);
    AddCheck(form, "CheckOpenUrlImageProxy", "ﾌﾟﾛｷｼｻｰﾊﾞｰを使う(&P)", &TSettings::openUrlImageProxy);
}

void TFormConfig::BuildFtpImageTab() {
    QFormLayout* form = nullptr;
    AddTab("FTPｲﾒｰｼﾞ", &form);
    AddCombo(form, "ComboFtpRemove", "未使用ﾌｧｲﾙの\n削除(&R)：", &TSettings::ftpRemove,
             {"自動削除", "確認する", "何もしない"});
    AddCombo(form, "ComboRetCode", "改行ｺｰﾄﾞ(E)：", &TSettings::retCode, {"CR+LF", "CR", "LF"});
    AddCheck(form, "CheckAutoFtp", "[FTP自動更新]の前に出力する(&A)", &TSettings::autoFtp);
    AddCheck(form, "CheckAutoFtp2", "ﾍﾟｰｼﾞの出力ﾌｧｲﾙを開く前に出力する(&U)", &TSettings::autoFtp2);
    AddCheck(form, "CheckPackFolder", "ﾊﾟｯｹｰｼﾞ保存でﾌｫﾙﾀﾞ作成(&P)", &TSettings::packFolder);
    AddCheck(form, "CheckFtpHtmlOnly", "[編集->HTML出力]はﾍﾟｰｼﾞのみ出力(&O)", &TSettings::ftpHtmlOnly);
}

void TFormConfig::BuildFtpTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("FTP", &form);
    AddSpin(form, "SpinFtpMin", "上書きと判断する時間差【分】(&O)：", &TSettings::ftpMin, 1, 59);

    auto* ascii = new QGroupBox(U("ASCIIﾓｰﾄﾞで転送する拡張子"), page);
    auto* asciiLayout = new QHBoxLayout(ascii);
    listAsciiExt_ = new QListWidget(ascii);
    listAsciiExt_->setObjectName("ListAsciiExt");
    auto* asciiButtons = new QVBoxLayout;
    auto* add = new QPushButton(U("追加"), ascii);
    auto* remove = new QPushButton(U("削除"), ascii);
    add->setObjectName("btnAsciiAdd");
    remove->setObjectName("btnAsciiDelete");
    asciiButtons->addWidget(add);
    asciiButtons->addWidget(remove);
    asciiButtons->addStretch();
    asciiLayout->addWidget(listAsciiExt_);
    asciiLayout->addLayout(asciiButtons);
    form->addRow(ascii);
    connect(add, &QPushButton::clicked, this, &TFormConfig::AddAsciiExtension);
    // The row maps straight into asciiExt_ because FillAsciiList adds the items in vector order;
    // the check guards against no selection.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = listAsciiExt_->currentRow();
        if (row < 0 || row >= static_cast<int>(asciiExt_.size())) return;
        asciiExt_.erase(asciiExt_.begin() + row);
        FillAsciiList();
    });
    FillAsciiList();

    // Another FTP program: kept and edited, used by nothing, so not shown.
    auto* other = new QGroupBox(U("他のFTPｸﾗｲｱﾝﾄ(&X)"), page);
    other->setObjectName("GroupOtherFtp");
    auto* otherForm = new QFormLayout(other);
    AddPath(otherForm, "EditFtpExeLogin", "ﾛｸﾞｲﾝ：", &TSettings::ftpExeLogin, false);
    AddPath(otherForm, "EditFtpParamLogin", "ﾊﾟﾗﾒｰﾀ：", &TSettings::ftpParamLogin, false);
    AddPath(otherForm, "EditFtpExeUpdate", "自動更新：", &TSettings::ftpExeUpdate, false);
    AddPath(otherForm, "EditFtpParamUpdate", "ﾊﾟﾗﾒｰﾀ：", &TSettings::ftpParamUpdate, false);
    form->addRow(other);
    other->setVisible(false);
}

void TFormConfig::BuildEncodingTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("文字ｺｰﾄﾞ", &form);
    // Six columns, matching the six cells that FillEncodingGrid writes per row.
    gridEncode_ = new QTableWidget(0, 6, page);
    gridEncode_->setObjectName("GridEncode");
    gridEncode_->setHorizontalHeaderLabels(
        {U("名前"), U("文字ｾｯﾄ"), U("ﾌﾟﾛﾎﾟｰｼｮﾅﾙ"), U("固定ﾋﾟｯﾁ"), U("Code-Page"), U("Windows文字ｾｯﾄ")});
    gridEncode_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridEncode_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; every change goes through TFormEditEnc.
    gridEncode_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridEncode_->verticalHeader()->hide();
    form->addRow(gridEncode_);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(U("追加(&A)..."), page);
    auto* edit = new QPushButton(U("編集(&E)..."), page);
    auto* remove = new QPushButton(U("削除(&D)"), page);
    add->setObjectName("btnEncodeAdd");
    edit->setObjectName("btnEncodeEdit");
    remove->setObjectName("btnEncodeDelete");
    for (QPushButton* b : {add, edit, remove}) buttons->addWidget(b);
    form->addRow(buttons);
    connect(add, &QPushButton::clicked, this, [this] { EditEncoding(-1); });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (gridEncode_->currentRow() >= 0) EditEncoding(gridEncode_->currentRow());
    });
    connect(gridEncode_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditEncoding(row); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = gridEncode_->currentRow();
        if (row < 0) return;
        // Grid rows map one to one onto encodings_, so the current row is the entry to delete; the
        // grid is rebuilt after.
        encodings_.Delete(row);
        FillEncodingGrid();
    });
    FillEncodingGrid();
}

void TFormConfig::BuildOtherTab() {
    QFormLayout* form = nullptr;
    QWidget* page = AddTab("その他", &form);
    AddCheck(form, "CheckAutoOpen", "起動時に前回のﾌﾟﾛｼﾞｪｸﾄを開く(&O)", &TSettings::autoOpen);

    auto* backup = new QCheckBox(U("保存時にﾊﾞｯｸｱｯﾌﾟ(&B)"), page);
    backup->setObjectName("CheckBackup");
    auto* generations = new QSpinBox(page);
    generations->setObjectName("SpinBackup");
    generations->setRange(1, 50);
    // One int carries both controls: 0 means off, and any other value is the number of
    // generations. The spin shows at least 1, so a stored 0 shows an unchecked box and a disabled
    // 1, and checking the box with 1 left in place writes 1.
    generations->setValue(std::max(settings_.backup, 1));
    backup->setChecked(settings_.backup > 0);
    generations->setEnabled(backup->isChecked());
    connect(backup, &QCheckBox::toggled, generations, &QWidget::setEnabled);
    form->addRow(backup);
    form->addRow(Label(page, "世代数：", generations), generations);
    stores_.push_back([backup, generations](TSettings& s) { s.backup = backup->isChecked() ? generations->value() : 0; });
    // 0 writes no recovery copy.
    AddSpin(form, "SpinRecoverTime", "回復用ﾃﾞｰﾀの保存間隔(秒)(&V)：", &TSettings::recoverTime, 0, 3600);

    // The delay is only editable while the hide box is checked, both on opening and after
    // toggling.
    QCheckBox* hide = AddCheck(form, "CheckPaletHide", "ﾏｳｽが離れたらﾊﾟﾚｯﾄを隠す(&H)", &TSettings::paletHide);
    QSpinBox* delay = AddSpin(form, "SpinPaletHideTime", "隠すまでの時間(ﾐﾘ秒)：", &TSettings::paletHideTime, 50, 5000);
    delay->setEnabled(hide->isChecked());
    connect(hide, &QCheckBox::toggled, delay, &QWidget::setEnabled);

    AddPath(form, "EditIEPath", "IEのﾊﾟｽ(&I)：", &TSettings::iePath, true);
    AddPath(form, "EditNNPath", "NNのﾊﾟｽ(&N)：", &TSettings::nnPath, true);
}

// ---- "ｷｰﾎﾞｰﾄﾞ"

void TFormConfig::FillFunctionList() {
    listFunction_->clear();
    // max guards the -1 an empty combo reports.
    const auto category = static_cast<TCommandCategory>(std::max(comboCategory_->currentIndex(), 0));
    for (const TCommandDef* def : CommandsOf(category)) {
        auto* item = new QListWidgetItem(FromUtf8(def->name), listFunction_);
        // The item's data holds def->index, the position in shortcuts_ that every key operation
        // uses.
        item->setData(Qt::UserRole, def->index);
    }
    // On an empty list there is no row 0, SelectedCommand gives -1, and the key edit shows no key.
    listFunction_->setCurrentRow(0);
    ShowSelectedKey();
}

int TFormConfig::SelectedCommand() const {
    QListWidgetItem* item = listFunction_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFormConfig::ShowSelectedKey() {
    const int index = SelectedCommand();
    hotKey_->SetShortcut(index >= 0 ? shortcuts_[index] : 0);
}

void TFormConfig::AssignHotKey() {
    // A key is assigned only when hotKey_ reports Changed() and a command is selected.
    if (!hotKey_->Changed() || SelectedCommand() < 0) return;
    SetKey(SelectedCommand(), hotKey_->Shortcut());
}

// A key belongs to one command only: giving it to one takes it from the rest.
void TFormConfig::SetKey(int index, TShortcut key) {
    // Only a real key is taken from the others. For example, giving Ctrl+S to B while A holds it
    // sets A to 0, then B to Ctrl+S; giving a command its own key clears it and sets it again.
    if (key != 0) {
        for (TShortcut& other : shortcuts_) {
            if (other == key) other = 0;
        }
    }
    shortcuts_[index] = key;
    // The edit is refreshed only when the changed command is the one shown.
    if (index == SelectedCommand()) hotKey_->SetShortcut(key);
}

// ---- "FTP"

void TFormConfig::AddAsciiExtension() {
    std::optional<std::string> text =
        platform::Services().questions->InputBox("拡張子の追加", "追加する拡張子を入力( .txtなど )", "");
    // A cancelled box, or text without the leading dot such as "txt", is ignored without a word.
    if (!text || !text->starts_with(".")) return;
    // Duplicates are found without regard to case, so ".TXT" is refused when ".txt" is listed.
    const bool listed = std::any_of(asciiExt_.begin(), asciiExt_.end(),
                                    [&](const std::string& e) { return common::SameText(e, *text); });
    if (listed) return;
    // upper_bound under the same ordering as the first sort keeps the list sorted without sorting
    // it again.
    asciiExt_.insert(std::upper_bound(asciiExt_.begin(), asciiExt_.end(), *text, LessIgnoringCase), *text);
    FillAsciiList();
}

void TFormConfig::FillAsciiList() {
    listAsciiExt_->clear();
    for (const std::string& ext : asciiExt_) listAsciiExt_->addItem(FromUtf8(ext));
}

// ---- "文字ｺｰﾄﾞ"

void TFormConfig::FillEncodingGrid() {
    gridEncode_->setRowCount(encodings_.Count());
    for (int row = 0; row < encodings_.Count(); ++row) {
        const TSysFont& f = encodings_.Item(row);
        const QString cells[] = {FromSjis(f.displayName), FromSjis(f.name),       FromSjis(f.propFont),
                                 FromSjis(f.fixedFont),   QString::number(f.codePage), QString::number(f.charset)};
        for (int column = 0; column < 6; ++column) gridEncode_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    gridEncode_->resizeColumnsToContents();
    gridEncode_->resizeRowsToContents();
}

// Row -1 adds an entry. An entry named like another one takes that one's place.
void TFormConfig::EditEncoding(int row) {
    TFormEditEnc dialog(this);
    if (row >= 0) dialog.SetEncoding(encodings_.Item(row));
    else dialog.SetEncoding({"", "", "", "", 932, 128});
    if (dialog.exec() != QDialog::Accepted) return;
    TSysFont chosen = dialog.Encoding();
    const int same = encodings_.Find(chosen.name);
    if (row >= 0 && same >= 0 && same != row) {
        encodings_.Delete(row);
        row = encodings_.Find(chosen.name);
    } else if (row < 0) {
        row = same;
    }
    if (row >= 0) {
        encodings_.Replace(row, chosen);
    } else {
        encodings_.Add(chosen);
        row = encodings_.Count() - 1;
    }
    FillEncodingGrid();
    // The row touched is selected after the rebuild, including a row at the end that was just
    // added.
    gridEncode_->selectRow(row);
}

// ---- closing

void TFormConfig::ShowHelp() { platform::Services().help->ShowTopic(kHelpTopicFirstTab + tabs_->currentIndex()); }

void TFormConfig::accept() {
    AssignHotKey();  // a key pressed just before OK counts
    const TSettings before = settings_;
    // The closures run in the order they were queued, one per control, each writing its own member
    // of settings_.
    for (const TStore& store : stores_) store(settings_);
    // The flags compare with the settings as they were before OK, so reopening and confirming
    // without changes leaves both flags false.
    pageDisplayChanged_ = settings_.fontSize != before.fontSize || settings_.iModeNoView != before.iModeNoView;
    thumbnailSizeChanged_ = settings_.samSize != before.samSize;
    QDialog::accept();
}

// done is reached on both accept and reject, so the position is remembered either way.
void TFormConfig::done(int result) {
    lastTab = tabs_->currentIndex();
    lastCategory = comboCategory_->currentIndex();
    QDialog::done(result);
}

// ---- the colour dialog's custom colours

void ApplyCustomColours(const std::array<std::string, 16>& texts) {
    for (int i = 0; i < 16; ++i) {
        const std::string& text = texts[i];
        const size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        const int64_t bgr = common::StrToIntDef("$" + text.substr(eq + 1), -1);
        if (bgr < 0 || bgr > 0xFFFFFF) continue;
        QColorDialog::setCustomColor(i, ToQColor(static_cast<int>(bgr)));
    }
}

std::array<std::string, 16> CustomColourTexts() {
    std::array<std::string, 16> texts;
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        // An unused slot of the dialog is white.
        if (!c.isValid() || c == QColor(Qt::white)) continue;
        // Slot i is named by the letter 'A' + i, so slot 2 gives "ColorC=" followed by the colour
        // in FromQColor's packing, formatted with %06x.
        texts[i] = common::Format("Color%s=%06x", {std::string(1, static_cast<char>('A' + i)), FromQColor(c)});
    }
    return texts;
}

}  // namespace shell::ui
