/*
 * A tool window that holds one pen (colour, character style, link and targets) in state_ and puts
 * it on the page controls that `controls` and `activeControl` supply. The colour grids, the sample
 * and the six R/G/B/H/S/L fields set the pen's colour, the font and link tabs write into it, and
 * the `showing_` flag keeps widgets that are being filled from the pen from writing back into it.
 * AttachControls gives every control the palette's mode and an OnPick that forwards to state_,
 * whose PenPicked calls ShowPen. The custom colours load from and save to "default.pal", named
 * styles live in "PalStyle.ini", and auto-hide uses an application event filter and a single-shot
 * timer to shrink the window to its title bar.
 */
#include "shell/ui/form_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "common/convert.h"
#include "common/inifile.h"
#include "platform/font_faces.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "view/html_control.h"

namespace shell::ui {

namespace {

using platform::qt::FromUtf8;
using platform::qt::ToUtf8;

// The filter string handed to both PickSaveFile and PickOpenFile for the custom palette's save and
// load buttons.
constexpr const char* kPaletteFilter = "JASCﾊﾟﾚｯﾄ (*.PAL)|*.pal";
// Twenty size captions: the combo index is the pen's Height, so entry 0 is Height 0 and ShowPen
// shows entry 0 for any Height outside 0..19.
const char* const kSizeNames[20] = {"標準", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "-1", "-2",
                                    "-3",   "-4", "-5", "-6", "+1", "+2", "+3", "+4", "+5", "+6"};
// Entry i is the caption of the checkbox for bit i of the pen's Style byte.
const char* const kToggleNames[8] = {"太字", "斜体", "下線", "抹消線", "等幅", "点滅", "上付", "下付"};
// Parallel to kTargetBits: target button t toggles bit kTargetBits[t].
const char* const kTargetNames[3] = {"色", "字", "リ"};
const int kTargetBits[3] = {ptColour, ptFont, ptLink};

// Builds an opaque QColor from the Red/Green/Blue channels, and it does not test for kNoColour.
QColor ToQColor(int32_t c) { return QColor(Red(c), Green(c), Blue(c)); }

// Shared by the sample swatch and the grid cells, so "no colour" looks the same everywhere: white
// with a black diagonal.
void PaintSwatch(QPainter& p, const QRect& r, int32_t colour) {
    if (colour == kNoColour) {
        p.fillRect(r, Qt::white);
        p.setPen(Qt::black);
        p.drawLine(r.topLeft(), r.bottomRight());
    } else {
        p.fillRect(r, ToQColor(colour));
    }
}

// The pen's names, rubies, links and the style names are CP932 strings; these two go between them
// and QString through UTF-8.
QString Sjis(const std::string& cp932) { return FromUtf8(common::SjisToUtf8(cp932)); }
std::string Cp932(const QString& text) { return common::Utf8ToSjis(ToUtf8(text)); }

// The sample: the pen's colour, white with a cross for none. A left click
// applies it, the right button sets none.
class TSampleSwatch : public QWidget {
public:
    // The colour is read through the callback at every paint, so an update() is enough to show a
    // new pen colour.
    TSampleSwatch(std::function<int32_t()> colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) {
        setFixedSize(36, 36);
    }
    // Both callbacks may stay empty; an empty one is never called.
    std::function<void()> clicked;
    std::function<void()> cleared;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The rectangle is shrunk by one pixel because drawRect covers one pixel more than the
        // rectangle's width and height, and the grey frame has to stay inside the widget.
        PaintSwatch(p, rect().adjusted(0, 0, -1, -1), colour_());
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // A right release clears wherever it happens, while a left release applies only inside the
    // swatch, so dragging out of it cancels.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && cleared) cleared();
        else if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && clicked) clicked();
    }

private:
    std::function<int32_t()> colour_;
};

