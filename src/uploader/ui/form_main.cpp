/*
 * Main window for manual transfers between a local folder and an FTP server. It builds a local
 * pane (folder tree, drive box, file list), a remote pane (directory list, path box, file list), a
 * trace log, menus and a status bar. Each remote command opens a TBusy guard, runs the blocking
 * client call while the client's pump keeps events flowing, then relists. Remote names are kept as
 * raw Shift_JIS bytes in item data and converted to UTF-8 only for display. Local and remote lists
 * are both rebuilt from scratch on each refresh, with sorting paused and edit signals ignored
 * while they fill.
 */
#include "uploader/ui/form_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "uploader/loglist.h"
#include "uploader/run_profile.h"
#include "uploader/transfer_progress.h"
#include "uploader/dialup_session.h"
#include "uploader/listing_parser.h"
#include "uploader/ui/file_list_view.h"
#include "uploader/ui/form_per.h"
#include "uploader/ui/form_progress.h"
#include "uploader/ui/trace_pane.h"
#include "uploader/ui/form_version.h"
#include "uploader/ui/uploader_context.h"
#include "uploader/ui/window_position.h"
#include "uploader/version.h"

namespace uploader::ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "手動 - Skyferry";

// Icon kinds in their sort order: folders first.
enum TKind { kFolder = 0, kLink = 1, kPage = 2, kImage = 3, kSound = 4, kOther = 5 };

// The suffix is upper-cased before lookup, so "photo.jpeg" gives "JPEG" and kImage. A name with no
// suffix, or an unlisted one, gives kOther; kFolder and kLink are never returned here, and callers
// choose those themselves.
TKind KindOfName(const std::string& name) {
    const QString ext = QFileInfo(QString::fromStdString(name)).suffix().toUpper();
    // Built once, on the first call, and shared by every later call.
    static const struct {
        TKind kind;
        QStringList exts;
    } kinds[] = {
        {kPage, {"HTM", "HTML"}},
        {kImage, {"GIF", "JPG", "JPEG", "PNG"}},
        {kSound, {"WAV", "AU", "SND", "MID"}},
    };
    for (const auto& k : kinds) {
        if (k.exts.contains(ext)) return k.kind;
    }
    return kOther;
}

// The row's icon: the style's folder, file and link pictures.
QIcon KindIcon(const QWidget* list, bool isDir, bool isLink) {
    // A link takes the link variant of the folder or file picture, so a link to a folder still
    // looks like a folder.
    const QStyle::StandardPixmap picture = isLink ? (isDir ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon)
                                           : isDir ? QStyle::SP_DirIcon
                                                   : QStyle::SP_FileIcon;
    return list->style()->standardIcon(picture);
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// A negative size shows as "-"; any other size is grouped by WithThousands.
QString SizeText(int64_t size) { return size < 0 ? QString("-") : Q(WithThousands(size)); }

platform::IQuestions& Questions() { return *platform::Services().questions; }

// Every path below a folder, folders with a trailing "/", in a stable order.
void CollectBelow(const std::string& folder, std::vector<std::string>& out) {
    // Errors go into ec rather than throwing, so an unreadable folder just adds nothing.
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry);
    // Directory iteration order is unspecified, so entries are sorted by path. This gives each
    // folder before its own contents in the output.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        // A folder is emitted with a trailing "/" and then its contents, depth first; callers tell
        // folders from files by that slash.
        if (entry.is_directory(ec)) {
            out.push_back(entry.path().string() + "/");
            CollectBelow(entry.path().string(), out);
        } else {
            out.push_back(entry.path().string());
        }
    }
}

}  // namespace

// Marks a remote operation: the window is disabled, refreshes wait, and a
// close asked for meanwhile happens once the operation has unwound.
class TFormMain::TBusy {
public:
    // busy_ counts nested guards; only the outermost one disables the central widget, so an inner
    // guard inside ListRemote does not re-enable it early.
    explicit TBusy(TFormMain& form) : form_(form) {
        if (form_.busy_++ == 0) form_.centralWidget()->setEnabled(false);
        form_.setCursor(Qt::WaitCursor);
        // The menus too: no second remote command while this one runs.
        form_.UpdateCommands();
    }
    ~TBusy() {
        // Inner guards only drop the count; the window comes back only when the last guard ends.
        if (--form_.busy_ > 0) return;
        form_.centralWidget()->setEnabled(true);
        form_.unsetCursor();
        form_.UpdateCommands();
        // The close is queued rather than called here, so it runs after the remote call's stack
        // has fully unwound and closeEvent sees busy_ at zero.
        if (form_.closeWhenIdle_) QTimer::singleShot(0, &form_, [f = &form_] { f->close(); });
    }

private:
    TFormMain& form_;
};

TFormMain::TFormMain(TUploaderContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
    setObjectName("TFormMain");
    setWindowTitle(QString::fromUtf8(kCaption));
    // In batch mode there is no progress window, and the engine gets a null progress pointer.
    progress_ = context_.batch ? nullptr : std::make_unique<TFormProgress>(this);
    engine_ = std::make_unique<TSkyferry>(ftp_, context_.record, progress_.get());
    ftp_.IsJapan = true;
    ftp_.Timeout = 50;
    // The pump runs during each blocking client call, handling events for up to 20 ms a time. That
    // is why TBusy disables the window and why handlers check busy_.
    ftp_.OnPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); };
    // Server dialogue lines go straight to the trace pane at the bottom.
    ftp_.OnDisplay = [this](TVtFtp&, const std::string& line) { OnTrace(line); };

    auto* panes = new QSplitter(Qt::Vertical, this);
    panes->addWidget(BuildLocalPane());
    panes->addWidget(BuildRemotePane());
    log_ = new QPlainTextEdit(panes);
    log_->setObjectName("Log");
    SetUpTracePane(log_);
    panes->addWidget(log_);
    // The two file panes get three shares of height each and the log one share.
    panes->setStretchFactor(0, 3);
    panes->setStretchFactor(1, 3);
    panes->setStretchFactor(2, 1);
    setCentralWidget(panes);
    BuildMenus();
    BuildStatusBar();
    resize(720, 560);

    // A single-shot timer, one second, so the first connection starts after the window is shown
    // rather than inside the constructor.
    connectTimer_ = new QTimer(this);
    connectTimer_->setSingleShot(true);
    connectTimer_->setInterval(1000);
    connect(connectTimer_, &QTimer::timeout, this, [this] { ConnectToServer(); });

    // Settings are loaded after the widgets and actions exist, because LoadSettings fills the
    // local folder and list.
    LoadSettings();
    RestorePosition();
    UpdateCommands();
}

