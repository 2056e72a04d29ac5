/*
 * Provides two choosers over the project's image items. TFormImg edits one image element: the
 * constructor builds a picture tree with a preview and a form of alt text, alignment, size, border
 * and spacing rows, then fills them from the editor's values, and ReadControls copies them back
 * before Apply. Choosing a different picture in the tree loads that item's comment as the alt text
 * and refreshes the preview. TFormImages is a plain dialog with the same tree and preview, and it
 * accepts only when an image is chosen.
 */
#include "dialogs/ui/form_img.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/ui/shared_controls.h"
#include "document/glyph.h"
#include "platform/image_info.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "view/html_control.h"

namespace dialogs::ui {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

namespace {

// Turns a UTF-8 literal into a QString for captions.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Kind mask handed to the item tree, so that the tree lists image items only.
constexpr uint32_t kImageKinds = project::KindBit(project::TItemKind::Image);

// Spin box for a pixel amount, ranging from 0 to kMaxPixels.
QSpinBox* PixelBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, kMaxPixels);
    return box;
}

// Shows the picture of item id in the label, scaled to fit 160 by 120 with its aspect ratio kept;
// an id of 0 or below looks nothing up. If the item is not an image or its file cannot be read,
// the label shows the item's name instead, or empty text when there is no item.
void ShowPicture(QLabel* label, const project::TItemFactory& factory, int32_t id) {
    const project::TItem* item = id > 0 ? factory.ItemById(id) : nullptr;
    const auto* image = dynamic_cast<const project::TItemImage*>(item);
    QPixmap picture;
    if (image != nullptr) {
        QImageReader reader(QString::fromStdString(image->GetSourcePath()));
        picture = QPixmap::fromImage(reader.read());
    }
    // A null pixmap covers all three failures: no item, a non-image item, or a file the reader
    // could not read.
    if (picture.isNull()) {
        // The old picture is cleared first, so that only the fallback text remains in view.
        label->setPixmap({});
        label->setText(item != nullptr ? FromSjis(item->Name()) : QString());
        return;
    }
    label->setPixmap(picture.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

// The codes choose the title and the number passed to the base class: codes whose insert matches
// kImageButtonCodes.insert get the other title and 48, while any other codes get 7.
TFormImg::TFormImg(TElementTarget target, TImageCodes codes, QWidget* parent)
    : TElementForm(codes.insert == kImageButtonCodes.insert ? "ｲﾒｰｼﾞ" : "画像",
                   codes.insert == kImageButtonCodes.insert ? 48 : 7, true, parent),
      editor_(target, codes) {
    setObjectName("FormImg");
    const project::TItemFactory& factory = ProjectOf(target);
    auto* tabs = new QTabWidget(this);
    auto* main = new QWidget(tabs);
    auto* grid = new QGridLayout(main);
    tree_ = new TItemTree(factory, kImageKinds, main);
    // A double click acts as OK only when the tree's own check finds a chosen item.
    tree_->onDoubleClick = [this] { Ok(); };
    preview_ = new QLabel(main);
    preview_->setObjectName("ImagePreview");
    preview_->setMinimumSize(160, 120);
    preview_->setAlignment(Qt::AlignCenter);
    grid->addWidget(tree_, 0, 0);
    grid->addWidget(preview_, 0, 1);

    auto* form = new QFormLayout;
    alt_ = new QLineEdit(main);
    alt_->setObjectName("EditAlt");
    form->addRow(U("代替文字列(S)："), alt_);
    align_ = new QComboBox(main);
    align_->setObjectName("ComboAlign");
    align_->addItems({U("上"), U("中央"), U("中央(ﾍﾞｰｽﾗｲﾝ)"), U("下"), U("左寄せ"), U("右寄せ")});
    form->addRow(U("揃え(&G)："), align_);
    sizeGiven_ = new QCheckBox(U("指定する(&I)"), main);
    sizeGiven_->setObjectName("CheckSize");
    form->addRow(U("表示ｻｲｽﾞ："), sizeGiven_);
    AddSizeRows(*form, main, width_, height_);
    borderGiven_ = new QCheckBox(U("指定する(&B)"), main);
    borderGiven_->setObjectName("CheckBorder");
    border_ = PixelBox(main, "EditBorder");
    form->addRow(U("枠："), borderGiven_);
    form->addRow(U("太さ(&O)："), border_);
    spaceGiven_ = new QCheckBox(U("指定する(&P)"), main);
    spaceGiven_->setObjectName("CheckSpace");
    vspace_ = PixelBox(main, "EditVSpace");
    hspace_ = PixelBox(main, "EditHSpace");
    form->addRow(U("余白："), spaceGiven_);
    form->addRow(U("上下(&V)："), vspace_);
    form->addRow(U("左右(&R)："), hspace_);
    // The form spans both grid columns, below the tree and the preview.
    grid->addLayout(form, 1, 0, 1, 2);
    tabs->addTab(main, U("画像"));
    extra_ = new TExtPage(tabs);
    tabs->addTab(extra_, U("拡張"));
    Body()->addWidget(tabs);

    const TImgValues& v = editor_.Values;
    // Starting from the stored item means the alt text is replaced only when a different picture
    // is chosen later.
    shownItem_ = v.ItemId;
    // An id of 0 or below means there is no picture yet, so no node is preselected.
    if (v.ItemId > 0) tree_->SelectItem(v.ItemId);
    alt_->setText(FromSjis(v.Alt));
    align_->setCurrentIndex(v.AlignIndex);
    sizeGiven_->setChecked(v.SizeGiven);
    width_->SetValue(v.Width);
    height_->SetValue(v.Height);
    borderGiven_->setChecked(v.BorderGiven);
    border_->setValue(v.Border);
    spaceGiven_->setChecked(v.SpaceGiven);
    vspace_->setValue(v.VSpace);
    hspace_->setValue(v.HSpace);
    extra_->SetText(v.Extra);
    // Each number box is usable only while its own check box is ticked; the lambda runs once now
    // and then on every toggle.
    const auto enable = [this] {
        width_->setEnabled(sizeGiven_->isChecked());
        height_->setEnabled(sizeGiven_->isChecked());
        border_->setEnabled(borderGiven_->isChecked());
        vspace_->setEnabled(spaceGiven_->isChecked());
        hspace_->setEnabled(spaceGiven_->isChecked());
    };
    enable();
    for (QCheckBox* box : {sizeGiven_, borderGiven_, spaceGiven_}) connect(box, &QCheckBox::toggled, this, enable);
    // All controls are read into the values before GiveSize runs, so edits the user has made so
    // far survive the size change.
    connect(sizeGiven_, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking starts from the picture's own size.
        ReadControls();
        if (!on) return;
        TImgValues& values = editor_.Values;
        const project::TItemFactory& f = ProjectOf(editor_.Target());
        const auto* image = dynamic_cast<const project::TItemImage*>(f.ItemById(values.ItemId));
        const auto info = image != nullptr ? platform::ImageInfoFromFile(image->GetSourcePath()) : std::nullopt;
        // Without an image item or readable file info, GiveSize gets 1 by 1.
        values.GiveSize(true, info ? info->width : 1, info ? info->height : 1);
        // The boxes are updated to the new size; otherwise the next ReadControls would write the
        // old box contents back over it.
        width_->SetValue(values.Width);
        height_->SetValue(values.Height);
    });
    // This is connected after the initial selection, so filling the form does not count as the
    // user choosing a picture.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { PictureChosen(); });
    // The preview is drawn here once, because the initial selection happened before the change
    // handler was connected.
    ShowPreview();
    // An existing image is opened for its text most; a new one for its picture.
    if (editor_.IsNew()) tree_->setFocus();
    else alt_->setFocus();
}

// A newly chosen picture brings its comment as the ALT text, as the image
// itself takes it.
void TFormImg::PictureChosen() {
    const int32_t id = tree_->ChosenItem();
    // An id of 0 means nothing usable is chosen. Choosing the picture already shown again keeps
    // whatever alt text the user typed.
    if (id != 0 && id != shownItem_) {
        const project::TItem* item = ProjectOf(editor_.Target()).ItemById(id);
        // A missing item leaves the alt text unchanged, but its id is still recorded as shown.
        if (item != nullptr) alt_->setText(FromSjis(item->GetComment()));
        shownItem_ = id;
    }
    // The preview is refreshed on every change; with id 0 the label is left empty.
    ShowPreview();
}

// Previews the tree's current choice, looked up in the target's project.
void TFormImg::ShowPreview() { ShowPicture(preview_, ProjectOf(editor_.Target()), tree_->ChosenItem()); }

void TFormImg::ReadControls() {
    TImgValues& v = editor_.Values;
    // Whatever ChosenItem answers is stored, 0 included, whereas the object and applet forms keep
    // the old id when the answer is 0.
    v.ItemId = tree_->ChosenItem();
    v.Alt = ToSjis(alt_->text());
    v.AlignIndex = align_->currentIndex();
    v.SizeGiven = sizeGiven_->isChecked();
    v.Width = width_->Value();
    v.Height = height_->Value();
    v.BorderGiven = borderGiven_->isChecked();
    v.SetBorder(border_->value());
    v.SpaceGiven = spaceGiven_->isChecked();
    v.SetVSpace(vspace_->value());
    v.SetHSpace(hspace_->value());
    v.Extra = extra_->Text();
}

void TFormImg::Apply() { editor_.Apply(); }

// ---------------------------------------------------------------- image list

TFormImages::TFormImages(const project::TItemFactory& factory, int32_t current, QWidget* parent) : QDialog(parent) {
    // Places the tree and the preview side by side above the OK and cancel buttons; the dialog
    // accepts only through the choose check.
    setWindowTitle(U("画像一覧"));
    setObjectName("FormImages");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    tree_ = new TItemTree(factory, kImageKinds, this);
    preview_ = new QLabel(this);
    preview_->setObjectName("ImagePreview");
    preview_->setMinimumSize(160, 120);
    preview_->setAlignment(Qt::AlignCenter);
    row->addWidget(tree_);
    row->addWidget(preview_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    buttons->addButton(U("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    layout->addWidget(buttons);
    const auto choose = [this] {
        // Passes an empty message when an image is chosen and kChooseImageMessage otherwise;
        // accept runs only when ShowCheck returns true.
        if (ShowCheck(Chosen() > 0 ? std::string() : kChooseImageMessage, this)) accept();
    };
    connect(buttons, &QDialogButtonBox::accepted, this, choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click goes through the same check as the OK button.
    tree_->onDoubleClick = choose;
    // The factory is captured by reference, so it must outlive the dialog.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this, &factory] { ShowPicture(preview_, factory, tree_->ChosenItem()); });
    // This selection fires the preview handler connected just above, so the dialog opens with its
    // preview already filled.
    if (current > 0) tree_->SelectItem(current);
    // Every branch is expanded so that all images are visible at once.
    tree_->expandAll();
}

// Answers 0 when no tree node is current.
int32_t TFormImages::Chosen() const { return tree_->ChosenItem(); }

}  // namespace dialogs::ui
