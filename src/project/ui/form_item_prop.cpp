/*
 * Implements the item property dialog in two modes: one item, with name, address, comment, source
 * path, size, date and FTP settings, or several items, with only the size and the tri-state
 * exclusion and permission boxes. Each constructor builds the widgets its mode needs and then
 * loads them; rows a kind does not show stay unset, and later steps test for them before use.
 * Sizes are summed by a TSizeThread that has SizeStep run on the main thread one item at a time
 * until the work lists are empty. OK runs Apply, which writes the fields back in a fixed order,
 * stops at the first refused value and records whether the address changed; ShowItemProperties
 * then uses that to offer updating the referring pages.
 */
#include "project/ui/form_item_prop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/inifile.h"
#include "platform/folders.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project/size_texts.h"
#include "project/ui/file_list_texts.h"
#include "shell/settings.h"
#include "site/page_heads.h"

namespace project::ui {

using platform::TAnswer;
using platform::TButtons;
using platform::TIcon;

namespace {

// Dialog texts are UTF-8; item names, addresses and comments are CP932 and pass through FromSjis
// and SjisOf, while source paths go in and out as UTF-8 unchanged.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromSjis(const std::string& sjis) { return QString::fromStdString(common::SjisToUtf8(sjis)); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// Null gives false, so these tests take any pointer.
bool IsKind(const TItem* item, TItemKind kind) { return item && item->Kind() == kind; }
bool IsFileKind(const TItem* item) {
    return IsKind(item, TItemKind::Image) || IsKind(item, TItemKind::Sound) || IsKind(item, TItemKind::File);
}

// Strips every byte up to and including space, control bytes too, from both ends; CP932 lead and
// trail bytes are all above space, so multibyte characters are never cut.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

// Text of the dialog in CP932; a character CP932 cannot hold is refused.
std::string SjisOf(const QString& text) {
    // Utf8ToSjisExact gives nothing when any character lacks a CP932 form; the TUserError thrown
    // then is caught and shown by Apply.
    auto sjis = common::Utf8ToSjisExact(Utf8(text));
    if (!sjis) throw common::TUserError(common::Format(msg::kNotShiftJis, {Utf8(text)}));
    return *sjis;
}

// pageExt 2 chooses .htm and any other value .html; a pageExt of 0 is handled by WithPageExtension
// as no extension at all.
std::string PageExtension(int pageExt) { return pageExt == 2 ? ".htm" : ".html"; }

// "name" -> "name.html" and "name." -> "name.html" when the setting asks
// for an extension; another extension stays.
std::string WithPageExtension(const std::string& name, int pageExt) {
    if (pageExt == 0 || name.empty()) return name;
    // Examples with pageExt 1: "a/b" gets .html; in "a.b/c" the last dot is before the last slash,
    // so it also gets .html; "c." becomes "c.html"; "c.txt" stays as it is.
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    bool noExtension = dot == std::string::npos || (slash != std::string::npos && dot < slash);
    if (noExtension) return name + PageExtension(pageExt);
    if (dot + 1 == name.size()) return name.substr(0, dot) + PageExtension(pageExt);
    return name;
}

// Zero or negative days give an empty text; otherwise the day count less the fixed offset, times
// 86400000 ms per day, is rounded and read as milliseconds since the epoch in UTC.
QString DateText(TDateTime days) {
    if (days <= 0) return {};
    qint64 ms = static_cast<qint64>(std::llround((days - 25569.0) * 86400000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString("yyyy/MM/dd hh:mm:ss");
}

// True only when the folder can be opened and yields at least one entry; an error counts as empty.
bool FolderHasEntries(const std::string& path) {
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    return !error && it != std::filesystem::directory_iterator();
}

// Mode 0 gives no comment, mode 2 the file name without its last extension, any other mode the
// whole file name. Example: "/a/b.tar.gz" with mode 2 gives "b.tar".
std::string CommentFromPath(const std::string& path, int mode) {
    std::string name = common::ExtractFileName(path);
    if (mode == 2) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return mode == 0 ? std::string() : name;
}

// Captions in the order of the stored overwriteMode and deleteMode values, which LoadSingle clamps
// to these ranges; kNewerOnlyMode is the index of the third overwrite caption.
constexpr const char* kOverwriteModes[] = {"全て上書き", "上書きする前に確認", "新しいものだけ上書き",
                                           "通信記録で判断", "通信記録で判断２"};
constexpr const char* kDeleteModes[] = {"自動削除", "確認する", "何もしない"};
constexpr const char* kGroupNames[] = {"Owner", "Group", "Other"};
constexpr const char* kBitNames[] = {"Read", "Write", "Execute"};
constexpr int kNewerOnlyMode = 2;

// Bit of box i (0 owner read .. 8 other execute) in the 12-bit value.
int32_t BitOf(int box) { return 1 << ((2 - box / 3) * 4 + (2 - box % 3)); }

}  // namespace

// ---------------------------------------------------------------- the size thread

void TSizeThread::run() {
    // Each pass blocks until SizeStep has run in the dialog's thread, so one step at most is ever
    // in flight; the loop ends when SizeStep reports no more work or stop_ is set, and finished_
    // tells WaitForSize the loop is over.
    while (!stop_) {
        bool more = false;
        // Items are only touched in the main thread.
        QMetaObject::invokeMethod(&dialog_, [this, &more] { more = dialog_.SizeStep(); },
                                  Qt::BlockingQueuedConnection);
        if (!more) break;
    }
    finished_ = true;
}

// ---------------------------------------------------------------- building

TFormItemProp::TFormItemProp(TItemFactory& factory, TItem* item, bool isNew, QWidget* parent)
    : QDialog(parent), factory_(factory), item_(item), items_{item}, isNew_(isNew) {
    // urlTree_ decides which rows BuildSingle creates, so it is set before building.
    urlTree_ = item->InUrlTree();
    // The address is compared with what it was when the dialog opened.
    oldUrl_ = item->GetUrl();
    oldOwnUrl_ = item->GetOwnUrl();
    oldName_ = item->Name();
    BuildSingle();
    LoadSingle();
}

TFormItemProp::TFormItemProp(TItemFactory& factory, std::vector<TItem*> items, QWidget* parent)
    : QDialog(parent), factory_(factory), items_(std::move(items)), several_(true) {
    // Builds only the size and upload boxes; loading and applying work over items_.
    BuildSeveral();
    LoadSeveral();
}

// Stopping the thread first keeps it from having SizeStep run on a dialog that is being destroyed.
TFormItemProp::~TFormItemProp() { StopSizeCalculation(); }

// The nine bit boxes are stored group by group, index g*3+b, matching BitOf's box numbering; every
// tick refreshes its group's digit caption.
QWidget* TFormItemProp::BuildPermissionBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    permissionCheck = new QCheckBox(Q("ﾊﾟｰﾐｯｼｮﾝを設定する(&P)"), box);
    layout->addWidget(permissionCheck);
    auto* groups = new QHBoxLayout;
    for (int g = 0; g < 3; ++g) {
        auto* group = new QGroupBox(box);
        auto* column = new QVBoxLayout(group);
        permissionGroups[g] = new QLabel(group);
        column->addWidget(permissionGroups[g]);
        for (int b = 0; b < 3; ++b) {
            permissionBits[g * 3 + b] = new QCheckBox(Q(kBitNames[b]), group);
            column->addWidget(permissionBits[g * 3 + b]);
            connect(permissionBits[g * 3 + b], &QCheckBox::stateChanged, this, [this] { UpdatePermissionCaptions(); });
        }
        groups->addWidget(group);
    }
    layout->addLayout(groups);
    // clicked fires only on a user action, so the setChecked calls in LoadSingle do not reset the
    // bits; with several items the bits are left as they are for ApplySeveral to merge.
    connect(permissionCheck, &QCheckBox::clicked, this, [this](bool on) {
        if (several_) return UpdateVisibility();
        // Ticking starts from the usual modes; unticking clears them.
        int32_t value = on ? (item_->IsFolderKind() ? kFolderPermission : kFilePermission) : 0;
        for (int i = 0; i < 9; ++i) permissionBits[i]->setChecked(value & BitOf(i));
        UpdateVisibility();
    });
    return box;
}

// Server fields of a home; a change of overwrite mode decides whether the date-check box shows.
QWidget* TFormItemProp::BuildHomeFtp(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    hostEdit = new QLineEdit(page);
    userEdit = new QLineEdit(page);
    passwordEdit = new QLineEdit(page);
    passwordEdit->setEchoMode(QLineEdit::Password);
    remoteEdit = new QLineEdit(page);
    portEdit = new QLineEdit(page);
    overwriteCombo = new QComboBox(page);
    for (const char* mode : kOverwriteModes) overwriteCombo->addItem(Q(mode));
    checkDateCheck = new QCheckBox(Q("時間誤差再計測"), page);
    deleteCombo = new QComboBox(page);
    for (const char* mode : kDeleteModes) deleteCombo->addItem(Q(mode));
    form->addRow(Q("ﾎｽﾄのｱﾄﾞﾚｽ(&H)："), hostEdit);
    form->addRow(Q("ﾕｰｻﾞｰ名(&N)："), userEdit);
    form->addRow(Q("ﾊﾟｽﾜｰﾄﾞ(&P)："), passwordEdit);
    form->addRow(Q("最初のﾊﾟｽ(&I)："), remoteEdit);
    form->addRow(Q("ﾎﾟｰﾄ(&O)："), portEdit);
    form->addRow(Q("上書きﾓｰﾄﾞ(&U)："), overwriteCombo);
    form->addRow(QString(), checkDateCheck);
    form->addRow(Q("削除ﾓｰﾄﾞ(&R)："), deleteCombo);
    connect(overwriteCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    return page;
}

// The set of rows depends on kind and tree. Example: an image outside the URL tree gets source,
// date and preview rows but no URL row; a home gets the output folder, URL and mail address rows
// but no date row.
void TFormItemProp::BuildSingle() {
    setWindowTitle(Q("ﾌﾟﾛﾊﾟﾃｨ"));
    // Drops are accepted only for the file kinds, the ones dropEvent can take a file for.
    setAcceptDrops(IsFileKind(item_));
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* basic = new QWidget(tabs);
    auto* form = new QFormLayout(basic);
    nameEdit = new QLineEdit(basic);
    // QLineEdit counts its limit in characters, not CP932 bytes; the URL row below is limited to
    // 255 the same way.
    nameEdit->setMaxLength(79);
    form->addRow(Q("名前(&N)："), nameEdit);
    form->addRow(Q("種類："), new QLabel(Q(item_->TypeName()), basic));

    bool home = IsKind(item_, TItemKind::Home);
    bool folder = IsKind(item_, TItemKind::Folder);
    showSource_ = home || IsKind(item_, TItemKind::Image) || (!urlTree_ && IsFileKind(item_));
    showUrl_ = home || (urlTree_ && !item_->IsFolderKind()) || (folder && !urlTree_);
    showComment_ = home || (!item_->IsFolderKind() && !urlTree_);
    if (showSource_) {
        auto* row = new QHBoxLayout;
        sourceEdit = new QLineEdit(basic);
        changeButton = new QPushButton(Q("変更..."), basic);
        row->addWidget(sourceEdit);
        row->addWidget(changeButton);
        // A row of two widgets names no buddy of its own: without one the
        // label would show its "&" instead of the access key.
        auto* sourceLabel = new QLabel(Q(home ? "出力先(&O)：" : "参照元(&R)："), basic);
        sourceLabel->setBuddy(sourceEdit);
        form->addRow(sourceLabel, row);
        connect(changeButton, &QPushButton::clicked, this, &TFormItemProp::ChooseSource);
    }
    if (showUrl_) {
        urlEdit = new QLineEdit(basic);
        urlEdit->setMaxLength(255);
        form->addRow(Q("URL(&U)："), urlEdit);
    }
    if (showComment_) {
        commentEdit = new QLineEdit(basic);
        form->addRow(Q(home ? "ﾒｰﾙｱﾄﾞﾚｽ(&M)：" : "ｺﾒﾝﾄ(C)："), commentEdit);
    }
    sizeLabel = new QLabel(basic);
    // The filter turns a click on the size label into a size calculation while the label reads as
    // a link.
    sizeLabel->installEventFilter(this);
    timeLabel = new QLabel(basic);
    form->addRow(Q("ｻｲｽﾞ："), sizeLabel);
    form->addRow(Q("ﾀﾞｳﾝﾛｰﾄﾞ\n予想時間："), timeLabel);
    if (!urlTree_ && (IsKind(item_, TItemKind::Page) || IsFileKind(item_))) {
        dateLabel = new QLabel(basic);
        form->addRow(Q("更新日時："), dateLabel);
    }
    if (IsKind(item_, TItemKind::Image)) {
        previewLabel = new QLabel(basic);
        previewLabel->setFixedSize(100, 100);
        previewLabel->setAlignment(Qt::AlignCenter);
        form->addRow(QString(), previewLabel);
    }
    tabs->addTab(basic, Q("基本設定"));

    // Homes get the server settings on this page, other kinds the exclusion and permission boxes.
    auto* ftp = new QWidget(tabs);
    auto* ftpLayout = new QVBoxLayout(ftp);
    if (home) {
        ftpLayout->addWidget(BuildHomeFtp(ftp));
    } else {
        excludedCheck = new QCheckBox(Q("更新対象外(&N)"), ftp);
        ftpLayout->addWidget(excludedCheck);
        ftpLayout->addWidget(BuildPermissionBox(ftp));
        connect(excludedCheck, &QCheckBox::stateChanged, this, [this] { UpdateVisibility(); });
    }
    ftpLayout->addStretch();
    // Items of the URL tree are not uploaded.
    if (!urlTree_) tabs->addTab(ftp, Q("FTP設定"));
    else ftp->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormItemProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormItemProp::reject);
    layout->addWidget(buttons);
}

// No name, address or source rows and no kind tests, since the selected items may be of different
// kinds.
void TFormItemProp::BuildSeveral() {
    setWindowTitle(Q("ﾌﾟﾛﾊﾟﾃｨ"));
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    auto* basic = new QWidget(tabs);
    auto* form = new QFormLayout(basic);
    sizeLabel = new QLabel(basic);
    sizeLabel->installEventFilter(this);
    timeLabel = new QLabel(basic);
    form->addRow(Q("ｻｲｽﾞ："), sizeLabel);
    form->addRow(Q("ﾀﾞｳﾝﾛｰﾄﾞ\n予想時間："), timeLabel);
    tabs->addTab(basic, Q("基本設定"));
    auto* ftp = new QWidget(tabs);
    auto* ftpLayout = new QVBoxLayout(ftp);
    excludedCheck = new QCheckBox(Q("更新対象外(&N)"), ftp);
    ftpLayout->addWidget(excludedCheck);
    ftpLayout->addWidget(BuildPermissionBox(ftp));
    ftpLayout->addStretch();
    connect(excludedCheck, &QCheckBox::stateChanged, this, [this] { UpdateVisibility(); });
    tabs->addTab(ftp, Q("FTP設定"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormItemProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormItemProp::reject);
    layout->addWidget(buttons);
}

// ---------------------------------------------------------------- loading

void TFormItemProp::RefillSizeLabelAsLink() {
    // Sizes are not computed until asked for: the label looks like a link and eventFilter starts
    // the thread on a click, after which StartSizeCalculation drops the link style.
    sizeLabel->setText(Q("計算する"));
    sizeLabel->setStyleSheet("color: blue; text-decoration: underline;");
    sizeLabel->setCursor(Qt::PointingHandCursor);
}

void TFormItemProp::LoadSingle() {
    const shell::TSettings& settings = shell::Settings();
    std::string name = item_->Name();
    // A new item without a name gets a default: "newhome" for a home, "newpage" plus the
    // configured extension for a page.
    if (isNew_ && name.empty()) {
        if (IsKind(item_, TItemKind::Home)) name = "newhome";
        if (IsKind(item_, TItemKind::Page)) name = "newpage" + PageExtension(settings.pageExt);
    }
    nameEdit->setText(FromSjis(name));
    if (urlEdit) {
        // Folder kinds other than a home show only their own address, everything else shows
        // UrlField; an empty address of a home or URL-tree item starts as the example address.
        std::string url = item_->IsFolderKind() && !IsKind(item_, TItemKind::Home) ? item_->GetOwnUrl()
                                                                                   : item_->UrlField();
        if (url.empty() && (IsKind(item_, TItemKind::Home) || urlTree_)) url = kExampleAddress;
        urlEdit->setText(FromSjis(url));
    }
    if (commentEdit) commentEdit->setText(FromSjis(item_->GetComment()));
    if (sourceEdit) sourceEdit->setText(QString::fromStdString(item_->GetSourcePath()));
    if (dateLabel) dateLabel->setText(DateText(item_->GetDate()));
    if (previewLabel && !item_->GetSourcePath().empty()) {
        QPixmap picture(QString::fromStdString(item_->GetSourcePath()));
        if (!picture.isNull()) previewLabel->setPixmap(picture.scaled(100, 100, Qt::KeepAspectRatio));
    }
    // A home loads its server fields with modes clamped to the combo ranges; other kinds load
    // exclusion and permission, a negative stored permission being read as none.
    if (auto* home = dynamic_cast<TItemHome*>(item_)) {
        hostEdit->setText(FromSjis(home->host));
        userEdit->setText(FromSjis(home->user));
        passwordEdit->setText(FromSjis(home->password));
        remoteEdit->setText(FromSjis(home->remoteFolder));
        portEdit->setText(FromSjis(home->port));
        overwriteCombo->setCurrentIndex(std::clamp(home->overwriteMode, 0, 4));
        deleteCombo->setCurrentIndex(std::clamp(home->deleteMode, 0, 2));
    } else {
        excludedCheck->setChecked(item_->Excluded());
        int32_t value = std::max(item_->Permission(), 0);
        permissionCheck->setChecked(value != 0);
        for (int i = 0; i < 9; ++i) permissionBits[i]->setChecked(value & BitOf(i));
    }
    // A single file-kind item starts counting at once; other kinds wait for a click on the label.
    if (IsFileKind(item_)) {
        StartSizeCalculation();
    } else {
        RefillSizeLabelAsLink();
    }
    UpdatePermissionCaptions();
    UpdateVisibility();
}

// Several rows: a box shows a tick only where every item agrees, a grey
// tick where they differ; what the user does not touch stays as it is on
// each item.
void TFormItemProp::LoadSeveral() {
    // Counts the items for which has is true: none gives unchecked, all checked, some partially
    // checked. Example: three items, two excluded, give PartiallyChecked. A box allows the grey
    // state only when it starts grey, and the initial states are kept so ApplySeveral can tell
    // which boxes the user changed.
    auto tristate = [this](auto has) {
        size_t count = std::count_if(items_.begin(), items_.end(), has);
        return count == 0 ? Qt::Unchecked : count == items_.size() ? Qt::Checked : Qt::PartiallyChecked;
    };
    initialExcluded_ = tristate([](TItem* i) { return i->Excluded(); });
    initialPermission_ = tristate([](TItem* i) { return i->Permission() > 0; });
    for (int b = 0; b < 9; ++b) {
        // A bit counts only on items that have permissions at all.
        initialBits_[b] = tristate([b](TItem* i) { return i->Permission() > 0 && (i->Permission() & BitOf(b)); });
    }
    excludedCheck->setTristate(initialExcluded_ == Qt::PartiallyChecked);
    excludedCheck->setCheckState(initialExcluded_);
    permissionCheck->setTristate(initialPermission_ == Qt::PartiallyChecked);
    permissionCheck->setCheckState(initialPermission_);
    for (int b = 0; b < 9; ++b) {
        permissionBits[b]->setTristate(initialBits_[b] == Qt::PartiallyChecked);
        permissionBits[b]->setCheckState(initialBits_[b]);
    }
    RefillSizeLabelAsLink();
    UpdatePermissionCaptions();
    UpdateVisibility();
}

// Each group's digit adds 4, 2 and 1 for its fully checked read, write and execute boxes; a grey
// box adds nothing. Example: Read and Execute ticked give 5.
void TFormItemProp::UpdatePermissionCaptions() {
    if (!permissionCheck) return;  // homes have none
    for (int g = 0; g < 3; ++g) {
        int digit = 0;
        for (int b = 0; b < 3; ++b) {
            if (permissionBits[g * 3 + b]->checkState() == Qt::Checked) digit |= 4 >> b;
        }
        permissionGroups[g]->setText(QString("%1 = %2").arg(Q(kGroupNames[g])).arg(digit));
    }
}

// Exclusion hides the permission box; the bit groups show only while permissions are ticked or
// grey; the date-check box shows only for the newer-only overwrite mode.
void TFormItemProp::UpdateVisibility() {
    if (excludedCheck && permissionCheck) {
        bool excluded = excludedCheck->checkState() == Qt::Checked;
        permissionCheck->setVisible(!excluded);
        bool bits = !excluded && permissionCheck->checkState() != Qt::Unchecked;
        for (int g = 0; g < 3; ++g) permissionGroups[g]->parentWidget()->setVisible(bits);
    }
    if (checkDateCheck) checkDateCheck->setVisible(overwriteCombo->currentIndex() == kNewerOnlyMode);
}

// Only fully checked boxes count; with permissions unticked, or with no permission box, the value
// is 0.
int32_t TFormItemProp::PermissionValue() const {
    if (!permissionCheck || permissionCheck->checkState() == Qt::Unchecked) return 0;
    int32_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (permissionBits[i]->checkState() == Qt::Checked) value |= BitOf(i);
    }
    return value;
}

// ---------------------------------------------------------------- choosing files

void TFormItemProp::ChooseSource() {
    // A home picks a folder, starting at the current text or else the private temp folder; other
    // kinds pick a file with the kind's filter, starting in the current file's folder when that
    // folder exists.
    const std::string current = Utf8(sourceEdit->text());
    platform::IQuestions& ask = *platform::Services().questions;
    if (IsKind(item_, TItemKind::Home)) {
        std::string start = current.empty() ? common::PrivateTempFolder() : current;
        if (auto folder = ask.PickFolder("出力先を選択", start)) sourceEdit->setText(QString::fromStdString(*folder));
        return;
    }
    std::string folder = common::ExtractFilePath(current);
    if (!common::DirectoryExists(folder)) folder.clear();
    if (auto path = ask.PickOpenFile("", SourceFilter(item_->Kind()), folder)) TakeChosenPath(*path);
}

// Outside the URL tree the name follows the file name, and an empty comment is filled from it by
// the defComment setting. Size and time change only when the size can be read (negative means
// failure), and the date is cleared when the time cannot.
void TFormItemProp::TakeChosenPath(const std::string& path) {
    sourceEdit->setText(QString::fromStdString(path));
    if (!urlTree_) {
        nameEdit->setText(QString::fromStdString(common::ExtractFileName(path)));
        if (commentEdit && commentEdit->text().isEmpty()) {
            commentEdit->setText(QString::fromStdString(CommentFromPath(path, shell::Settings().defComment)));
        }
        if (commentEdit) commentEdit->setFocus();
    } else {
        nameEdit->setFocus();
    }
    int64_t size = common::FileSize(path);
    if (size >= 0) {
        sizeLabel->setText(QString::fromStdString(SizeText(size)));
        timeLabel->setText(QString::fromStdString(DownloadTimeText(size)));
    }
    if (dateLabel) {
        int64_t time = common::FileModTime(path);
        dateLabel->setText(time < 0 ? QString() : DateText(DateTimeFromUnix(time)));
    }
    if (previewLabel) {
        QPixmap picture(QString::fromStdString(path));
        if (!picture.isNull()) previewLabel->setPixmap(picture.scaled(100, 100, Qt::KeepAspectRatio));
    }
}

void TFormItemProp::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted; dropEvent checks the rest.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only the first URL counts and it must be a local file; images also need one of their extensions,
// compared lowercased, before the path is taken as if chosen.
void TFormItemProp::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || !sourceEdit) return;
    event->acceptProposedAction();
    std::string path = Utf8(urls.first().toLocalFile());
    if (IsKind(item_, TItemKind::Image)) {
        std::string ext = Utf8(QString::fromStdString(common::ExtractFileExt(path)).toLower());
        if (ext.empty() || std::string(".gif.jpg.png").find(ext) == std::string::npos) {
            platform::Services().questions->Warn("未対応のファイル形式です");
            return;
        }
    }
    TakeChosenPath(path);
}

