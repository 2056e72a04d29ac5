#pragma once
// The publishing commands of the editor's windows: the upload image
// dialog, "FTPﾛｸﾞｲﾝ", "FTP自動更新" and "全ﾎｰﾑのFTP自動更新", with what
// they take from the editor's options.
#include <functional>
#include <string>

#include "publish/uploader_start.h"

class QWidget;

namespace project {
class TItemFactory;
class TItemHome;
}

namespace publish::ui {

// The main window's status panel and progress, for the unattended output.
struct TStatusSink {
    std::function<void(const std::string& text)> status;
    std::function<void(int percent)> progress;
};

// The image settings and the uploader start as the options say ("FTPremove",
// "FTPmin", "AutoFtp", the ASCII extensions, page output), with the
// uploader beside the running editor.
TImageSettings ImageSettingsFromOptions();
TUploaderStart UploaderStartFromOptions();

// "FTPｲﾒｰｼﾞ出力(&T)...": the modal dialog.
void ShowFtpImageDialog(project::TItemFactory& factory, QWidget* parent);

// "FTPﾛｸﾞｲﾝ(&F)...".
bool FtpLogin(const TUploaderStart& start, const project::TItemHome& home);

// The automatic update with the unattended output reporting in `sink` and
// stopping on Escape. No question; answers whether the uploader started.
bool RunAutoUpdateWithStatus(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
                             const TStatusSink& sink);

// "FTP自動更新(&A)": asks "FTP自動更新を開始します" first.
bool FtpUpdate(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
               const TStatusSink& sink);
// "全ﾎｰﾑのFTP自動更新(&T)": asks once, then updates each home in turn and
// stops at the first whose uploader did not start. Answers how many started.
int FtpUpdateAll(const TUploaderStart& start, project::TItemFactory& factory, const TStatusSink& sink);

}  // namespace publish::ui