TFormMain::~TFormMain() {
    // The callbacks capture this, so they are cleared before the form's members go away.
    ftp_.OnDisplay = nullptr;
    ftp_.OnPump = nullptr;
}

QTreeWidget* TFormMain::LocalList() const { return localList_; }
QTreeWidget* TFormMain::RemoteList() const { return remoteList_; }

QWidget* TFormMain::BuildLocalPane() {
    auto* split = new QSplitter(Qt::Horizontal);
    auto* box = new QWidget(split);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    localTree_ = new QTreeWidget(box);
    localTree_->setObjectName("DirTree");
    localTree_->setHeaderHidden(true);
    drives_ = new QComboBox(box);
    drives_->setObjectName("DriveBox");
    // The drive box offers the file system root and the home folder; picking one moves the local
    // view there.
    drives_->addItem("/");
    drives_->addItem(QDir::homePath());
    layout->addWidget(localTree_, 1);
    layout->addWidget(drives_);
    split->addWidget(box);
    localList_ = new TFileListView(kLocalDragMime, split);
    localList_->setObjectName("LocalList");
    localList_->setHeaderLabels({QString::fromUtf8("名前"), QString::fromUtf8("サイズ"), QString::fromUtf8("更新日時")});
    localList_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    split->addWidget(localList_);
    split->setStretchFactor(1, 2);

    connect(localTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Each tree row stores its full path in kNameRole; the label is only for display.
        SetLocalFolder(Utf8(item->data(0, kNameRole).toString()));
    });
    connect(drives_, &QComboBox::activated, this, [this](int index) { SetLocalFolder(Utf8(drives_->itemText(index))); });
    connect(localList_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { LocalDoubleClick(item); });
    connect(localList_, &TFileListView::Dropped, this,
            [this](const QString& source, const QStringList&, QTreeWidgetItem* target) { OnLocalDrop(source, target); });
    // fillingRemote_ is set while either list is being filled, so items created during a refresh
    // are not taken as user renames.
    connect(localList_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || fillingRemote_) return;
        // kNameRole holds the name as listed, so it still has the old name after the user edits
        // the text.
        const std::string oldName = Utf8(item->data(0, kNameRole).toString());
        const std::string newName = Utf8(item->text(0));
        if (oldName != newName && !LocalRename(oldName, newName)) {
            // The old text is restored with signals blocked, so the restore does not fire this
            // handler again.
            const QSignalBlocker block(localList_);
            item->setText(0, Q(oldName));
        }
    });
    localList_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu of the local list is built from its own actions, separate from the remote
    // file menu.
    auto addLocal = [this](const char* text, auto slot) {
        auto* action = new QAction(QString::fromUtf8(text), localList_);
        connect(action, &QAction::triggered, this, slot);
        localList_->addAction(action);
    };
    addLocal("最新の情報に更新(&R)", [this] { ListLocal(); });
    addLocal("削除(&D)", [this] { LocalDeleteSelected(); });
    addLocal("名前の変更(&N)", [this] {
        if (QTreeWidgetItem* item = localList_->currentItem()) localList_->editItem(item, 0);
    });
    addLocal("ﾃﾞｨﾚｸﾄﾘ作成(&M)...", [this] { LocalMakeDir(); });
    return split;
}

QWidget* TFormMain::BuildRemotePane() {
    auto* split = new QSplitter(Qt::Horizontal);
    auto* box = new QWidget(split);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    ftpDir_ = new QListWidget(box);
    ftpDir_->setObjectName("FtpDir");
    editUrl_ = new QLineEdit(box);
    editUrl_->setObjectName("EditUrl");
    layout->addWidget(ftpDir_, 1);
    layout->addWidget(editUrl_);
    split->addWidget(box);
    remoteList_ = new TFileListView(kRemoteDragMime, split);
    remoteList_->setObjectName("RemoteList");
    remoteList_->setHeaderLabels({QString::fromUtf8("名前"), QString::fromUtf8("サイズ"),
                                  QString::fromUtf8("更新日時"), QString::fromUtf8("属性")});
    remoteList_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    split->addWidget(remoteList_);
    split->setStretchFactor(1, 2);

    connect(remoteList_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { RemoteDoubleClick(item); });
    connect(remoteList_, &TFileListView::Dropped, this,
            [this](const QString& source, const QStringList& paths, QTreeWidgetItem* target) {
                OnRemoteDrop(source, paths, target);
            });
    connect(remoteList_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Renames only come from the name column, and never while the list is being rebuilt.
        if (column == 0 && !fillingRemote_) RenameRemoteItem(item, column);
    });
    connect(remoteList_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    connect(editUrl_, &QLineEdit::returnPressed, this, [this] {
        if (!ftp_.Connected()) return;
        // The typed path is converted to Shift_JIS, the encoding in which remote names are kept.
        ChangeRemoteDir(common::Utf8ToSjis(Utf8(editUrl_->text())));
    });
    connect(ftpDir_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Each directory-list row stores its raw remote path in kNameRole, set by FillFtpDir.
        if (ftp_.Connected()) ChangeRemoteDir(item->data(kNameRole).toByteArray().toStdString());
    });
    return split;
}

void TFormMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    auto add = [this](QMenu* menu, const char* text, auto slot) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Refresh while disconnected starts a connection attempt, one second later, instead of
    // listing.
    actRefresh_ = add(file, "最新の情報に更新(&R)", [this] {
        if (!ftp_.Connected()) {
            connectTimer_->start();
            return;
        }
        ListLocal();
        ListRemote();
    });
    actDelete_ = add(file, "削除(&D)", [this] { RemoteDeleteSelected(); });
    actRename_ = add(file, "名前の変更(&N)", [this] {
        if (QTreeWidgetItem* item = remoteList_->currentItem()) remoteList_->editItem(item, 0);
    });
    actPerm_ = add(file, "ﾊﾟｰﾐｯｼｮﾝの設定(&P)...", [this] { AskPermissions(); });
    actMkdir_ = add(file, "ﾃﾞｨﾚｸﾄﾘ作成(&M)...", [this] { RemoteMakeDir(); });
    file->addSeparator();
    add(file, "終了(&X)", [this] { close(); });
    // The same remote actions appear in both the file menu and the remote list's context menu, so
    // their enabled state is shared.
    for (QAction* a : {actRefresh_, actDelete_, actRename_, actPerm_, actMkdir_}) remoteList_->addAction(a);
    remoteList_->setContextMenuPolicy(Qt::ActionsContextMenu);

    QMenu* mode = menuBar()->addMenu(QString::fromUtf8("転送(&T)"));
    actAscii_ = add(mode, "ｱｽｷｰ･ﾓｰﾄﾞ(&A)", [this] { SetBinaryMode(false); });
    actBinary_ = add(mode, "ﾊﾞｲﾅﾘ･ﾓｰﾄﾞ(&B)", [this] { SetBinaryMode(true); });
    mode->addSeparator();
    actAutoPerm_ = add(mode, "ﾊﾟｰﾐｯｼｮﾝ自動設定(&P)", [this] { autoPerm_ = actAutoPerm_->isChecked(); });
    for (QAction* a : {actAscii_, actBinary_, actAutoPerm_}) a->setCheckable(true);
    // Transfers start in binary mode, with both check marks set to match.
    SetBinaryMode(true);

    QMenu* help = menuBar()->addMenu(QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    add(help, "目次(&C)...", [] { platform::Services().help->ShowContents(); });
    add(help, "ｷｰﾜｰﾄﾞ検索(&K)...", [] { platform::Services().help->ShowKeywordSearch(); });
    help->addSeparator();
    add(help, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", [this] {
        TFormVersion version(this);
        version.exec();
    });
}

void TFormMain::BuildStatusBar() {
    // The first two panels have fixed widths of 200 and 120; the third, width 0, takes the
    // remaining space. FillRemoteList shows the remote path there.
    const int widths[3] = {200, 120, 0};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        if (widths[i] > 0) panels_[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(panels_[i], widths[i] > 0 ? 0 : 1);
    }
}

void TFormMain::SetBinaryMode(bool binary) {
    // binary_ is passed to each upload and download; the menu checks only mirror it.
    binary_ = binary;
    actAscii_->setChecked(!binary);
    actBinary_->setChecked(binary);
}

void TFormMain::LoadSettings() {
    // All values are read from one snapshot of the settings.
    const common::TIniDocument doc = context_.Snapshot();
    profile_ = ReadHostProfile(doc, context_.profile, TProfileReader::Manual);
    common_ = ReadCommonSettings(doc, TProfileReader::Manual);
    context_.sounds = common_.Sounds;
    engine_->OverMode = static_cast<uint8_t>(profile_.Over);
    engine_->MeasureOffset = profile_.CheckDate;
    engine_->TimeOffset = ReadRunProfile(doc, context_.profile).Time;
    engine_->SetToleranceMinutes(common_.Latitude);
    engine_->LoadAsciiExts(common_.Ascii);
    // With IgnorePerm set, the permission list is empty, so automatic permissions find nothing
    // during uploads.
    permList_ = profile_.IgnorePerm ? TPermList() : TPermList::FromValues(profile_.PermValues);
    context_.record.SelectHost(profile_.Host);
    ListLayout() = ReadListLayout(context_.Settings(), context_.profile);
    // A saved local folder that no longer exists falls back to the home folder.
    SetLocalFolder(common::DirectoryExists(profile_.Local) ? profile_.Local : QDir::homePath().toStdString());
}

void TFormMain::RestorePosition() { RestoreWindowFrame(*this, context_, "TFormMain"); }

void TFormMain::SavePosition() { SaveWindowFrame(*this, context_, "TFormMain"); }

void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The property makes the connection start only on the first show, not each time the window is
    // shown again.
    if (!property("shownOnce").toBool()) {
        setProperty("shownOnce", true);
        connectTimer_->start();
    }
}

void TFormMain::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        // Never free the client under a running call: stop it, close after.
        closeWhenIdle_ = true;
        ftp_.RequestAbort();
        event->ignore();
        return;
    }
    connectTimer_->stop();
    SavePosition();
    if (ftp_.Connected()) ftp_.Disconnect();
    // LoadSettings set MeasureOffset from CheckDate. The offset is only written back when that
    // flag has since been cleared in the engine, and only for the overwrite-newer mode.
    if (profile_.Over == kOverwriteNewer && profile_.CheckDate && !engine_->MeasureOffset) {
        common::TIniFile settings = context_.Settings();
        WriteMeasuredOffset(settings, context_.profile, engine_->TimeOffset);
    }
    context_.record.Save();
    // RasDis 0 leaves the dial-up line up, 1 hangs up without asking, and any other value asks,
    // with No as the default.
    if (!common_.RasCon.empty() && common_.RasDis != 0) {
        TDialupSession session(*platform::Services().dialup);
        if (session.SetEntry(common_.RasCon) && session.Connected()) {
            const bool hangUp = common_.RasDis == 1 ||
                                Questions().Ask("ダイアルアップ接続を切断しますか？", kProgramName,
                                                platform::TButtons::YesNo, platform::TIcon::Question,
                                                platform::TAnswer::No) == platform::TAnswer::Yes;
            if (hangUp) session.HangUp();
        }
    }
    QMainWindow::closeEvent(event);
    // Closed is emitted only after a real close; a close deferred by TBusy returns earlier without
    // it.
    emit Closed();
}

void TFormMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Coming back to the program shows what changed on disk meanwhile; not
    // while a transfer fills the folder.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && busy_ == 0) ListLocal();
}

