/*
 * Implements the forms for embedded objects, applets and marquees. Each constructor builds a tab
 * widget with a main page, possibly a parameter page, and an extension page, then fills the
 * widgets from its editor's values; ReadControls copies them back before Apply. The object and
 * applet forms pick their file from a tree of image, sound and file items and keep the old item
 * when the tree answers 0. Texts kept in separator-delimited storage are cleaned, and a single
 * warning is shown when anything was removed.
 */
#include "dialogs/ui/form_objects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/ui/shared_controls.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "view/html_control.h"

namespace dialogs::ui {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

namespace {

// There are two overloads: one for std::string entries from the value lists and one for UTF-8
// literals.
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Objects and applets show images, sounds and other files.
constexpr uint32_t kObjectKinds = project::KindBit(project::TItemKind::Image) |
                                  project::KindBit(project::TItemKind::Sound) |
                                  project::KindBit(project::TItemKind::File);

// Spin box ranging from 0 to maximum.
QSpinBox* NumberBox(QWidget* parent, const char* name, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    return box;
}

// Fills the combo in list order, so a combo index equals the position in items.
QComboBox* ItemsBox(QWidget* parent, const char* name, const std::vector<std::string>& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string& item : items) box->addItem(U(item));
    return box;
}

// Separator bytes cannot stay in texts stored inside delimited fields.
void NoteRemoved(bool removed) {
    // Warns only when something was removed; callers combine their flags first so that one warning
    // covers several texts.
    if (removed) platform::Services().questions->Warn(kSeparatorsRemovedNote);
}

}  // namespace

// ---------------------------------------------------------------- objects

TFormEmbed::TFormEmbed(TElementTarget target, QWidget* parent)
    : TElementForm("", 23, true, parent), editor_(target) {
    // The base class gets an empty title, and the window title is then set from editor_.Caption().
    setObjectName("FormEmbed");
    setWindowTitle(U(editor_.Caption()));
    auto* tabs = new QTabWidget(this);
    auto* main = new QWidget(tabs);
    auto* form = new QFormLayout(main);
    mode_ = ItemsBox(main, "ComboType", ObjectModeItems());
    form->addRow(U("ﾀｲﾌﾟ(&T)："), mode_);
    tree_ = new TItemTree(ProjectOf(target), kObjectKinds, main);
    form->addRow(U("ｿｰｽ(&S)："), tree_);
    AddSizeRows(*form, main, width_, height_);
    tabs->addTab(main, U("ｵﾌﾞｼﾞｪｸﾄ"));
    params_ = new TParamPage(tabs);
    tabs->addTab(params_, U("ﾊﾟﾗﾒｰﾀ"));
    auto* ext = new QWidget(tabs);
    auto* extLayout = new QVBoxLayout(ext);
    extLayout->addWidget(new QLabel(U("EMBED部"), ext));
    // Both memos on this page are created as stored in a list, so their Text strips separators.
    embedExtra_ = new TExtPage(ext, true);
    // The memos are renamed so that the two on one page do not share the same object name.
    embedExtra_->Memo()->setObjectName("MemoEmbed");
    extLayout->addWidget(embedExtra_);
    extLayout->addWidget(new QLabel(U("OBJECT部"), ext));
    objectExtra_ = new TExtPage(ext, true);
    objectExtra_->Memo()->setObjectName("MemoObject");
    extLayout->addWidget(objectExtra_);
    tabs->addTab(ext, U("拡張"));
    Body()->addWidget(tabs);

    const TEmbedValues& v = editor_.Values;
    mode_->setCurrentIndex(v.Mode);
    if (v.ItemId > 0) tree_->SelectItem(v.ItemId);
    width_->SetValue(v.Width);
    height_->SetValue(v.Height);
    params_->SetValues(v.Params);
    embedExtra_->SetText(v.EmbedExtra);
    objectExtra_->SetText(v.ObjectExtra);
}

void TFormEmbed::ReadControls() {
    TEmbedValues& v = editor_.Values;
    v.Mode = mode_->currentIndex();
    // A folder chosen in the tree keeps the object's own file.
    if (const int32_t id = tree_->ChosenItem(); id != 0) v.ItemId = id;
    v.Width = width_->Value();
    v.Height = height_->Value();
    // All three texts are read before any warning, so one note covers the parameters and both
    // extension texts.
    bool a = false, b = false, c = false;
    v.Params = params_->Values(&a);
    v.EmbedExtra = embedExtra_->Text(&b);
    v.ObjectExtra = objectExtra_->Text(&c);
    NoteRemoved(a || b || c);
}

// ---------------------------------------------------------------- applets

