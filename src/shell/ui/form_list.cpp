/*
 * Frame of the file-list window: object name, title and a 480×400 starting size, and a close event
 * that is always ignored.
 */
#include "shell/ui/form_list.h"

#include <QCloseEvent>

namespace shell::ui {

TFormList::TFormList(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TFormList");
    setWindowTitle(QString::fromUtf8("ﾌｧｲﾙﾘｽﾄ"));
    resize(480, 400);
}

void TFormList::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace shell::ui