void TFormMain::OnTrace(const std::string& line) { AppendTrace(log_, line); }

void TFormMain::Fail(const std::string& text) {
    context_.Play(TSoundEvent::Error);
    Questions().Show(text, kProgramName, platform::TIcon::Error);
}

bool TFormMain::ConnectToServer() {
    // A timer or refresh that fires during another remote call is dropped rather than nested.
    if (busy_ > 0) return false;
    TBusy busy(*this);
    if (!common_.RasCon.empty()) {
        TDialupSession session(*platform::Services().dialup);
        const bool known = session.SetEntry(common_.RasCon);
        // A dial-up entry that is unknown, or not connected and failing to dial, stops the attempt
        // before any FTP connection.
        if (!known || !(session.Connected() || session.Dial())) {
            Fail("ダイアルアップ接続に失敗しました");
            return false;
        }
    }
    ftp_.NameEncoding = NameEncodingOf(profile_.NameCode);
    ftp_.Encryption = EncryptionOf(profile_.Encryption);
    ftp_.TrustedCertificate = profile_.TrustCert;
    const bool connected = ftp_.Connect(profile_.Host, profile_.User, common_.ProxyPort, common_.Proxy,
                                        profile_.Pasv, profile_.Port, profile_.Dir, profile_.Pass);
    // Connect may change the accepted certificate, for example when the user accepts a new one.
    // The change is saved to the host's settings even if the connection then fails.
    if (ftp_.TrustedCertificate != profile_.TrustCert) {
        common::TIniFile settings = context_.Settings();
        WriteTrustedCertificate(settings, context_.profile, profile_.Host, ftp_.TrustedCertificate);
        profile_.TrustCert = ftp_.TrustedCertificate;
    }
    if (!connected) {
        // Why (a refused certificate, a server without TLS) is worth more
        // than the bare fact.
        const std::string why = common::SjisToUtf8(ftp_.LastReply());
        ftp_.Abort();
        Fail(why.empty() ? "接続に失敗しました" : "接続に失敗しました\r\n" + why);
        return false;
    }
    return ListRemote();
}

bool TFormMain::ListRemote() {
    TBusy busy(*this);
    std::string dir;
    TVtFileList list;
    // dir is filled by List with the server's current directory, which becomes remoteDir_.
    if (!ftp_.List(dir, list)) {
        ftp_.Abort();
        Fail("ﾌｧｲﾙﾘｽﾄの取得に失敗しました\r\n" + common::SjisToUtf8(ftp_.LastError()));
        return false;
    }
    // remoteFiles_ keeps the raw listing for FillFtpDir and RemoteRename.
    remoteDir_ = dir;
    remoteFiles_ = list;
    FillRemoteList(list);
    FillFtpDir();
    return true;
}

void TFormMain::FillRemoteList(const TVtFileList& list) {
    fillingRemote_ = true;
    // Sorting is paused during the fill so items do not move as they are added; it is re-enabled
    // at the end, which sorts once.
    remoteList_->setSortingEnabled(false);
    remoteList_->clear();
    for (const TVtFile& f : list) {
        auto* item = new TSortItem(remoteList_);
        const QString name = Q(common::SjisToUtf8(f.Name));
        // The kind feeds every sort key, so folders, then links, come before files in the name,
        // size and date orders.
        const int kind = f.IsDir ? kFolder : f.IsLink ? kLink : KindOfName(Utf8(name));
        item->setText(0, name);
        item->setIcon(0, KindIcon(remoteList_, f.IsDir, f.IsLink));
        item->setText(1, f.IsDir ? QString() : SizeText(f.Size));
        item->setText(2, Q(FormatDateTime(f.Time)));
        item->setText(3, Q(f.PermText()));
        item->setData(0, kSortKeyRole, NameSortKey(kind, name));
        item->setData(1, kSortKeyRole, SizeSortKey(kind, f.Size));
        item->setData(2, kSortKeyRole, TimeSortKey(f.IsDir, f.Time));
        item->setData(3, kSortKeyRole, Q(f.PermText()));
        // The exact bytes of the listed name are kept, since decoding to UTF-8 and back may not
        // round-trip.
        item->setData(0, kNameRole, QByteArray::fromStdString(f.Name));
        item->setData(0, kIsDirRole, f.IsDir);
        item->setData(0, kIsLinkRole, f.IsLink);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    remoteList_->setSortingEnabled(true);
    fillingRemote_ = false;
    const QString shown = Q(common::SjisToUtf8(remoteDir_));
    editUrl_->setText(shown);
    panels_[2]->setText(shown);
}

void TFormMain::FillFtpDir() {
    ftpDir_->clear();
    auto add = [this](const std::string& path, const QString& label) {
        auto* item = new QListWidgetItem(label, ftpDir_);
        item->setData(kNameRole, QByteArray::fromStdString(path));
    };
    add("/", "/");
    std::string path;
    size_t depth = 0;
    // The path is split at each slash, with ancestors indented two spaces per level. For "/a/b"
    // this adds "/a" at depth 1 and "/a/b" at depth 2. Empty segments, from a trailing or doubled
    // slash, are skipped.
    for (size_t start = 1; start <= remoteDir_.size();) {
        size_t end = remoteDir_.find('/', start);
        if (end == std::string::npos) end = remoteDir_.size();
        if (end > start) {
            path += "/" + remoteDir_.substr(start, end - start);
            ++depth;
            add(path, QString(static_cast<int>(depth) * 2, ' ') + Q(common::SjisToUtf8(remoteDir_.substr(start, end - start))));
        }
        start = end + 1;
    }
    std::vector<std::string> dirs;
    for (const TVtFile& f : remoteFiles_) {
        if (f.IsDir) dirs.push_back(f.Name);
    }
    // Subdirectories sort by raw bytes and are indented one level deeper than the current
    // directory.
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) {
        add(JoinRemote(remoteDir_, d), QString(static_cast<int>(depth + 1) * 2, ' ') + Q(common::SjisToUtf8(d)));
    }
}

