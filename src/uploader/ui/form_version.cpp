/*
 * Builds the version dialog from the program's name, version label and home page constants, and
 * lists the Qt library it runs on. The home page opens through the platform shell only after the
 * user confirms a question.
 */
#include "uploader/ui/form_version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include "platform/services.h"
#include "uploader/version.h"

namespace uploader::ui {

TFormVersion::TFormVersion(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormVersion");
    setWindowTitle(QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    auto* layout = new QVBoxLayout(this);
    product_ = new QLabel(QString::fromUtf8(kProgramName), this);
    QFont big = product_->font();
    // Enlarges the title font by half with integer arithmetic, so 10 points become 15 and 9 points
    // become 13.
    big.setPointSize(big.pointSize() * 3 / 2);
    big.setBold(true);
    product_->setFont(big);
    version_ = new QLabel(QString::fromUtf8(kVersionLabel), this);
    credits_ = new QPlainTextEdit(this);
    credits_->setReadOnly(true);
    // qVersion reports the Qt library loaded at run time, which can differ from the one the
    // program was built against.
    credits_->setPlainText(QString::fromUtf8("Qt %1 (LGPLv3) - ウィンドウと部品\n"
                                             "FTP の通信、一覧の解釈、文字コードの変換はこのプログラム自身のものです。")
                               .arg(QString::fromLatin1(qVersion())));
    link_ = new QPushButton(QString::fromUtf8(kHomePage), this);
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    for (QWidget* w : std::initializer_list<QWidget*>{product_, version_, credits_, link_}) layout->addWidget(w);
    layout->addWidget(buttons);
    connect(link_, &QPushButton::clicked, this, [this] { OpenHomePage(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void TFormVersion::OpenHomePage() {
    const platform::TServices& services = platform::Services();
    // Cancel is the preselected answer, and any answer other than OK returns before the shell is
    // called.
    if (services.questions->Ask("Skyferryのﾎｰﾑﾍﾟｰｼﾞを開きます", kProgramName, platform::TButtons::OkCancel,
                                platform::TIcon::Question, platform::TAnswer::Cancel) != platform::TAnswer::Ok) {
        return;
    }
    services.shell->OpenUrl(kHomePage);
}

}  // namespace uploader::ui
