/*
 * Builds the version dialog, stacking the program name, the version text, a line naming the
 * project file version and the Qt version running, and an OK button that closes the dialog through
 * accept().
 */
#include "shell/ui/form_version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "shell/version.h"

namespace shell::ui {

TFormVersion::TFormVersion(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormVersion");
    setWindowTitle(QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    auto* product = new QLabel(QString::fromUtf8(kProgramName), this);
    QFont big = product->font();
    // Integer arithmetic truncates, so a 9-point default gives 13 points, not 13.5.
    big.setPointSize(big.pointSize() * 3 / 2);
    big.setBold(true);
    product->setFont(big);
    version_ = new QLabel(QString::fromUtf8("version%1").arg(QString::fromUtf8(kVersionText)), this);
    version_->setObjectName("labelVersion");
    // Both %1 marks take kProjectFileVersion, and %2 takes qVersion(), which reports the Qt
    // library loaded at run time rather than the one built against.
    auto* details = new QLabel(
        QString::fromUtf8("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ: ﾊﾞｰｼﾞｮﾝ%1まで読み込み、%1で保存します\n"
                          "Qt %2 (LGPLv3)、zlib、libjpeg を使っています")
            .arg(kProjectFileVersion)
            .arg(QString::fromLatin1(qVersion())),
        this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version_);
    layout->addWidget(details);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

}  // namespace shell::ui