void TFormMain::SetLocalFolder(const std::string& folder) {
    // A path that is not an existing folder is ignored, and the view stays where it was.
    if (!common::DirectoryExists(folder)) return;
    // weakly_canonical resolves ".." from the tree's parent row. The trailing slash lets the rest
    // of the form build child paths as localFolder_ + name.
    localFolder_ = common::IncludeTrailingSlash(fs::weakly_canonical(folder).string());
    FillLocalTree();
    ListLocal();
}

void TFormMain::FillLocalTree() {
    localTree_->clear();
    auto add = [this](const std::string& path, const QString& label) {
        auto* item = new QTreeWidgetItem(localTree_, {label});
        item->setData(0, kNameRole, Q(path));
    };
    const fs::path here(common::ExcludeTrailingSlash(localFolder_));
    // There is no ".." row at the root, where the path is its own root.
    if (here.has_parent_path() && here != here.root_path()) add(here.parent_path().string(), "..");
    // At the root the file name is empty, so the full folder path is shown as the label.
    add(localFolder_, Q(here.filename().string().empty() ? localFolder_ : here.filename().string()));
    std::error_code ec;
    std::vector<std::string> subs;
    for (const auto& entry : fs::directory_iterator(localFolder_, ec)) {
        if (entry.is_directory(ec)) subs.push_back(entry.path().filename().string());
    }
    std::sort(subs.begin(), subs.end());
    // Subfolder rows store localFolder_ + name, which works because localFolder_ ends in a slash.
    for (const std::string& s : subs) add(localFolder_ + s, "  " + Q(s));
}

void TFormMain::ListLocal() {
    if (localFolder_.empty()) return;
    // The same flag as the remote fill stops itemChanged from taking each new item's text as a
    // rename.
    fillingRemote_ = true;
    localList_->setSortingEnabled(false);
    localList_->clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(localFolder_, ec)) {
        const std::string name = entry.path().filename().string();
        const bool isDir = entry.is_directory(ec);
        TDateTime time = 0;
        // If the time cannot be read, it stays 0.
        FileLocalTime(entry.path().string(), time);
        // Folders get size 0 for sorting but show an empty size cell.
        const int64_t size = isDir ? 0 : common::FileSize(entry.path().string());
        const int kind = isDir ? kFolder : KindOfName(name);
        auto* item = new TSortItem(localList_);
        item->setText(0, Q(name));
        item->setIcon(0, KindIcon(localList_, isDir, entry.is_symlink(ec)));
        item->setText(1, isDir ? QString() : SizeText(size));
        item->setText(2, Q(FormatDateTime(time)));
        item->setData(0, kSortKeyRole, NameSortKey(kind, Q(name)));
        item->setData(1, kSortKeyRole, SizeSortKey(kind, size));
        item->setData(2, kSortKeyRole, TimeSortKey(isDir, time));
        item->setData(0, kNameRole, Q(name));
        item->setData(0, kIsDirRole, isDir);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    localList_->setSortingEnabled(true);
    fillingRemote_ = false;
}

void TFormMain::UpdateCommands() {
    // Remote commands need both a connection and no running operation. Refresh needs only the
    // latter, since it can also start a connection.
    const bool ready = ftp_.Connected() && busy_ == 0;
    const bool selected = !remoteList_->selectedItems().isEmpty();
    // Refresh stays enabled when disconnected so it can reconnect.
    actRefresh_->setEnabled(busy_ == 0);
    actDelete_->setEnabled(ready && selected);
    actRename_->setEnabled(ready && selected);
    actPerm_->setEnabled(ready && selected);
    actMkdir_->setEnabled(ready);
}

// Only top-level items, in their current display order.
std::vector<QTreeWidgetItem*> TFormMain::Selected(QTreeWidget* list) const {
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected()) items.push_back(list->topLevelItem(i));
    }
    return items;
}

std::string TFormMain::RemoteName(const QTreeWidgetItem* item) const {
    return item->data(0, kNameRole).toByteArray().toStdString();
}

void TFormMain::SelectRemote(const std::vector<std::string>& names) {
    remoteList_->clearSelection();
    for (int i = 0; i < remoteList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = remoteList_->topLevelItem(i);
        // Matching is by display text, not by the raw name in kNameRole.
        if (std::find(names.begin(), names.end(), Utf8(item->text(0))) != names.end()) item->setSelected(true);
    }
}

void TFormMain::SelectLocal(const std::vector<std::string>& names) {
    localList_->clearSelection();
    for (int i = 0; i < localList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = localList_->topLevelItem(i);
        if (std::find(names.begin(), names.end(), Utf8(item->text(0))) != names.end()) item->setSelected(true);
    }
}

bool TFormMain::ChangeRemoteDir(const std::string& path) {
    bool changed = false;
    {
        // The guard ends before any failure message, so the window is enabled again while the
        // message shows. ListRemote opens its own guard.
        TBusy busy(*this);
        changed = ftp_.ChangeDir(path);
    }
    if (!changed) {
        Fail("ﾃﾞｨﾚｸﾄﾘの移動に失敗しました");
        return false;
    }
    return ListRemote();
}

void TFormMain::RemoteDoubleClick(QTreeWidgetItem* item) {
    if (!ftp_.Connected() || busy_ > 0) return;
    // Links are tried as directories too; if the change fails, the usual failure message appears.
    if (item->data(0, kIsDirRole).toBool() || item->data(0, kIsLinkRole).toBool()) {
        ChangeRemoteDir(JoinRemote(remoteDir_, RemoteName(item)));
    }
}

void TFormMain::LocalDoubleClick(QTreeWidgetItem* item) {
    // localFolder_ ends with a slash, so this joins directly.
    const std::string path = localFolder_ + Utf8(item->text(0));
    if (item->data(0, kIsDirRole).toBool()) {
        SetLocalFolder(path);
    } else {
        platform::Services().shell->OpenDocument(path);
    }
}