// Runs once; the file chooser is queued so it opens after the dialog is on screen.
void TFormItemProp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!firstShow_) return;
    firstShow_ = false;
    if (nameEdit) nameEdit->setFocus();
    // A new file item starts by choosing its file.
    if (isNew_ && IsFileKind(item_) && !urlTree_ && item_->GetSourcePath().empty()) {
        QMetaObject::invokeMethod(this, [this] { ChooseSource(); }, Qt::QueuedConnection);
    }
}

bool TFormItemProp::eventFilter(QObject* watched, QEvent* event) {
    // Clicks are taken only while no thread exists; thread_ stays set after a count finishes, so a
    // finished count is not started again.
    if (watched == sizeLabel && event->type() == QEvent::MouseButtonRelease && !thread_) {
        StartSizeCalculation();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- sizes

void TFormItemProp::StartSizeCalculation() {
    // pending_ is a stack popped from the back, so pushing the items in reverse makes them counted
    // in list order; SizeStep pushes folder children the same way.
    if (thread_) return;
    sizeLabel->setStyleSheet({});
    sizeLabel->unsetCursor();
    pending_.clear();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) pending_.push_back((*it)->Id());
    total_ = wholePage_ = 0;
    hasWholePage_ = false;
    ShowSize();
    thread_ = new TSizeThread(*this);
    thread_->start(QThread::IdlePriority);
}

bool TFormItemProp::SizeStep() {
    // First the items themselves (folders recursively), then, for a single
    // page, the items its body refers to.
    if (!pending_.empty()) {
        int32_t id = pending_.back();
        pending_.pop_back();
        if (TItem* item = factory_.ItemById(id)) {
            if (item->IsFolderKind()) {
                std::vector<TItem*> children = factory_.Children(item);
                for (auto it = children.rbegin(); it != children.rend(); ++it) pending_.push_back((*it)->Id());
            } else {
                total_ += item->GetSize();
                // The whole-page total starts only when the last pending item is a page, in a
                // single-item dialog, outside the URL tree, with a referenced_ callback set; the
                // page's own id is left out of its references. Example: a 2000-byte page referring
                // to a 500-byte image gives total 2000 and whole page 2500 one step later.
                if (pending_.empty() && !several_ && IsKind(item, TItemKind::Page) && !item->InUrlTree() &&
                    referenced_) {
                    hasWholePage_ = true;
                    wholePage_ = total_;
                    for (int32_t ref : referenced_(*item)) {
                        if (ref != id) pagePending_.push_back(ref);
                    }
                }
            }
        }
    } else if (!pagePending_.empty()) {
        TItem* item = factory_.ItemById(pagePending_.back());
        pagePending_.pop_back();
        // Missing items and folder kinds among the references add nothing.
        if (item && !item->IsFolderKind()) wholePage_ += item->GetSize();
    }
    ShowSize();
    emit sizeProgress();
    // True while either list has work left, which keeps the thread's loop going.
    return !pending_.empty() || !pagePending_.empty();
}

// The download time uses the whole-page total when there is one, else the plain total.
void TFormItemProp::ShowSize() {
    sizeLabel->setText(QString::fromStdString(SizeLabelText(total_, wholePage_, hasWholePage_)));
    timeLabel->setText(QString::fromStdString(DownloadTimeText(hasWholePage_ ? wholePage_ : total_)));
}

// Events are handled in slices of up to 10 ms until the loop is over, then wait() joins the
// thread.
void TFormItemProp::WaitForSize() {
    while (thread_ && !thread_->Finished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (thread_) thread_->wait();
}

void TFormItemProp::StopSizeCalculation() {
    if (!thread_) return;
    thread_->Stop();
    // The thread may be waiting for the main thread: keep handling events
    // until it has seen the request.
    WaitForSize();
    delete thread_;
    thread_ = nullptr;
}

// ---------------------------------------------------------------- OK

void TFormItemProp::accept() {
    // A refused value keeps the dialog open with the count still running; the thread is stopped
    // only on success.
    if (!Apply()) return;
    StopSizeCalculation();
    QDialog::accept();
}

bool TFormItemProp::Apply() {
    try {
        if (several_) return ApplySeveral();
        const std::string& oldUrl = oldUrl_;
        const std::string& oldOwnUrl = oldOwnUrl_;
        const std::string& oldName = oldName_;
        // Each step writes to the item as it goes, so a refusal in a later step leaves the earlier
        // fields already written.
        if (!ApplyName() || !ApplyUrl()) return false;
        ApplyComment();
        if (!ApplySource()) return false;
        ApplyUploadSettings();
        ApplyHomeFtp();
        factory_.MarkChanged();

        // Address change: a home compares URLs. A plain folder outside the URL tree counts as
        // changed when its own URL changed, else compares its URL when it has an own URL, else
        // compares names. URL-tree folder kinds never count; other URL-tree items compare URLs;
        // every other item compares names.
        bool folder = IsKind(item_, TItemKind::Folder);
        if (IsKind(item_, TItemKind::Home)) {
            addressChanged_ = item_->GetUrl() != oldUrl;
        } else if (folder && !urlTree_) {
            if (item_->GetOwnUrl() != oldOwnUrl) addressChanged_ = true;
            else if (!oldOwnUrl.empty()) addressChanged_ = item_->GetUrl() != oldUrl;
            else addressChanged_ = item_->Name() != oldName;
        } else if (item_->IsFolderKind() && urlTree_) {
            addressChanged_ = false;
        } else if (urlTree_) {
            addressChanged_ = item_->GetUrl() != oldUrl;
        } else {
            addressChanged_ = item_->Name() != oldName;
        }
        return true;
    } catch (const common::TUserError& error) {
        platform::Services().questions->Warn(error.what());
        return false;
    }
}

bool TFormItemProp::ApplyName() {
    // Pages outside the URL tree get the configured extension before SetName; a refused name is
    // warned about here, so Apply sees only false, and on success the edit shows the trimmed,
    // extended name.
    std::string name = Trim(SjisOf(nameEdit->text()));
    if (IsKind(item_, TItemKind::Page) && !urlTree_) name = WithPageExtension(name, shell::Settings().pageExt);
    try {
        item_->SetName(name);
    } catch (const common::TUserError& error) {
        platform::Services().questions->Warn(error.what());
        nameEdit->setFocus();
        return false;
    }
    nameEdit->setText(FromSjis(name));
    return true;
}

bool TFormItemProp::ApplyUrl() {
    if (!urlEdit) return true;
    std::string url = Trim(SjisOf(urlEdit->text()));
    platform::IQuestions& ask = *platform::Services().questions;
    if (IsKind(item_, TItemKind::Home)) {
        // A home's URL must have at least two characters and end in a slash, so "/" alone is
        // refused.
        if (url.size() <= 1 || url.back() != '/') {
            ask.Show("URLはｽﾗｯｼｭ\"/\"で終わるように入力してください", "", TIcon::Information);
            urlEdit->setFocus();
            return false;
        }
    } else if (IsKind(item_, TItemKind::Folder) && !urlTree_) {
        // A folder outside the URL tree getting its first own URL asks for confirmation, with No
        // as the default answer.
        if (!url.empty() && url != item_->GetOwnUrl() && item_->GetOwnUrl().empty()) {
            TAnswer answer = ask.Ask(kFolderUrlQuestion, "", TButtons::YesNo, TIcon::Question, TAnswer::No);
            if (answer != TAnswer::Yes) {
                urlEdit->setFocus();
                return false;
            }
        }
    }
    item_->SetUrl(url);
    return true;
}

void TFormItemProp::ApplyComment() {
    if (!commentEdit) return;
    std::string comment = SjisOf(commentEdit->text());
    bool page = IsKind(item_, TItemKind::Page) && !urlTree_;
    item_->SetComment(comment);
    if (!page || !shell::Settings().syncTitle) return;
    // The page's title follows its comment; its HTML is then out of date.
    THeadChange change;
    // change.title points at the local comment, which lives only until this function returns.
    change.title = &comment;
    if (ChangePageHead(factory_, static_cast<TItemPage&>(*item_), change)) item_->SetNeedsOutput(true);
}

bool TFormItemProp::ApplySource() {
    if (!sourceEdit) return true;
    std::string path = Trim(Utf8(sourceEdit->text()));
    // Only for a home: moving the output to another existing folder that already has entries asks
    // first, with No as the default.
    if (IsKind(item_, TItemKind::Home)) {
        // File names are case-sensitive here: any other spelling is another
        // folder, and its files are at risk.
        if (path != item_->GetSourcePath() && common::DirectoryExists(path) && FolderHasEntries(path)) {
            TAnswer answer = platform::Services().questions->Ask(kOutputFolderQuestion, "", TButtons::YesNo,
                                                                TIcon::Warning, TAnswer::No);
            if (answer != TAnswer::Yes) {
                sourceEdit->setFocus();
                return false;
            }
        }
    }
    try {
        item_->SetSourcePath(path);
    } catch (const common::TUserError& error) {
        platform::Services().questions->Warn(error.what());
        sourceEdit->setFocus();
        return false;
    }
    return true;
}

void TFormItemProp::ApplyUploadSettings() {
    // Homes keep no exclusion or permission; the permission is written from the boxes even while
    // exclusion is ticked.
    if (!excludedCheck || IsKind(item_, TItemKind::Home)) return;
    item_->SetExcluded(excludedCheck->isChecked());
    item_->SetPermission(PermissionValue());
}

void TFormItemProp::ApplyHomeFtp() {
    auto* home = dynamic_cast<TItemHome*>(item_);
    if (!home) return;
    home->host = SjisOf(hostEdit->text());
    home->user = SjisOf(userEdit->text());
    home->password = SjisOf(passwordEdit->text());
    home->remoteFolder = SjisOf(remoteEdit->text());
    home->port = SjisOf(portEdit->text());
    home->overwriteMode = overwriteCombo->currentIndex();
    home->deleteMode = deleteCombo->currentIndex();
    // The date check is written only while its box is visible and ticked and a settings path was
    // given, keyed by the home's name; the settings file is opened with mode 0600.
    if (!checkDateCheck->isHidden() && checkDateCheck->isChecked() && !uploaderIni_.empty()) {
        // The settings file holds passwords.
        common::TIniFile ini(uploaderIni_, 0600);
        ini.WriteString(home->Name(), "CheckDate", "1");
    }
    factory_.NotifyChanged(*home);
}

// A box applies only where the user moved it away from its loaded state to a definite one.
// Example: items with permission P and with none, permission loaded grey, user ticks it and ticks
// a grey Execute box: the first keeps P with Execute added, the second starts from the usual mode
// for its kind and gets Execute too.
bool TFormItemProp::ApplySeveral() {
    Qt::CheckState excluded = excludedCheck->checkState();
    Qt::CheckState permission = permissionCheck->checkState();
    for (TItem* item : items_) {
        if (excluded != initialExcluded_ && excluded != Qt::PartiallyChecked) item->SetExcluded(excluded == Qt::Checked);
        // Exclusion is applied first; an item excluded after it keeps its permission untouched.
        if (item->Excluded()) continue;
        int32_t value = std::max(item->Permission(), 0);
        // Unticking permissions from a ticked or grey start clears them on every item that is not
        // excluded.
        if (permission != initialPermission_ && permission == Qt::Unchecked) {
            item->SetPermission(0);
            continue;
        }
        if (permission == Qt::Unchecked) continue;
        if (value == 0) {
            // Only a box the user ticked gives permissions to an item that
            // had none, starting from the usual modes.
            if (permission != Qt::Checked || initialPermission_ == Qt::Checked) continue;
            value = item->IsFolderKind() ? kFolderPermission : kFilePermission;
        }
        for (int b = 0; b < 9; ++b) {
            Qt::CheckState state = permissionBits[b]->checkState();
            if (state == initialBits_[b] || state == Qt::PartiallyChecked) continue;
            value = state == Qt::Checked ? (value | BitOf(b)) : (value & ~BitOf(b));
        }
        item->SetPermission(value);
    }
    // Marks the project changed once, then notifies once per item.
    factory_.MarkChanged();
    for (TItem* item : items_) factory_.NotifyChanged(*item);
    return true;
}

// ---------------------------------------------------------------- callers' steps

std::vector<TItem*> WithEverythingBelow(const std::vector<TItem*>& items) {
    // Each item together with everything CollectTree gathers below it, in first-seen order with
    // duplicates dropped, so overlapping selections list each item once.
    std::vector<TItem*> all;
    for (TItem* item : items) {
        std::vector<TItem*> tree;
        item->CollectTree(tree);
        for (TItem* t : tree) {
            if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
        }
    }
    return all;
}

void AskUpdateReferrers(TItemFactory& factory, const std::vector<TItem*>& items) {
    // Asks with Yes as the default; the hook runs under a wait cursor that is restored even when
    // it throws, and an unset hook does nothing.
    if (items.empty()) return;
    platform::TAnswer answer = platform::Services().questions->Ask(
        kUpdateReferrersQuestion, "", platform::TButtons::YesNo, platform::TIcon::Question, platform::TAnswer::Yes);
    if (answer != platform::TAnswer::Yes) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (auto& update = factory.Hooks().updateReferrers) update(items);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Unknown ids are dropped. Several items open the multi-item dialog and offer no referrer update;
// no item, or a single URL folder, opens nothing and gives false.
bool ShowItemProperties(TItemFactory& factory, const std::vector<int32_t>& ids, QWidget* parent) {
    std::vector<TItem*> items;
    for (int32_t id : ids) {
        if (TItem* item = factory.ItemById(id)) items.push_back(item);
    }
    if (items.size() > 1) {
        TFormItemProp dialog(factory, items, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    if (items.empty() || items[0]->Kind() == TItemKind::UrlFolder) return false;
    TItem* item = items[0];
    const int32_t id = item->Id();
    TFormItemProp dialog(factory, item, false, parent);
    dialog.SetUploaderIniPath(platform::UploaderDataFolder() + "Skyferry.ini");
    if (dialog.exec() != QDialog::Accepted) return false;
    // Once the id no longer resolves, the item pointer is not used again and the call still
    // reports success.
    if (!factory.ItemById(id)) return true;
    if (dialog.AddressChanged()) {
        // A home or URL-tree item is offered alone; any other item together with everything below
        // it.
        const bool alone = item->Kind() == TItemKind::Home || item->InUrlTree();
        AskUpdateReferrers(factory, alone ? std::vector<TItem*>{item} : WithEverythingBelow({item}));
    }
    return true;
}

}  // namespace project::ui