// An image's colour from its decoded picture at a point of its box.
int32_t PictureColour(view::THtmlControl& control, const document::TGlyph& image, int x, int y) {
    // Reads the image item's file through the image cache rather than from the page's drawn glyph.
    const std::string path = control.Items().ItemPath(image.ItemId());
    const QImage picture = platform::qt::CachedImage(path);
    // With no picture, or a box without area, the result is "no colour", which also keeps the
    // scaling below from dividing by zero.
    if (picture.isNull() || image.Width() <= 0 || image.Height() <= 0) return kNoColour;
    // Box coordinates scale to picture pixels, multiplying before dividing: for a box 100 wide and
    // a picture 50 wide, x = 99 gives 99 * 50 / 100 = 49; the clamp keeps points on or past the
    // box edge inside the picture.
    const int px = std::clamp(x * picture.width() / image.Width(), 0, picture.width() - 1);
    const int py = std::clamp(y * picture.height() / image.Height(), 0, picture.height() - 1);
    const QRgb rgb = picture.pixel(px, py);
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace

// ---------------------------------------------------------------- TColourGrid

TColourGrid::TColourGrid(int columns, int cellSize, bool editable, QWidget* parent)
    : QWidget(parent), columns_(columns), cellSize_(cellSize), editable_(editable) {
    // Without tracking, move events arrive only while a button is held, which is all the drag
    // detection needs.
    setMouseTracking(false);
}

// sizeHint depends on how many colours there are, so the layout is told the geometry changed.
void TColourGrid::SetColours(const std::vector<int32_t>& colours) {
    colours_ = colours;
    updateGeometry();
    update();
}

QSize TColourGrid::sizeHint() const {
    // Rows round up: 20 colours in 16 columns give 2 rows, so with 8-pixel cells the hint is 129
    // by 17; the extra pixel makes room for the last grey border line.
    const int rows = (static_cast<int>(colours_.size()) + columns_ - 1) / columns_;
    return {columns_ * cellSize_ + 1, rows * cellSize_ + 1};
}

// Cells are laid out row by row, left to right.
QRect TColourGrid::CellRect(int index) const {
    return {(index % columns_) * cellSize_, (index / columns_) * cellSize_, cellSize_, cellSize_};
}

// Only the left, top and right edges are tested; a point below the last row gives an index past
// the colour count and is rejected by the final test. With 16 columns of 8 pixels, (30, 20) is row
// 2, column 3, index 35.
int TColourGrid::IndexAt(const QPoint& p) const {
    if (p.x() < 0 || p.y() < 0 || p.x() >= columns_ * cellSize_) return -1;
    const int index = (p.y() / cellSize_) * columns_ + p.x() / cellSize_;
    return index < static_cast<int>(colours_.size()) ? index : -1;
}

// Only an editable grid takes drops. A right-button drag swaps the two cells and a left one copies
// the source over the target; out-of-range indexes (a drop outside gives -1) and a drop on the
// source cell do nothing.
void TColourGrid::Drop(int from, int to, bool swap) {
    const int n = static_cast<int>(colours_.size());
    if (!editable_ || from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    if (swap) std::swap(colours_[from], colours_[to]);
    else colours_[to] = colours_[from];
    update();
    emit cellsChanged();
}

void TColourGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < static_cast<int>(colours_.size()); ++i) {
        const QRect r = CellRect(i);
        PaintSwatch(p, r, colours_[i]);
        p.setPen(Qt::gray);
        p.drawRect(r);
    }
}

// Every button press is recorded; release decides whether it was a click or a drag.
void TColourGrid::mousePressEvent(QMouseEvent* e) {
    pressed_ = IndexAt(e->pos());
    button_ = e->button();
    pressPoint_ = e->pos();
    dragging_ = false;
}

// Once the pointer has moved the system drag distance from the press point, the gesture stays a
// drag until release.
void TColourGrid::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ >= 0 && (e->pos() - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
        dragging_ = true;
}

// A drag ends in Drop with the pressed button choosing swap or copy; otherwise only a left release
// on the pressed cell counts as a click. Both cases reset the press state.
void TColourGrid::mouseReleaseEvent(QMouseEvent* e) {
    const int at = IndexAt(e->pos());
    if (dragging_) Drop(pressed_, at, button_ == Qt::RightButton);
    else if (at >= 0 && at == pressed_ && e->button() == Qt::LeftButton) emit cellClicked(at);
    pressed_ = -1;
    dragging_ = false;
}

// Left double clicks only; the window uses this on the custom grid to edit a cell.
void TColourGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const int at = IndexAt(e->pos());
    if (at >= 0 && e->button() == Qt::LeftButton) emit cellDoubleClicked(at);
}

// ---------------------------------------------------------------- TFormPalette

