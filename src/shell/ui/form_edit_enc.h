#pragma once
// One entry of the encoding list ("文字ｺｰﾄﾞ"): display name, character set
// name, the two fonts, code page and Windows character set. OK refuses
// empty texts, naming the first one missing.
#include <QDialog>

#include "shell/encoding_list.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace shell::ui {

class TFormEditEnc : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditEnc(QWidget* parent = nullptr);

    void SetEncoding(const TSysFont& font);
    TSysFont Encoding() const;

    void accept() override;

private:
    QLineEdit* editName_ = nullptr;
    QLineEdit* editCharset_ = nullptr;
    QComboBox* comboPropFont_ = nullptr;
    QComboBox* comboFixedFont_ = nullptr;
    QSpinBox* spinCodePage_ = nullptr;
    QSpinBox* spinCharset_ = nullptr;
};

}  // namespace shell::ui