void TFormMain::RemoteDeleteSelected() {
    const std::vector<QTreeWidgetItem*> items = Selected(remoteList_);
    if (items.empty() || !ftp_.Connected()) return;
    context_.Play(TSoundEvent::Question);
    if (Questions().Ask("選択されたﾌｧｲﾙを削除します", kProgramName, platform::TButtons::OkCancel,
                        platform::TIcon::Question, platform::TAnswer::Cancel) != platform::TAnswer::Ok) {
        return;
    }
    struct TEntry {
        std::string name;
        bool isDir;
    };
    std::vector<TEntry> entries;
    // Names and folder flags are copied out first, so the loop does not read list items while
    // remote calls pump events.
    for (const QTreeWidgetItem* item : items) entries.push_back({RemoteName(item), item->data(0, kIsDirRole).toBool()});
    {
        TBusy busy(*this);
        for (const TEntry& e : entries) {
            const std::string path = JoinRemote(remoteDir_, e.name);
            if (!e.isDir) {
                // A file failure stops the whole loop; later entries are not tried.
                if (!ftp_.DeleteFile(remoteDir_, e.name)) {
                    Fail("ﾌｧｲﾙ削除に失敗しました");
                    break;
                }
                context_.record.Forget(path);
            } else if (ftp_.RemoveTree(remoteDir_, e.name)) {
                // A folder's record key carries a trailing "/", matching the form used for folders
                // elsewhere.
                context_.record.Forget(path + "/");
            } else {
                Fail("ﾃﾞｨﾚｸﾄﾘ削除に失敗しました");
                // A failed folder removal returns to remoteDir_ and goes on with the next entry,
                // unlike a failed file.
                ftp_.ChangeDir(remoteDir_);
            }
        }
    }
    ListRemote();
}

void TFormMain::RenameRemoteItem(QTreeWidgetItem* item, int) {
    // The raw name is decoded so it can be compared with the edited display text.
    const std::string oldName = common::SjisToUtf8(RemoteName(item));
    const std::string newName = Utf8(item->text(0));
    if (oldName == newName) return;
    if (!RemoteRename(oldName, newName)) {
        const QSignalBlocker block(remoteList_);
        item->setText(0, Q(oldName));
    }
}

bool TFormMain::RemoteRename(const std::string& oldName, const std::string& newName) {
    const std::string from = common::Utf8ToSjis(oldName);
    // Utf8ToSjisExact gives no value when the new name has a character Shift_JIS cannot hold;
    // that, or an empty name, fails without any server call.
    const std::optional<std::string> to = common::Utf8ToSjisExact(newName);
    const int index = remoteFiles_.IndexOf(from, true) >= 0 ? remoteFiles_.IndexOf(from, true) : -1;
    bool renamed = false;
    if (to && !to->empty()) {
        TBusy busy(*this);
        renamed = ftp_.Rename(remoteDir_, from, *to);
    }
    if (!renamed) {
        Fail("名前の変更に失敗しました");
        return false;
    }
    const std::string oldPath = JoinRemote(remoteDir_, from);
    context_.record.Forget(index >= 0 ? oldPath + "/" : oldPath);
    ListRemote();
    return true;
}

void TFormMain::AskPermissions() {
    const std::vector<QTreeWidgetItem*> items = Selected(remoteList_);
    if (items.empty()) return;
    TFormPer dialog(this);
    const QString perm = items.front()->text(3);
    // A three-character permission such as "755" presets the groups to 7, 5 and 5; any other text
    // presets all three to 0.
    for (int group = 0; group < 3; ++group) dialog.SetValue(group, perm.size() == 3 ? perm[group].digitValue() : 0);
    if (dialog.exec() != QDialog::Accepted) return;
    RemoteChmodSelected(dialog.Text());
}

bool TFormMain::RemoteChmodSelected(const std::string& perm) {
    // Text that is not valid permission text returns false without a message or a server call.
    if (!IsPermissionText(perm)) return false;
    bool ok = true;
    {
        TBusy busy(*this);
        for (const QTreeWidgetItem* item : Selected(remoteList_)) {
            // The first failure stops the loop; earlier items keep their new permissions, and the
            // list is refreshed to show them.
            if (!ftp_.Chmod(remoteDir_, RemoteName(item), perm)) {
                Fail("ﾊﾟｰﾐｯｼｮﾝの設定に失敗しました");
                ok = false;
                break;
            }
        }
    }
    ListRemote();
    return ok;
}

void TFormMain::RemoteMakeDir() {
    if (!ftp_.Connected()) return;
    const std::optional<std::string> name = Questions().InputBox("ﾃﾞｨﾚｸﾄﾘ作成", "名前を入力してください", "");
    if (!name || name->empty()) return;
    // A name Shift_JIS cannot hold leaves made false, which gives the failure message.
    const std::optional<std::string> stored = common::Utf8ToSjisExact(*name);
    bool made = false;
    if (stored) {
        TBusy busy(*this);
        made = ftp_.MakeDir(remoteDir_, *stored);
    }
    if (!made) Fail("ﾃﾞｨﾚｸﾄﾘ作成に失敗しました");
    ListRemote();
}

void TFormMain::RenewConnection() {
    TBusy busy(*this);
    // The client is dropped and rebuilt, and on success it goes back to remoteDir_, so later
    // commands start from the listed directory.
    if (ftp_.Connected()) ftp_.Disconnect();
    if (ftp_.Reconnect()) ftp_.ChangeDir(remoteDir_);
}