TFormPalette::TFormPalette(const std::string& dataFolder, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      defaultPalette_(std::make_unique<TDefaultPalette>(dataFolder + "default.pal")),
      styleFile_(std::make_unique<common::TIniFile>(dataFolder + "PalStyle.ini")) {
    setObjectName("TFormPalette");
    setWindowTitle(FromUtf8("ﾊﾟﾚｯﾄ"));
    // A pick reported by state_ refreshes every widget from the pen.
    state_.PenPicked = [this] { ShowPen(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    // Button ids 0..2 are the values handed to SetMode, which also calls modes_->button(mode), so
    // they must line up with pmNormal..pmPick.
    modes_ = new QButtonGroup(this);
    const char* modeNames[3] = {"通常", "塗る", "拾う"};
    for (int m = 0; m < 3; ++m) {
        auto* b = new QToolButton(this);
        b->setText(FromUtf8(modeNames[m]));
        b->setCheckable(true);
        modes_->addButton(b, m);
        top->addWidget(b);
    }
    // Only the button is checked here; SetMode is not called, so no control is attached during
    // construction.
    modes_->button(0)->setChecked(true);
    connect(modes_, &QButtonGroup::idClicked, this, [this](int m) { SetMode(m); });
    top->addSpacing(8);
    for (int t = 0; t < 3; ++t) {
        auto* b = new QToolButton(this);
        b->setText(FromUtf8(kTargetNames[t]));
        b->setCheckable(true);
        // Checked before the toggled signal is connected, so building the buttons does not call
        // ToggleTarget.
        b->setChecked(true);
        targetButtons_[t] = b;
        connect(b, &QToolButton::toggled, this, [this, t](bool down) { ToggleTarget(kTargetBits[t], down); });
        top->addWidget(b);
    }
    top->addStretch();
    layout->addLayout(top);

    // The three pages are built now but only put into tabs_ by UpdateTabs, according to the pen's
    // targets.
    tabs_ = new QTabWidget(this);
    colourTab_ = BuildColourTab();
    fontTab_ = BuildFontTab();
    linkTab_ = BuildLinkTab();
    layout->addWidget(tabs_);
    BuildStyleRow(layout);

    // Single shot: each timeout shrinks once, and SetAutoHide sets its interval.
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, [this] { Shrink(); });

    // Start: the web tab, "default.pal", size "標準", the style names.
    TCustomColours table{};
    // The table starts all zero; a missing file gives no message, an invalid one warns, and in
    // either case the table as it stands goes into the custom grid.
    table.fill(0);
    if (defaultPalette_->Load(table) == TPaletteRead::Invalid)
        platform::Services().questions->Warn(InvalidPaletteMessage(defaultPalette_->Path()));
    SetCustomColours(table);
    SetColourTab(0);
    size_->setCurrentIndex(0);
    for (const std::string& name : StyleNames(*styleFile_)) styles_->addItem(Sjis(name));
    // No style is selected at first, so the style buttons start from an empty name.
    styles_->setCurrentIndex(-1);
    UpdateTabs();
    ShowSample();
    UpdateStyleButtons();
}

// The event filter comes off in case auto-hide installed it, and the custom colours are written
// back to "default.pal" (the result is not checked).
TFormPalette::~TFormPalette() {
    qApp->removeEventFilter(this);
    SaveDefaultPalette();
    // No control keeps a pick event into this window.
    if (controls)
        for (view::THtmlControl* c : controls()) {
            if (c == nullptr) continue;
            // Each control's pick handler captures this window, so it is cleared and the control
            // goes back to normal mode.
            c->OnPick = nullptr;
            c->SetPickMode(pmNormal);
        }
}

QWidget* TFormPalette::BuildColourTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* sampleRow = new QHBoxLayout;
    auto* swatch = new TSampleSwatch([this] { return state_.Pen.Color; }, page);
    swatch->clicked = [this] { ApplySampleToSelection(); };
    swatch->cleared = [this] { SetSample(kNoColour); };
    sample_ = swatch;
    sampleRow->addWidget(swatch);
    auto* choose = new QPushButton("...", page);
    choose->setFixedWidth(28);
    connect(choose, &QPushButton::clicked, this, [this] {
        // The `pickColour` hook takes precedence over the Qt dialog; a cancelled dialog gives
        // kNoColour and leaves the sample as it is. A negative pen value starts the dialog from 0.
        const int32_t c = pickColour ? pickColour(state_.Pen.Color) : [this] {
            const QColor q = QColorDialog::getColor(ToQColor(std::max(0, state_.Pen.Color)), this);
            return q.isValid() ? Rgb(q.red(), q.green(), q.blue()) : kNoColour;
        }();
        if (c != kNoColour) SetSample(c);
    });
    sampleRow->addWidget(choose);
    auto* grid = new QGridLayout;
    const char* fieldNames[6] = {"R", "G", "B", "H", "S", "L"};
    for (int i = 0; i < 6; ++i) {
        fields_[i] = new QLineEdit(page);
        // Each field holds at most two characters, as HexField writes them and ParseHexField reads
        // them.
        fields_[i]->setMaxLength(2);
        fields_[i]->setFixedWidth(32);
        // The window filters these fields' keys so that Up and Down step the value (see
        // eventFilter).
        fields_[i]->installEventFilter(this);
        // textEdited fires on user edits only, not on setText, so filling the fields does not
        // re-enter FieldEdited.
        connect(fields_[i], &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
        // R, G and B sit on the first row and H, S and L on the second, each as a label and field
        // pair.
        grid->addWidget(new QLabel(fieldNames[i], page), i / 3, (i % 3) * 2);
        grid->addWidget(fields_[i], i / 3, (i % 3) * 2 + 1);
    }
    sampleRow->addLayout(grid);
    sampleRow->addStretch();
    v->addLayout(sampleRow);

    colourTabs_ = new QTabBar(page);
    colourTabs_->addTab(FromUtf8("Web"));
    colourTabs_->addTab(FromUtf8("ｶｽﾀﾑ"));
    connect(colourTabs_, &QTabBar::currentChanged, this, [this](int tab) { SetColourTab(tab); });
    v->addWidget(colourTabs_);
    // The web grid is read-only, with 9-pixel cells filled row by row from WebColour.
    web_ = new TColourGrid(kWebColumns, 9, false, page);
    std::vector<int32_t> webColours;
    for (int r = 0; r < kWebRows; ++r)
        for (int c = 0; c < kWebColumns; ++c) webColours.push_back(WebColour(r, c));
    web_->SetColours(webColours);
    // The custom grid has 16 columns of 8-pixel cells and accepts drag-and-drop edits.
    custom_ = new TColourGrid(16, 8, true, page);
    for (TColourGrid* g : {web_, custom_}) {
        // A click on either grid sets the sample and puts it on the active page's selection at
        // once.
        connect(g, &TColourGrid::cellClicked, this, [this, g](int i) {
            SetSample(g->Colours()[static_cast<size_t>(i)]);
            ApplySampleToSelection();
        });
        v->addWidget(g);
    }
    // A double click edits one custom cell; cancelling leaves it, and otherwise the whole table is
    // rewritten through SetCustomColours.
    connect(custom_, &TColourGrid::cellDoubleClicked, this, [this](int i) {
        const int32_t old = custom_->Colours()[static_cast<size_t>(i)];
        const int32_t c = pickColour ? pickColour(old) : [this, old] {
            const QColor q = QColorDialog::getColor(ToQColor(old), this);
            return q.isValid() ? Rgb(q.red(), q.green(), q.blue()) : kNoColour;
        }();
        if (c == kNoColour) return;
        TCustomColours t = CustomColours();
        t[static_cast<size_t>(i)] = c;
        SetCustomColours(t);
    });
    auto* buttons = new QHBoxLayout;
    const char* names[4] = {"重複削除", "ソート", "保存", "読み込み"};
    for (int i = 0; i < 4; ++i) {
        customButtons_[i] = new QPushButton(FromUtf8(names[i]), page);
        buttons->addWidget(customButtons_[i]);
    }
    // The four buttons follow the order of `names`: remove duplicates, sort, save, load.
    connect(customButtons_[0], &QPushButton::clicked, this, [this] {
        TCustomColours t = CustomColours();
        RemoveDuplicateColours(t);
        SetCustomColours(t);
    });
    connect(customButtons_[1], &QPushButton::clicked, this, [this] {
        TCustomColours t = CustomColours();
        SortColours(t);
        SetCustomColours(t);
    });
    connect(customButtons_[2], &QPushButton::clicked, this, [this] {
        if (auto path = platform::Services().questions->PickSaveFile("保存", kPaletteFilter, "", "default.pal"))
            SavePaletteFile(*path);
    });
    connect(customButtons_[3], &QPushButton::clicked, this, [this] {
        if (auto path = platform::Services().questions->PickOpenFile("読み込み", kPaletteFilter, ""))
            LoadPaletteFile(*path);
    });
    v->addLayout(buttons);
    v->addStretch();
    return page;
}

QWidget* TFormPalette::BuildFontTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    size_ = new QComboBox(page);
    // The combo's index is stored as the pen's Height.
    for (const char* name : kSizeNames) size_->addItem(FromUtf8(name));
    font_ = new QComboBox(page);
    font_->setEditable(true);
    // The empty first entry means no face; the box is editable so any face name can be typed.
    font_->addItem(QString());
    for (const std::string& face : platform::StandardFaces()) font_->addItem(Sjis(face));
    font_->setCurrentIndex(0);
    row->addWidget(size_);
    row->addWidget(font_, 1);
    v->addLayout(row);
    auto* grid = new QGridLayout;
    for (int bit = 0; bit < 8; ++bit) {
        toggles_[bit] = new QCheckBox(FromUtf8(kToggleNames[bit]), page);
        grid->addWidget(toggles_[bit], bit / 4, bit % 4);
        // Any font widget change reads back the whole character part of the pen, not just the one
        // field.
        connect(toggles_[bit], &QCheckBox::toggled, this, [this] { ReadFontFields(); });
    }
    v->addLayout(grid);
    noBr_ = new QCheckBox(FromUtf8("改行禁止"), page);
    ruby_ = new QLineEdit(page);
    auto* rubyRow = new QHBoxLayout;
    rubyRow->addWidget(noBr_);
    rubyRow->addWidget(new QLabel(FromUtf8("ﾙﾋﾞ"), page));
    rubyRow->addWidget(ruby_, 1);
    v->addLayout(rubyRow);
    v->addStretch();
    // These are connected after the boxes are filled and set, so populating them does not write
    // into the pen.
    connect(size_, &QComboBox::currentIndexChanged, this, [this] { ReadFontFields(); });
    connect(font_, &QComboBox::currentTextChanged, this, [this] { ReadFontFields(); });
    connect(noBr_, &QCheckBox::toggled, this, [this] { ReadFontFields(); });
    connect(ruby_, &QLineEdit::textChanged, this, [this] { ReadFontFields(); });
    return page;
}

QWidget* TFormPalette::BuildLinkTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    link_ = new QLineEdit(page);
    link_->setPlaceholderText("HREF=\"...\"");
    connect(link_, &QLineEdit::textChanged, this, [this] {
        // The link text goes straight into the pen unless ShowPen is filling the box.
        if (!showing_) state_.Pen.Link = Cp932(link_->text());
    });
    v->addWidget(link_);
    v->addStretch();
    return page;
}

