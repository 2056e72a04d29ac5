#include "uploader/ui/form_main.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "uploader/version.h"

namespace uploader::ui {

namespace {

QTreeWidget* FileList(QWidget* parent, int columns, const char* name) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// A column of widgets without margins.
QWidget* Stack(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget* w : widgets) {
        w->setParent(box);
        layout->addWidget(w, w->inherits("QAbstractItemView") ? 1 : 0);
    }
    return box;
}

}  // namespace

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TFormMain");
    setWindowTitle(QString::fromUtf8(kProgramName));

    auto* panes = new QSplitter(Qt::Vertical, this);
    panes->addWidget(BuildLocalPane());
    panes->addWidget(BuildRemotePane());
    log_ = new QPlainTextEdit(panes);
    log_->setObjectName("Log");
    log_->setReadOnly(true);
    panes->addWidget(log_);
    panes->setStretchFactor(0, 3);
    panes->setStretchFactor(1, 3);
    panes->setStretchFactor(2, 1);
    setCentralWidget(panes);
    BuildStatusBar();
    resize(720, 560);
}

QWidget* TFormMain::BuildLocalPane() {
    auto* split = new QSplitter(Qt::Horizontal);
    localTree_ = new QTreeWidget();
    localTree_->setObjectName("DirTree");
    localTree_->setHeaderHidden(true);
    drives_ = new QComboBox();
    drives_->setObjectName("DriveBox");
    split->addWidget(Stack(split, {localTree_, drives_}));
    localList_ = FileList(split, 3, "LocalList");  // name, size, time
    split->addWidget(localList_);
    split->setStretchFactor(1, 2);
    return split;
}

QWidget* TFormMain::BuildRemotePane() {
    auto* split = new QSplitter(Qt::Horizontal);
    ftpDir_ = new QListWidget();
    ftpDir_->setObjectName("FtpDir");
    editUrl_ = new QLineEdit();
    editUrl_->setObjectName("EditUrl");
    split->addWidget(Stack(split, {ftpDir_, editUrl_}));
    remoteList_ = FileList(split, 4, "RemoteList");  // name, size, time, permission
    split->addWidget(remoteList_);
    split->setStretchFactor(1, 2);
    return split;
}

void TFormMain::BuildStatusBar() {
    const int widths[3] = {200, 120, 0};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        if (widths[i] > 0) panels_[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(panels_[i], widths[i] > 0 ? 0 : 1);
    }
}

}  // namespace uploader::ui