void TFormMain::UploadSelected(const std::string& target) {
    if (!ftp_.Connected()) return;
    // An empty target means the current remote directory; a drop onto a remote folder row passes
    // that folder's path.
    const std::string into = target.empty() ? remoteDir_ : target;
    struct TPermNote {
        std::string dir, name, perm;
    };
    std::vector<TPermNote> notes;
    size_t processed = 0;
    bool failed = false;
    {
        TBusy busy(*this);
        for (const QTreeWidgetItem* item : Selected(localList_)) {
            const std::string first = localFolder_ + Utf8(item->text(0));
            std::vector<std::string> paths;
            // A selected folder expands to itself with a trailing "/" and then everything below
            // it, parents first, so remote folders exist before their files.
            if (item->data(0, kIsDirRole).toBool()) {
                paths.push_back(first + "/");
                CollectBelow(first, paths);
            } else {
                paths.push_back(first);
            }
            for (const std::string& path : paths) {
                const std::string folder = common::ExtractFilePath(path);
                // The remote folder is the local path relative to localFolder_. With localFolder_
                // "/home/u/" and path "/home/u/site/img/a.gif", rel is "site/img/", which is
                // joined under into.
                const std::optional<std::string> rel = common::Utf8ToSjisExact(folder.substr(localFolder_.size()));
                if (!rel) {
                    Fail(common::Format("ﾌｧｲﾙ名\r\n%s\r\nはShift_JISで表せない文字を含むため転送できません", {path}));
                    // This break leaves only the current item's paths; the next selected item is
                    // still tried, since failed stays false.
                    break;
                }
                std::string dir = rel->empty() ? into : JoinRemote(into, *rel);
                while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
                if (autoPerm_) {
                    if (std::optional<int> perm = permList_.Lookup(path)) {
                        const bool isFolder = path.back() == '/';
                        const std::string name = isFolder ? common::ExtractFileName(common::ExcludeTrailingSlash(path))
                                                          : common::ExtractFileName(path);
                        // For a folder entry the note names the folder itself, set from its
                        // parent; for a file, the file inside dir.
                        const std::string parent = isFolder ? common::ExtractFilePath(dir) : dir;
                        notes.push_back({parent, common::Utf8ToSjis(name), PermissionText(*perm)});
                    }
                }
                // Folder entries only ensure the remote folder exists and count as processed;
                // nothing is sent for them.
                if (path.back() == '/') {
                    if (!ftp_.ForceDirs(dir)) {
                        Fail("ディレクトリの作成に失敗しました");
                        break;
                    }
                    ++processed;
                    continue;
                }
                bool uploaded = false;
                if (!engine_->UploadFile(path, dir, uploaded, binary_)) {
                    Fail("ｱｯﾌﾟﾛｰﾄﾞに失敗しました");
                    // After a failed upload the connection is renewed and the whole transfer ends;
                    // no permissions are applied.
                    RenewConnection();
                    failed = true;
                    break;
                }
                ++processed;
            }
            if (failed) break;
        }
        if (!failed) {
            // Notes are applied in reverse, so the contents of a folder get their permissions
            // before the folder that holds them.
            for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
                if (!ftp_.Chmod(it->dir, it->name, it->perm)) {
                    Fail("ﾊﾟｰﾐｯｼｮﾝに設定に失敗しました");
                    break;
                }
            }
        }
    }
    context_.Play(TSoundEvent::UploadDone);
    // A failure also relists, since part of the transfer may have reached the server.
    if (processed > 0 || failed) {
        if (ftp_.Connected()) {
            TBusy busy(*this);
            // Uploads and folder creation may leave the server in another directory; it goes back
            // to remoteDir_ before the listing.
            ftp_.ChangeDir(remoteDir_);
        }
        ListRemote();
    } else {
        panels_[0]->setText("not transferred.");
    }
}

void TFormMain::UploadDropped(const std::vector<std::string>& paths) {
    if (!ftp_.Connected()) return;
    size_t uploaded = 0;
    {
        TBusy busy(*this);
        struct TJob {
            std::string file, dir;
        };
        std::vector<TJob> jobs;
        for (const std::string& dropped : paths) {
            const std::string path = common::ExcludeTrailingSlash(dropped);
            if (!common::DirectoryExists(path)) {
                // A dropped file goes straight into the current remote directory.
                jobs.push_back({path, remoteDir_});
                continue;
            }
            // Only files travel: an empty folder makes no remote folder.
            const std::string base = common::ExtractFilePath(path);
            std::vector<std::string> below;
            CollectBelow(path, below);
            for (const std::string& file : below) {
                if (file.back() == '/') continue;
                // Dropping "/tmp/site" with a file "/tmp/site/a/b.htm" gives relFolder "site/a",
                // so the file goes into remoteDir_ joined with that.
                const std::string relFolder = common::ExcludeTrailingSlash(common::ExtractFilePath(file).substr(base.size()));
                jobs.push_back({file, JoinRemote(remoteDir_, common::Utf8ToSjis(relFolder))});
            }
        }
        for (const TJob& job : jobs) {
            bool sent = false;
            // The folder is forced before each file; either step failing renews the connection and
            // stops the rest.
            if (!ftp_.ForceDirs(job.dir) || !engine_->UploadFile(job.file, job.dir, sent, binary_)) {
                Fail("ｱｯﾌﾟﾛｰﾄﾞに失敗しました");
                RenewConnection();
                break;
            }
            ++uploaded;
        }
        // After the loop the server goes back to the listed directory, whether or not all jobs
        // succeeded.
        if (ftp_.Connected()) ftp_.ChangeDir(remoteDir_);
    }
    context_.Play(TSoundEvent::UploadDone);
    if (uploaded > 0) {
        ListRemote();
    } else {
        panels_[0]->setText("not transferred.");
    }
}

// A listing does not tell where a link points: one that can be entered
// leads to a directory. The current directory is entered again afterwards.
bool TFormMain::IsDirLink(const std::string& dir, const std::string& name) {
    // Entering and leaving again tests a link without listing it; on success the server is back in
    // dir.
    if (!IsSafeListedName(name) || !ftp_.ChangeDir(JoinRemote(dir, name))) return false;
    return ftp_.ChangeDir(dir);
}