void TFormPalette::BuildStyleRow(QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    styles_ = new QComboBox(this);
    styles_->setEditable(true);
    // NoInsert keeps Enter from adding a typed name; only SaveStyle adds names, and only after the
    // file write succeeds.
    styles_->setInsertPolicy(QComboBox::NoInsert);
    saveStyle_ = new QPushButton(FromUtf8("保存"), this);
    deleteStyle_ = new QPushButton(FromUtf8("削除"), this);
    row->addWidget(styles_, 1);
    row->addWidget(saveStyle_);
    row->addWidget(deleteStyle_);
    layout->addLayout(row);
    connect(styles_, &QComboBox::currentTextChanged, this, [this] { UpdateStyleButtons(); });
    // activated fires only on a user choice, so the index changes made by SaveStyle and
    // DeleteStyle do not apply a style.
    connect(styles_, &QComboBox::activated, this, [this](int index) { ChooseStyle(styles_->itemText(index)); });
    connect(saveStyle_, &QPushButton::clicked, this, [this] { SaveStyle(); });
    connect(deleteStyle_, &QPushButton::clicked, this, [this] { DeleteStyle(); });
}

// ---- mode and targets ----

void TFormPalette::SetMode(int mode) {
    // Values outside pmNormal..pmPick are ignored.
    if (mode < pmNormal || mode > pmPick) return;
    state_.Mode = mode;
    // Keeps the buttons in step when the mode is set from code, as closeEvent does.
    if (modes_->button(mode) != nullptr) modes_->button(mode)->setChecked(true);
    AttachControls();
    emit modeChanged(mode);
}

