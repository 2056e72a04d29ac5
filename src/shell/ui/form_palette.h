#pragma once
// TFormPalette: the floating palette window "ﾊﾟﾚｯﾄ". It shows the pen (a
// sample colour with its RGB and HSL fields, a character style and a link),
// the web and custom colour tables, the targets "色", "字", "リ", the modes
// "通常", "塗る", "拾う" and the named styles of "PalStyle.ini". Every
// open editor control gets the mode; a click in paint or pick mode comes
// back as the control's pick event (shell/palette_pen.h does the work).
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/palette.h"
#include "shell/palette_pen.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace common {
class TIniFile;
}
namespace view {
class THtmlControl;
}

namespace shell::ui {

// A table of colour cells. A plain click selects a cell; on an editable
// table a left drag onto another cell stores the dragged colour there and
// a right drag swaps the two cells.
class TColourGrid : public QWidget {
    Q_OBJECT
public:
    TColourGrid(int columns, int cellSize, bool editable, QWidget* parent = nullptr);
    void SetColours(const std::vector<int32_t>& colours);
    const std::vector<int32_t>& Colours() const { return colours_; }
    int IndexAt(const QPoint& p) const;
    QRect CellRect(int index) const;
    // What a finished drag does (also for tests).
    void Drop(int from, int to, bool swap);
    QSize sizeHint() const override;

signals:
    void cellClicked(int index);
    void cellDoubleClicked(int index);
    void cellsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int columns_, cellSize_;
    bool editable_;
    std::vector<int32_t> colours_;
    int pressed_ = -1;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint pressPoint_;
    bool dragging_ = false;
};

class TFormPalette : public QWidget {
    Q_OBJECT
public:
    // `dataFolder` holds "default.pal" and "PalStyle.ini" (ends in "/").
    explicit TFormPalette(const std::string& dataFolder, QWidget* parent = nullptr);
    ~TFormPalette() override;

    // The editor controls of the open pages, and the active page's.
    std::function<std::vector<view::THtmlControl*>()> controls;
    std::function<view::THtmlControl*()> activeControl;
    // The colour dialog ("..." and a double click on a custom cell);
    // answers the chosen colour or -1. Empty: the system's dialog.
    std::function<int32_t(int32_t initial)> pickColour;

    TPaletteState& State() { return state_; }
    int Mode() const { return state_.Mode; }
    // Presses the mode's button and gives every control the mode.
    void SetMode(int mode);
    // Gives every control the mode and the pick event (after pages open).
    void AttachControls();

    int32_t Sample() const { return state_.Pen.Color; }
    void SetSample(int32_t colour);
    int Targets() const { return state_.Pen.Targets; }
    void SetTargets(int targets);
    // The target button `target` was released (or pressed).
    void ToggleTarget(int target, bool down);

    // The six fields as shown.
    QLineEdit* Field(int index) const { return fields_[index]; }  // 0 R, 1 G, 2 B, 3 H, 4 S, 5 L
    void FieldEdited(int index);
    TColourGrid* WebTable() const { return web_; }
    TColourGrid* CustomTable() const { return custom_; }
    TCustomColours CustomColours() const;
    void SetCustomColours(const TCustomColours& table);
    void SetColourTab(int tab);
    QPushButton* CustomButton(int index) const { return customButtons_[index]; }  // 重複削除, ソート, 保存, 読み込み
    // A left click on the sample or a cell: the colour to the selection.
    void ApplySampleToSelection();

    // Character style and link fields.
    QComboBox* SizeBox() const { return size_; }
    QComboBox* FontBox() const { return font_; }
    QCheckBox* StyleToggle(int bit) const { return toggles_[bit]; }
    QCheckBox* NoBreakToggle() const { return noBr_; }
    QLineEdit* RubyEdit() const { return ruby_; }
    QLineEdit* LinkEdit() const { return link_; }

    // Styles.
    QComboBox* StyleBox() const { return styles_; }
    QPushButton* SaveStyleButton() const { return saveStyle_; }
    QPushButton* DeleteStyleButton() const { return deleteStyle_; }
    void SaveStyle();
    void DeleteStyle();
    void ChooseStyle(const QString& name);

    // Palette files.
    void SavePaletteFile(const std::string& path);
    bool LoadPaletteFile(const std::string& path);
    // "default.pal" now (the destructor does it too).
    bool SaveDefaultPalette();

    // Auto-hide ("PaletHide", "PaletHideTime").
    void SetAutoHide(bool on, int milliseconds);
    bool Shrunk() const { return shrunk_; }
    void Shrink();
    void Unshrink();

signals:
    void modeChanged(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildColourTab();
    QWidget* BuildFontTab();
    QWidget* BuildLinkTab();
    void BuildStyleRow(QBoxLayout* layout);
    void ShowSample();
    void ShowPen();
    void ReadFontFields();
    void UpdateTabs();
    void UpdateStyleButtons();
    void RememberCustom();

    TPaletteState state_;
    std::unique_ptr<TDefaultPalette> defaultPalette_;
    std::unique_ptr<common::TIniFile> styleFile_;
    bool showing_ = false;  // fields are being filled: their signals do nothing
    QButtonGroup* modes_ = nullptr;
    QToolButton* targetButtons_[3] = {};
    QWidget* sample_ = nullptr;
    QLineEdit* fields_[6] = {};
    QTabWidget* tabs_ = nullptr;
    QWidget* colourTab_ = nullptr;
    QWidget* fontTab_ = nullptr;
    QWidget* linkTab_ = nullptr;
    QTabBar* colourTabs_ = nullptr;
    TColourGrid* web_ = nullptr;
    TColourGrid* custom_ = nullptr;
    QPushButton* customButtons_[4] = {};
    QComboBox* size_ = nullptr;
    QComboBox* font_ = nullptr;
    QCheckBox* toggles_[8] = {};
    QCheckBox* noBr_ = nullptr;
    QLineEdit* ruby_ = nullptr;
    QLineEdit* link_ = nullptr;
    QComboBox* styles_ = nullptr;
    QPushButton* saveStyle_ = nullptr;
    QPushButton* deleteStyle_ = nullptr;
    QTimer* hideTimer_ = nullptr;
    bool autoHide_ = false;
    bool shrunk_ = false;
    int fullHeight_ = 0;
};

}  // namespace shell::ui
