/*
 * Builds the permission and exclusion dialogs from plain Qt widgets and sends every question,
 * picker and warning through the platform's question service. TFormPer turns three groups of
 * Read/Write/Execute boxes into one octal digit each. TFormPerFile edits one path with its digits
 * and opens TFormPer to compose the digits. TFormPerList keeps "path,digits" rows and edits each
 * one through TFormPerFile, reached via the replaceable editEntry function. TFormOut keeps one
 * exclusion path per row and converts to and from the stored field with TExcludeList; each
 * dialog's result is read through its getters after exec returns Accepted.
 */
#include "uploader/ui/form_per.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/fileutil.h"
#include "platform/services.h"
#include "uploader/permlist.h"
#include "uploader/profile.h"
#include "uploader/version.h"

namespace uploader::ui {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }
platform::IQuestions& Questions() { return *platform::Services().questions; }

// Shared OK/Cancel row whose signals go to the dialog's own accept and reject, so a dialog that
// overrides accept, as TFormPerFile does, runs its checks before closing.
QDialogButtonBox* OkCancel(QDialog* dialog, const char* cancel = "Cancel") {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8(cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* Button(QWidget* parent, const char* text) { return new QPushButton(QString::fromUtf8(text), parent); }

constexpr const char* kGroupNames[3] = {"Owner", "Group", "Other"};
constexpr const char* kBoxNames[3] = {"Read", "Write", "Execute"};
// Bit weights of the Read, Write and Execute boxes, in the order of kBoxNames; a group's digit is
// the sum of the weights of its checked boxes.
constexpr int kBoxValues[3] = {4, 2, 1};

}  // namespace

// --- TFormPer ---------------------------------------------------------------

TFormPer::TFormPer(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormPer");
    setWindowTitle(QString::fromUtf8("ﾊﾟｰﾐｯｼｮﾝ"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    for (int g = 0; g < 3; ++g) {
        groups_[g] = new QGroupBox(this);
        auto* boxLayout = new QVBoxLayout(groups_[g]);
        for (int b = 0; b < 3; ++b) {
            boxes_[g][b] = new QCheckBox(kBoxNames[b], groups_[g]);
            boxLayout->addWidget(boxes_[g][b]);
            // Each toggle refreshes only its own group's caption; g is captured by value, so every
            // box keeps its group after the loop ends.
            connect(boxes_[g][b], &QCheckBox::toggled, this, [this, g] { UpdateCaption(g); });
        }
        row->addWidget(groups_[g]);
        // Called here because no toggled signal fires while the boxes start unchecked; without it
        // the group titles would stay empty until the first click.
        UpdateCaption(g);
    }
    layout->addLayout(row);
    layout->addWidget(OkCancel(this));
}

void TFormPer::SetValue(int group, int value) {
    // Tests each weight against the digit, so 6 checks Read (4) and Write (2) and clears Execute;
    // the call below covers the case where no box changed and toggled never fired.
    for (int b = 0; b < 3; ++b) boxes_[group][b]->setChecked((value & kBoxValues[b]) != 0);
    UpdateCaption(group);
}

int TFormPer::Value(int group) const {
    int value = 0;
    for (int b = 0; b < 3; ++b) {
        // Sums the checked weights, so Read and Execute give 4 + 1 = 5; the result always lies in
        // 0..7.
        if (boxes_[group][b]->isChecked()) value += kBoxValues[b];
    }
    return value;
}

std::string TFormPer::Text() const {
    // One digit per group, owner first: 7, 5 and 5 give "755"; since each Value is at most 7,
    // every digit is also a valid octal digit.
    return std::to_string(Value(0)) + std::to_string(Value(1)) + std::to_string(Value(2));
}

void TFormPer::UpdateCaption(int group) {
    // The title shows the group's name and its current digit, for example "Owner = 6".
    groups_[group]->setTitle(QString("%1 = %2").arg(kGroupNames[group]).arg(Value(group)));
}

// --- TFormPerFile -----------------------------------------------------------

TFormPerFile::TFormPerFile(const std::string& localFolder, QWidget* parent)
    : QDialog(parent), localFolder_(localFolder) {
    setObjectName("TFormPerFile");
    setWindowTitle(QString::fromUtf8("ﾊﾟｰﾐｯｼｮﾝ設定"));
    auto* grid = new QGridLayout(this);
    editPath_ = new QLineEdit(this);
    // New entries start with 644 in the digits field.
    editPerm_ = new QLineEdit("644", this);
    auto* btnFile = Button(this, "ﾌｧｲﾙ(&F)...");
    auto* btnFolder = Button(this, "ﾌｫﾙﾀﾞ(&O)...");
    auto* btnPer = Button(this, "...");
    grid->addWidget(new QLabel(QString::fromUtf8("ﾛｰｶﾙ ﾌｧｲﾙ(&L)："), this), 0, 0);
    grid->addWidget(editPath_, 0, 1);
    grid->addWidget(btnFile, 0, 2);
    grid->addWidget(btnFolder, 0, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｰﾐｯｼｮﾝ(&V)："), this), 1, 0);
    grid->addWidget(editPerm_, 1, 1);
    grid->addWidget(btnPer, 1, 2);
    grid->addWidget(OkCancel(this, "ｷｬﾝｾﾙ"), 2, 0, 1, 4);
    connect(btnFile, &QPushButton::clicked, this, [this] { PickFile(); });
    connect(btnFolder, &QPushButton::clicked, this, [this] { PickFolder(); });
    connect(btnPer, &QPushButton::clicked, this, [this] {
        TFormPer per(this);
        const std::string digits = Permission();
        // The current digits seed the boxes only when they pass IsPermissionText; shorter text is
        // padded with zeros on the left, so "75" becomes "075" and gives owner 0, group 7, other
        // 5, and otherwise the boxes start empty.
        if (IsPermissionText(digits)) {
            const std::string three = std::string(3 - digits.size(), '0') + digits;
            for (int g = 0; g < 3; ++g) per.SetValue(g, three[static_cast<size_t>(g)] - '0');
        }
        // The digits field is rewritten only on OK; Cancel keeps whatever the user had typed.
        if (per.exec() == QDialog::Accepted) editPerm_->setText(Q(per.Text()));
    });
}

void TFormPerFile::SetEntry(const std::string& path, const std::string& perm) {
    editPath_->setText(Q(path));
    editPerm_->setText(Q(perm));
}

std::string TFormPerFile::StartFolder() const {
    // Falls back to the process's current directory when the profile's folder is not an existing
    // directory.
    return common::DirectoryExists(localFolder_) ? localFolder_ : QDir::currentPath().toStdString();
}

void TFormPerFile::PickFile() {
    if (auto file = Questions().PickOpenFile("ﾌｧｲﾙ", "", StartFolder())) editPath_->setText(Q(*file));
}

void TFormPerFile::PickFolder() {
    if (auto folder = Questions().PickFolder("ﾌｫﾙﾀﾞ", StartFolder())) {
        editPath_->setText(Q(common::IncludeTrailingSlash(*folder)));
    }
}

std::string TFormPerFile::Path() const { return Utf8(editPath_->text()); }
// The digits are trimmed of surrounding blanks, while the path is taken exactly as typed.
std::string TFormPerFile::Permission() const { return Utf8(editPerm_->text().trimmed()); }

void TFormPerFile::accept() {
    const std::string path = Path();
    // Refuses an empty path and one that names neither an existing file nor an existing directory;
    // returning without QDialog::accept keeps the dialog open with the user's text.
    if (path.empty() || !(common::FileExists(path) || common::DirectoryExists(path))) {
        Questions().Show("ﾛｰｶﾙﾌｧｲﾙの指定が正しくありません", kProgramName, platform::TIcon::Warning);
        return;
    }
    // The server takes the digits as octal: "8" or "1000" would set
    // something other than what the user read.
    if (!IsPermissionText(Permission())) {
        Questions().Show("ﾊﾟｰﾐｯｼｮﾝの指定が正しくありません", kProgramName, platform::TIcon::Warning);
        return;
    }
    // Reached only when both checks pass, so an Accepted result always carries a checked path and
    // digits.
    QDialog::accept();
}

// --- TFormPerList -----------------------------------------------------------

TFormPerList::TFormPerList(const std::vector<std::string>& lines, const std::string& localFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormPerList");
    setWindowTitle(QString::fromUtf8("ﾊﾟｰﾐｯｼｮﾝ設定"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Each incoming line becomes one row unchanged, and Lines reads the rows back in the same
    // order, so an untouched dialog returns its input.
    for (const std::string& line : lines) list_->addItem(Q(line));
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout();
    auto* btnAdd = Button(this, "追加(&A)");
    auto* btnDel = Button(this, "削除(&D)");
    row->addWidget(btnAdd);
    row->addWidget(btnDel);
    layout->addLayout(row);
    layout->addWidget(OkCancel(this, "ｷｬﾝｾﾙ"));
    // Default entry editor: it opens TFormPerFile, filled from the row unless the path is empty (a
    // new row keeps the empty path and the 644 default), and returns the path and digits on OK and
    // nothing on Cancel.
    editEntry = [this, localFolder](const std::string& path, const std::string& perm)
        -> std::optional<std::pair<std::string, std::string>> {
        TFormPerFile dialog(localFolder, this);
        if (!path.empty()) dialog.SetEntry(path, perm);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return std::make_pair(dialog.Path(), dialog.Permission());
    };
    connect(btnAdd, &QPushButton::clicked, this, [this] { EditRow(-1); });
    // Deleting the selected items removes them from the list; with nothing selected nothing
    // happens.
    connect(btnDel, &QPushButton::clicked, this, [this] { qDeleteAll(list_->selectedItems()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { EditRow(list_->row(item)); });
}

std::vector<std::string> TFormPerList::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < list_->count(); ++i) lines.push_back(Utf8(list_->item(i)->text()));
    return lines;
}

void TFormPerList::EditRow(int row) {
    std::string path, perm;
    if (row >= 0) {
        const std::string line = Utf8(list_->item(row)->text());
        // Splits at the first comma, so "docs/a.cgi,755" gives path "docs/a.cgi" and digits "755";
        // a row without a comma becomes all path with empty digits, because substr with npos takes
        // the whole line.
        const size_t comma = line.find(',');
        path = line.substr(0, comma);
        perm = comma == std::string::npos ? "" : line.substr(comma + 1);
    }
    const auto result = editEntry(path, perm);
    // Cancel leaves the row and the list unchanged.
    if (!result) return;
    const QString line = Q(result->first + "," + result->second);
    // A row of -1 appends a new line, and any other row is overwritten in place.
    if (row >= 0) {
        list_->item(row)->setText(line);
    } else {
        list_->addItem(line);
    }
}

// --- TFormOut ---------------------------------------------------------------

TFormOut::TFormOut(const std::string& local, const std::string& stored, QWidget* parent)
    : QDialog(parent), local_(local) {
    setObjectName("TFormOut");
    setWindowTitle(QString::fromUtf8("自動更新対象外"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const std::string& path : TExcludeList::SplitStored(stored)) {
        // Empty pieces from SplitStored are dropped, so no blank row appears.
        if (!path.empty()) list_->addItem(Q(path));
    }
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout();
    auto* btnAdd = Button(this, "追加(&A)");
    auto* btnFiles = Button(this, "ﾌｧｲﾙ追加(&F)");
    auto* btnDir = Button(this, "ﾃﾞｨﾚｸﾄﾘ追加(&I)");
    auto* btnDel = Button(this, "削除(&D)");
    for (QPushButton* b : {btnAdd, btnFiles, btnDir, btnDel}) row->addWidget(b);
    layout->addLayout(row);
    layout->addWidget(OkCancel(this, "ｷｬﾝｾﾙ"));
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddTyped(); });
    connect(btnFiles, &QPushButton::clicked, this, [this] { AddFiles(); });
    connect(btnDir, &QPushButton::clicked, this, [this] { AddFolder(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { EditRow(list_->row(item)); });
}

std::string TFormOut::Stored() const {
    std::vector<std::string> paths;
    for (int i = 0; i < list_->count(); ++i) paths.push_back(Utf8(list_->item(i)->text()));
    // The rows are joined back into the exclusion field's form in list order.
    return TExcludeList::JoinStored(paths);
}

bool TFormOut::Add(const std::string& path) {
    std::vector<std::string> paths;
    // Rebuilds the current rows so that AddUniquePath can judge the new path against them.
    for (int i = 0; i < list_->count(); ++i) paths.push_back(Utf8(list_->item(i)->text()));
    // An empty path, or one that AddUniquePath refuses, adds no row and returns false.
    if (path.empty() || !AddUniquePath(paths, path)) return false;
    list_->addItem(Q(path));
    return true;
}

void TFormOut::AddTyped() {
    if (auto text = Questions().InputBox("入力", "ﾌｧｲﾙ（またはﾃﾞｨﾚｸﾄﾘ）名を入力", "")) Add(*text);
}

void TFormOut::AddFiles() {
    for (const std::string& file : Questions().PickOpenFiles("ﾌｧｲﾙ追加", "", local_)) {
        // Each picked file goes through ExcludeEntryFor with the local folder; a file for which it
        // returns no entry is skipped, and Add filters the rest.
        if (auto entry = ExcludeEntryFor(local_, file, false)) Add(*entry);
    }
}

void TFormOut::AddFolder() {
    // The folder picker starts at the file system root when the profile's folder does not exist.
    const std::string start = common::DirectoryExists(local_) ? local_ : "/";
    if (auto folder = Questions().PickFolder("ﾃﾞｨﾚｸﾄﾘ追加", start)) {
        if (auto entry = ExcludeEntryFor(local_, *folder, true)) Add(*entry);
    }
}

void TFormOut::EditRow(int row) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= list_->count()) return;
    if (auto text = Questions().InputBox("入力", "ﾌｧｲﾙ（またはﾃﾞｨﾚｸﾄﾘ）名を入力", Utf8(list_->item(row)->text()))) {
        // Cancel or an empty answer keeps the row's old text.
        if (!text->empty()) list_->item(row)->setText(Q(*text));
    }
}

// The removed rows no longer appear in what Stored returns.
void TFormOut::DeleteSelected() { qDeleteAll(list_->selectedItems()); }

}  // namespace uploader::ui