void TFormPalette::AttachControls() {
    if (!controls) return;
    for (view::THtmlControl* c : controls()) {
        if (c == nullptr) continue;
        if (c->PickMode != state_.Mode) c->SetPickMode(state_.Mode);
        // The handler binds state_.Pixel to the control that reported the pick, so image colours
        // are read from that control's items, and it stops the hide timer so the palette does not
        // shrink during a pick.
        c->OnPick = [this](view::THtmlControl& control, document::TGlyph* g, int y, int x, bool clicked) {
            state_.Pixel = [&control](const document::TGlyph& image, int px, int py) {
                return PictureColour(control, image, px, py);
            };
            state_.OnPick(control, g, y, x, clicked);
            if (autoHide_) hideTimer_->stop();
        };
    }
}

void TFormPalette::SetTargets(int targets) {
    // The setting is normalised by TargetsFromSetting; `showing_` then stops the button updates
    // from calling ToggleTarget again.
    state_.Pen.Targets = TargetsFromSetting(targets);
    showing_ = true;
    for (int t = 0; t < 3; ++t) targetButtons_[t]->setChecked((state_.Pen.Targets & kTargetBits[t]) != 0);
    showing_ = false;
    UpdateTabs();
}

void TFormPalette::ToggleTarget(int target, bool down) {
    if (showing_) return;
    // On release, ReleaseTarget decides which targets remain; SetTargets then sets every button
    // from the result, so the buttons show whatever it kept.
    SetTargets(down ? (state_.Pen.Targets | target) : ReleaseTarget(state_.Pen.Targets, target));
}

