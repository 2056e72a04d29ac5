#pragma once
// TFormImg ("画像") for an image or a new one, and TFormImages, the image
// list window that chooses the picture of a new image.
#include <QDialog>

#include "dialogs/image_values.h"
#include "dialogs/ui/element_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace project {
class TItemFactory;
}

namespace dialogs::ui {

class TExtPage;
class TItemTree;
class TSizeBox;

class TFormImg : public TElementForm {
    Q_OBJECT
public:
    // `target` without an element: a new image, put in on OK.
    TFormImg(TElementTarget target, TImageCodes codes = kImageCodes, QWidget* parent = nullptr);
    TImgEditor& Editor() { return editor_; }
    TItemTree* Tree() const { return tree_; }

protected:
    void ReadControls() override;
    std::string Check() const override { return editor_.Check(); }
    void Apply() override;
    void Selected() override { editor_.Target().SelectObject(); }

private:
    void PictureChosen();
    void ShowPreview();
    TImgEditor editor_;
    TItemTree* tree_ = nullptr;
    QLabel* preview_;
    QLineEdit* alt_;
    QComboBox* align_;
    QCheckBox* sizeGiven_;
    TSizeBox* width_;
    TSizeBox* height_;
    QCheckBox* borderGiven_;
    QSpinBox* border_;
    QCheckBox* spaceGiven_;
    QSpinBox* vspace_;
    QSpinBox* hspace_;
    TExtPage* extra_;
    int32_t shownItem_ = 0;
};

// The image items of the project as a tree with a preview; OK (or a
// double click on an image) answers the chosen one.
class TFormImages : public QDialog {
    Q_OBJECT
public:
    TFormImages(const project::TItemFactory& factory, int32_t current, QWidget* parent = nullptr);
    int32_t Chosen() const;
    TItemTree* Tree() const { return tree_; }

private:
    TItemTree* tree_;
    QLabel* preview_;
};

}  // namespace dialogs::ui