bool TFormMain::DownloadDir(const std::string& name, const std::string& localTarget, int depth) {
    // A listed name is never a path: "../x" or "a/b" would write outside
    // the target folder.
    if (!IsSafeListedName(name)) return false;
    // Each remote folder gets a local folder of the same name, decoded to UTF-8 and created along
    // with any missing parents.
    const std::string folder = common::IncludeTrailingSlash(localTarget + common::SjisToUtf8(name));
    if (!common::ForceDirectories(folder)) return false;
    std::string here;
    TVtFileList list;
    // here is reset by List to the directory just entered, and is used for the downloads and the
    // step back up.
    if (!ftp_.CurrentDir(here) || !ftp_.ChangeDir(JoinRemote(here, name)) || !ftp_.List(here, list)) return false;
    for (const TVtFile& f : list) {
        if (f.IsDir) {
            // Real subdirectories recurse at the same depth; only followed links add to it.
            if (!DownloadDir(f.Name, folder, depth)) return false;
            continue;
        }
        // Links to directories are followed a few levels deep only, so that
        // a link back to an ancestor cannot make the download endless.
        if (f.IsLink && IsDirLink(here, f.Name)) {
            // A directory link past kLinkDepth is skipped quietly and does not count as a failure.
            if (depth < kLinkDepth && !DownloadDir(f.Name, folder, depth + 1)) return false;
            continue;
        }
        bool downloaded = false;
        if (!engine_->DownloadFile(here, f.Name, downloaded, binary_, folder + common::SjisToUtf8(f.Name))) return false;
    }
    // The step back goes to the parent of here: "/a/b/" becomes "/a/b" and then "/a/".
    return ftp_.ChangeDir(common::ExtractFilePath(here.back() == '/' ? here.substr(0, here.size() - 1) : here));
}

void TFormMain::DownloadSelected(const std::string& target) {
    if (!ftp_.Connected()) return;
    // An empty target means the current local folder; the trailing slash lets names be joined
    // directly.
    const std::string into = common::IncludeTrailingSlash(target.empty() ? localFolder_ : target);
    if (!common::DirectoryExists(into)) return;
    {
        TBusy busy(*this);
        for (const QTreeWidgetItem* item : Selected(remoteList_)) {
            std::string name = RemoteName(item);
            bool ok = false;
            // Links are downloaded as folders only when they can be entered; otherwise they are
            // fetched as files.
            if (item->data(0, kIsDirRole).toBool() ||
                (item->data(0, kIsLinkRole).toBool() && IsDirLink(remoteDir_, name))) {
                ok = DownloadDir(name, into);
            } else {
                // A name containing "->" is cut there and trailing spaces are dropped, so "lnk ->
                // target" becomes "lnk".
                if (const size_t arrow = name.find("->"); arrow != std::string::npos) {
                    name = name.substr(0, arrow);
                    while (!name.empty() && name.back() == ' ') name.pop_back();
                }
                bool downloaded = false;
                ok = engine_->DownloadFile(remoteDir_, name, downloaded, binary_, into + common::SjisToUtf8(name));
            }
            if (!ok) {
                Fail("ﾀﾞｳﾝﾛｰﾄﾞに失敗しました\r\n" + common::SjisToUtf8(ftp_.LastError()));
                // The first failure renews the connection and ends the loop; items already
                // downloaded stay.
                RenewConnection();
                break;
            }
        }
        if (ftp_.Connected()) ftp_.ChangeDir(remoteDir_);
    }
    context_.Play(TSoundEvent::DownloadDone);
    // The local list is refreshed, since downloads wrote into it.
    ListLocal();
}

void TFormMain::OnRemoteDrop(const QString& source, const QStringList& paths, QTreeWidgetItem* target) {
    if (!ftp_.Connected() || busy_ > 0) return;
    // A drag from this window's local list uploads that list's selection; anything else is taken
    // as dropped file paths.
    if (source == kLocalDragMime) {
        std::string into;
        // Dropping onto a remote folder or link row uploads into it; any other target means the
        // current directory.
        if (target && (target->data(0, kIsDirRole).toBool() || target->data(0, kIsLinkRole).toBool())) {
            into = JoinRemote(remoteDir_, RemoteName(target));
        }
        UploadSelected(into);
        return;
    }
    std::vector<std::string> files;
    for (const QString& p : paths) files.push_back(Utf8(p));
    UploadDropped(files);
}

void TFormMain::OnLocalDrop(const QString& source, QTreeWidgetItem* target) {
    // Only drags from the remote list are accepted here, and only when connected and idle.
    if (source != kRemoteDragMime || !ftp_.Connected() || busy_ > 0) return;
    std::string into;
    if (target && target->data(0, kIsDirRole).toBool()) into = localFolder_ + Utf8(target->text(0));
    DownloadSelected(into);
}

void TFormMain::LocalDeleteSelected() {
    const std::vector<QTreeWidgetItem*> items = Selected(localList_);
    if (items.empty()) return;
    if (Questions().Ask("選択されたﾌｧｲﾙを削除します", kProgramName, platform::TButtons::OkCancel,
                        platform::TIcon::Question, platform::TAnswer::Cancel) != platform::TAnswer::Ok) {
        return;
    }
    // Each item is moved to the trash, not removed, and a failed move is not reported.
    for (const QTreeWidgetItem* item : items) QFile::moveToTrash(Q(localFolder_ + Utf8(item->text(0))));
    ListLocal();
}

bool TFormMain::LocalRename(const std::string& oldName, const std::string& newName) {
    std::error_code ec;
    // An empty name, a slash, "." or ".." is refused, so a rename cannot move a file out of the
    // folder.
    const bool safe = !newName.empty() && newName.find('/') == std::string::npos && newName != "." && newName != "..";
    // An existing target is never overwritten; the rename is only tried when the new name is free.
    if (safe && !fs::exists(localFolder_ + newName, ec)) fs::rename(localFolder_ + oldName, localFolder_ + newName, ec);
    // Success is judged by the new name existing afterwards, with no error from the rename.
    const bool ok = safe && !ec && fs::exists(localFolder_ + newName, ec);
    ListLocal();
    return ok;
}

void TFormMain::LocalMakeDir() {
    const std::optional<std::string> name = Questions().InputBox("ﾃﾞｨﾚｸﾄﾘ作成", "名前を入力してください", "");
    if (!name || name->empty()) return;
    std::error_code ec;
    // The same name rules as a rename, so the folder is always made directly inside localFolder_.
    const bool safe = name->find('/') == std::string::npos && *name != "." && *name != "..";
    if (!safe || !fs::create_directory(localFolder_ + *name, ec)) Fail("ﾃﾞｨﾚｸﾄﾘ作成に失敗しました");
    // The tree is refilled too, since it lists subfolders of the current folder.
    FillLocalTree();
    ListLocal();
}

}  // namespace uploader::ui