void TFormPalette::UpdateTabs() {
    // The current page is remembered so it stays selected if it is still among the targets.
    const int current = tabs_->currentIndex() >= 0 ? tabs_->currentIndex() : 0;
    QWidget* shown = tabs_->widget(current);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    if (state_.Pen.Targets & ptColour) tabs_->addTab(colourTab_, FromUtf8("色"));
    if (state_.Pen.Targets & ptFont) tabs_->addTab(fontTab_, FromUtf8("字体"));
    if (state_.Pen.Targets & ptLink) tabs_->addTab(linkTab_, FromUtf8("ﾘﾝｸ"));
    const int again = tabs_->indexOf(shown);
    if (again >= 0) tabs_->setCurrentIndex(again);
}

// ---- colours ----

void TFormPalette::SetSample(int32_t colour) {
    state_.Pen.Color = colour;
    ShowSample();
}

void TFormPalette::ShowSample() {
    // "none" fills the fields from the page's text colour.
    int32_t shown = state_.Pen.Color;
    if (shown == kNoColour) {
        view::THtmlControl* c = activeControl ? activeControl() : nullptr;
        shown = c != nullptr ? c->Settings.TextColor : 0;
    }
    const THsl hsl = RgbToHsl(shown);
    // Both groups are filled from the same colour, so RGB and HSL always describe one value after
    // a refresh.
    const int values[6] = {Red(shown), Green(shown), Blue(shown), hsl.Hue, hsl.Saturation, hsl.Lightness};
    showing_ = true;
    for (int i = 0; i < 6; ++i) fields_[i]->setText(FromUtf8(HexField(values[i])));
    showing_ = false;
    sample_->update();
}

void TFormPalette::FieldEdited(int index) {
    if (showing_) return;
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = ParseHexField(ToUtf8(fields_[i]->text()));
    // The edited group decides the colour: an R, G or B edit builds it from the three RGB fields,
    // and an H, S or L edit converts the three HSL fields.
    const int32_t colour = index < 3 ? Rgb(v[0], v[1], v[2]) : HslToRgb({v[3], v[4], v[5]});
    state_.Pen.Color = colour;
    // The edited field keeps its text; the others follow.
    const THsl hsl = RgbToHsl(colour);
    const int values[6] = {Red(colour), Green(colour), Blue(colour), hsl.Hue, hsl.Saturation, hsl.Lightness};
    showing_ = true;
    for (int i = 0; i < 6; ++i) {
        const bool sameGroup = (i < 3) == (index < 3);
        // Only the other group is rewritten, so the text being typed in the edited field is not
        // reformatted under the caret.
        if (!sameGroup) fields_[i]->setText(FromUtf8(HexField(values[i])));
    }
    showing_ = false;
    sample_->update();
}

TCustomColours TFormPalette::CustomColours() const {
    TCustomColours t{};
    // The grid's colours are copied into a zero-filled table, truncated to the table's size, so
    // the result always has the full table length.
    t.fill(0);
    const std::vector<int32_t>& c = custom_->Colours();
    std::copy_n(c.begin(), std::min<size_t>(c.size(), t.size()), t.begin());
    return t;
}

void TFormPalette::SetCustomColours(const TCustomColours& table) { custom_->SetColours({table.begin(), table.end()}); }