TFormApplet::TFormApplet(TElementTarget target, QWidget* parent)
    : TElementForm("ｱﾌﾟﾚｯﾄ", 50, true, parent), editor_(target) {
    setObjectName("FormApplet");
    auto* tabs = new QTabWidget(this);
    auto* main = new QWidget(tabs);
    auto* form = new QFormLayout(main);
    // Applets list the same item kinds as objects.
    tree_ = new TItemTree(ProjectOf(target), kObjectKinds, main);
    form->addRow(U("ｿｰｽ(&S)："), tree_);
    alt_ = new QLineEdit(main);
    alt_->setObjectName("EditAlt");
    form->addRow(U("代替文字列(L)："), alt_);
    name_ = new QLineEdit(main);
    name_->setObjectName("EditName");
    form->addRow(U("名前(&N)："), name_);
    AddSizeRows(*form, main, width_, height_);
    spaceGiven_ = new QCheckBox(U("指定する(&P)"), main);
    spaceGiven_->setObjectName("CheckSpace");
    vspace_ = NumberBox(main, "EditVSpace", kMaxPixels);
    hspace_ = NumberBox(main, "EditHSpace", kMaxPixels);
    form->addRow(U("余白："), spaceGiven_);
    form->addRow(U("上下(&V)："), vspace_);
    form->addRow(U("左右(&R)："), hspace_);
    tabs->addTab(main, U("ｱﾌﾟﾚｯﾄ"));
    params_ = new TParamPage(tabs);
    tabs->addTab(params_, U("ﾊﾟﾗﾒｰﾀ"));
    extra_ = new TExtPage(tabs);
    tabs->addTab(extra_, U("拡張"));
    Body()->addWidget(tabs);

    const TAppletValues& v = editor_.Values;
    if (v.ItemId > 0) tree_->SelectItem(v.ItemId);
    alt_->setText(FromSjis(v.Alt));
    name_->setText(FromSjis(v.Name));
    width_->SetValue(v.Width);
    height_->SetValue(v.Height);
    spaceGiven_->setChecked(v.SpaceGiven);
    vspace_->setValue(v.VSpace);
    hspace_->setValue(v.HSpace);
    params_->SetValues(v.Params);
    extra_->SetText(v.Extra);
}

void TFormApplet::ReadControls() {
    TAppletValues& v = editor_.Values;
    // Same rule as in the object form: an answer of 0 from the tree keeps the stored item.
    if (const int32_t id = tree_->ChosenItem(); id != 0) v.ItemId = id;
    v.Alt = ToSjis(alt_->text());
    v.Name = ToSjis(name_->text());
    v.Width = width_->Value();
    v.Height = height_->Value();
    v.SpaceGiven = spaceGiven_->isChecked();
    v.SetVSpace(vspace_->value());
    v.SetHSpace(hspace_->value());
    bool removed = false;
    // Only the parameters report removed separators here; the extension text is read without
    // asking for a flag.
    v.Params = params_->Values(&removed);
    NoteRemoved(removed);
    v.Extra = extra_->Text();
}

// ---------------------------------------------------------------- marquees

TFormMarquee::TFormMarquee(TElementTarget target, QWidget* parent)
    : TElementForm("ﾏｰｷｰ", 51, true, parent), editor_(target) {
    setObjectName("FormMarquee");
    auto* tabs = new QTabWidget(this);
    auto* main = new QWidget(tabs);
    auto* form = new QFormLayout(main);
    // These are index-based combos, so positions must follow the order of MarqueeAlignItems, as
    // direction and behavior below follow their own lists.
    align_ = ItemsBox(main, "ComboAlign", MarqueeAlignItems());
    form->addRow(U("揃え(&L)："), align_);
    AddSizeRows(*form, main, width_, height_);
    direction_ = ItemsBox(main, "ComboDirection", MarqueeDirectionItems());
    form->addRow(U("方向(&D)："), direction_);
    // Delay, amount and loop all share the range 0 to kMaxMarqueeNumber.
    delay_ = NumberBox(main, "EditDelay", kMaxMarqueeNumber);
    form->addRow(U("更新間隔(&E)："), delay_);
    amount_ = NumberBox(main, "EditAmount", kMaxMarqueeNumber);
    form->addRow(U("移動量(&M)："), amount_);
    behavior_ = ItemsBox(main, "ComboBehavior", MarqueeBehaviorItems());
    form->addRow(U("動作(&S)："), behavior_);
    loop_ = NumberBox(main, "EditLoop", kMaxMarqueeNumber);
    form->addRow(U("ﾙｰﾌﾟ回数(&O)："), loop_);
    color_ = new TColorList(main);
    color_->setObjectName("ComboColor");
    form->addRow(U("背景色(&B)："), color_);
    tabs->addTab(main, U("ﾏｰｷｰ"));
    extra_ = new TExtPage(tabs);
    tabs->addTab(extra_, U("拡張"));
    Body()->addWidget(tabs);

    const TMarqueeValues& v = editor_.Values;
    align_->setCurrentIndex(v.AlignIndex);
    width_->SetValue(v.Width);
    height_->SetValue(v.Height);
    direction_->setCurrentIndex(v.Direction);
    delay_->setValue(v.ScrollDelay);
    amount_->setValue(v.ScrollAmount);
    behavior_->setCurrentIndex(v.Behavior);
    loop_->setValue(v.Loop);
    // The background colour is a BGR int, and the colour list maps it to one of its entries.
    color_->SetColor(v.BgColor);
    extra_->SetText(v.Extra);
}

void TFormMarquee::ReadControls() {
    TMarqueeValues& v = editor_.Values;
    v.AlignIndex = align_->currentIndex();
    v.Width = width_->Value();
    v.Height = height_->Value();
    v.Direction = direction_->currentIndex();
    v.SetScrollDelay(delay_->value());
    v.SetScrollAmount(amount_->value());
    v.Behavior = behavior_->currentIndex();
    v.SetLoop(loop_->value());
    v.BgColor = color_->Color();
    v.Extra = extra_->Text();
}

}  // namespace dialogs::ui