void TFormPalette::SetColourTab(int tab) {
    // The guard keeps setCurrentIndex, whose currentChanged calls back into here, from running
    // again when the tab is already current.
    if (colourTabs_->currentIndex() != tab) colourTabs_->setCurrentIndex(tab);
    web_->setVisible(tab == 0);
    custom_->setVisible(tab == 1);
    // The four custom palette buttons are visible only with the custom tab.
    for (QPushButton* b : customButtons_) b->setVisible(tab == 1);
}

void TFormPalette::ApplySampleToSelection() {
    view::THtmlControl* c = activeControl ? activeControl() : nullptr;
    // Nothing happens without an active control that has a command set and a selection. kNoColour
    // is passed on as the colour value like any other.
    if (c == nullptr || c->Commands == nullptr || !c->HasSelection()) return;
    commands::TCommandParams params;
    params.Value = state_.Pen.Color;
    try {
        c->Commands->Execute(commands::cmFontColor, params);
    } catch (const std::exception& e) {
        // Command failures become a warning instead of leaving the slot.
        platform::Services().questions->Warn(e.what());
    }
}

// ---- character style and link ----

void TFormPalette::ReadFontFields() {
    if (showing_) return;
    TPen& pen = state_.Pen;
    // max(0, ...) turns the -1 index of an empty combo into size 0.
    pen.Height = std::max(0, size_->currentIndex());
    pen.Name = Cp932(font_->currentText());
    // Style is rebuilt from scratch: bit i is set exactly when checkbox i is checked.
    pen.Style = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (toggles_[bit]->isChecked()) pen.Style |= static_cast<uint8_t>(1 << bit);
    pen.NoBr = noBr_->isChecked();
    // Colour and link are not touched here; they have their own handlers.
    pen.Ruby = Cp932(ruby_->text());
}

void TFormPalette::ShowPen() {
    const TPen& pen = state_.Pen;
    // Every widget is filled under `showing_`, so the change handlers do not write half-filled
    // values back into the pen.
    showing_ = true;
    size_->setCurrentIndex(pen.Height >= 0 && pen.Height < 20 ? pen.Height : 0);
    font_->setCurrentText(Sjis(pen.Name));
    for (int bit = 0; bit < 8; ++bit) toggles_[bit]->setChecked((pen.Style >> bit) & 1);
    noBr_->setChecked(pen.NoBr);
    ruby_->setText(Sjis(pen.Ruby));
    link_->setText(Sjis(pen.Link));
    showing_ = false;
    ShowSample();
    // The pick came from the page: the mouse goes back there without hiding.
    if (autoHide_) hideTimer_->stop();
}

// ---- styles ----

void TFormPalette::UpdateStyleButtons() {
    const QString name = styles_->currentText();
    // Whether a name may be saved is left to CanSaveStyleName; deleting needs a name that is
    // already in the list.
    saveStyle_->setEnabled(CanSaveStyleName(Cp932(name)));
    deleteStyle_->setEnabled(!name.isEmpty() && styles_->findText(name) >= 0);
}

void TFormPalette::SaveStyle() {
    const QString name = styles_->currentText();
    if (!CanSaveStyleName(Cp932(name))) return;
    // Re-reads the font widgets first so the stored style matches what the tab shows.
    ReadFontFields();
    // On a failed write the name is not added to the list.
    if (!WriteStyle(*styleFile_, Cp932(name), state_.Pen)) {
        platform::Services().questions->Warn("ｽﾀｲﾙを保存できませんでした");
        return;
    }
    if (styles_->findText(name) < 0) styles_->addItem(name);
    styles_->setCurrentText(name);
    UpdateStyleButtons();
}

void TFormPalette::DeleteStyle() {
    const QString name = styles_->currentText();
    const int index = styles_->findText(name);
    if (index < 0) return;
    // The style's section is erased from the style file, then the list entry goes and the edit
    // text is cleared.
    styleFile_->EraseSection(Cp932(name));
    styles_->removeItem(index);
    styles_->setCurrentIndex(-1);
    styles_->setEditText(QString());
    UpdateStyleButtons();
}

void TFormPalette::ChooseStyle(const QString& name) {
    // The whole pen, targets included, is replaced by the stored style, and the tabs and widgets
    // follow before it is applied.
    state_.Pen = ReadStyle(*styleFile_, Cp932(name));
    SetTargets(state_.Pen.Targets);
    ShowPen();
    UpdateStyleButtons();
    // Applied once to the active page's selection or grabbed image.
    view::THtmlControl* c = activeControl ? activeControl() : nullptr;
    if (c == nullptr) return;
    document::TGlyph* grabbed = c->ObjectSelected;
    // Only Img and InputImg glyphs count as a grabbed image; any other selected object falls back
    // to the text selection.
    const bool image = grabbed != nullptr && (grabbed->Class() == document::TGlyphClass::Img ||
                                              grabbed->Class() == document::TGlyphClass::InputImg);
    if (!c->HasSelection() && !image) return;
    try {
        // A grabbed image takes the pen itself; otherwise the pen goes on the current glyph of the
        // selection.
        PaintWithPen(*c, image ? grabbed : c->Current, false, state_.Pen);
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
    }
}

// ---- palette files ----

void TFormPalette::SavePaletteFile(const std::string& path) {
    // The warning shows the path, a line break and the failure message.
    if (!WritePaletteFile(path, CustomColours()))
        platform::Services().questions->Warn(path + "\r\nﾌｧｲﾙを保存できませんでした");
}

bool TFormPalette::LoadPaletteFile(const std::string& path) {
    // The read starts from the current table. A missing file returns false silently, a loaded one
    // replaces the grid, and any other result warns.
    TCustomColours t = CustomColours();
    switch (ReadPaletteFile(path, t)) {
        case TPaletteRead::Loaded: SetCustomColours(t); return true;
        case TPaletteRead::Missing: return false;
        default: platform::Services().questions->Warn(InvalidPaletteMessage(path)); return false;
    }
}

// Returns Save's result, which the destructor does not check.
bool TFormPalette::SaveDefaultPalette() { return defaultPalette_->Save(CustomColours()); }

// ---- window ----

void TFormPalette::closeEvent(QCloseEvent* event) {
    // Closing puts every control back to normal mode through SetMode, so no control stays in a
    // paint or pick mode while the palette is gone.
    SetMode(pmNormal);
    QWidget::closeEvent(event);
}

void TFormPalette::SetAutoHide(bool on, int milliseconds) {
    autoHide_ = on;
    // The delay is kept within 50..5000 ms, so 10 becomes 50. The filter is removed first so it is
    // never installed twice.
    hideTimer_->setInterval(std::clamp(milliseconds, 50, 5000));
    qApp->removeEventFilter(this);
    if (on) qApp->installEventFilter(this);
    else Unshrink();
}

void TFormPalette::Shrink() {
    // Only a visible window that is not yet shrunk is shrunk; the height is kept for Unshrink.
    if (shrunk_ || !isVisible()) return;
    fullHeight_ = height();
    shrunk_ = true;
    // The title bar alone stays: the content is hidden.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->hide();
    // A fixed height of 0 leaves only the frame's title bar.
    setFixedHeight(0);
}

void TFormPalette::Unshrink() {
    if (!shrunk_) return;
    shrunk_ = false;
    // Lifts the fixed height set by Shrink before resizing.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    // Showing all the children again shows both grids and the custom buttons, so the colour tab's
    // visibility is applied again.
    SetColourTab(colourTabs_->currentIndex());
    // Without a stored height the window keeps whatever size the layout gives it.
    if (fullHeight_ > 0) resize(width(), fullHeight_);
}

// Filters both the colour fields (always installed) and the whole application (only while
// auto-hide is on).
bool TFormPalette::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in a colour field step its value.
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 6; ++i) {
            if (watched != fields_[i]) continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Other keys go on to the field as usual.
            if (key != Qt::Key_Up && key != Qt::Key_Down) break;
            // The text is stepped and then treated as a user edit, so the pen and the other group
            // follow, and the key is consumed.
            const int v = StepField(ParseHexField(ToUtf8(fields_[i]->text())), key == Qt::Key_Up ? 1 : -1);
            fields_[i]->setText(FromUtf8(HexField(v)));
            FieldEdited(i);
            return true;
        }
    }
    if (autoHide_ && event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A move over the palette or any of its widgets counts as over it, as does any move while
        // the style or size list is open.
        const bool over = w != nullptr && (w == this || isAncestorOf(w) || styles_->view()->isVisible() ||
                                           size_->view()->isVisible());
        if (over) {
            hideTimer_->stop();
            Unshrink();
        } else if (!hideTimer_->isActive() && !shrunk_) {
            hideTimer_->start();
        }
    }
    // Every event still goes on to its target; this filter only watches mouse moves.
    return QWidget::eventFilter(watched, event);
}

}  // namespace shell::ui
