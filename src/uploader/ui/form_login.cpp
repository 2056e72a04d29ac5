/*
 * Builds a four-tab dialog for editing host profiles, common settings and event sounds, and for
 * viewing the transfer record. Every read goes through a snapshot of `context_`'s settings, and
 * every write goes through `Settings().Update` or `EraseSection`. Stored text is CP932, so
 * `FromStored` converts it on the way into the controls and `ToStored` on the way out.
 * `OpenWindow` saves both the profile and the common settings, then hides the dialog while the
 * manual or automatic window runs. When that window ends, it reloads both from the settings and
 * shows the dialog again.
 */
#include "uploader/ui/form_login.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/folders.h"
#include "platform/services.h"
#include "uploader/asciiexts.h"
#include "uploader/overwrite.h"
#include "uploader/run_profile.h"
#include "uploader/ui/form_auto.h"
#include "uploader/ui/form_main.h"
#include "uploader/ui/form_per.h"
#include "uploader/ui/record_viewer.h"
#include "uploader/ui/uploader_context.h"
#include "uploader/version.h"

namespace uploader::ui {

namespace {

// `Q` takes UTF-8; `FromStored` and `ToStored` cross between CP932 bytes as stored and the UTF-8
// that Qt shows.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
QString FromStored(const std::string& cp932) { return Q(common::SjisToUtf8(cp932)); }
std::string ToStored(const QString& text) { return common::Utf8ToSjis(text.toStdString()); }
platform::IQuestions& Questions() { return *platform::Services().questions; }

// Each caption's position is the index that the combo shows and that the settings keep, so
// reordering these changes the meaning of saved values.
constexpr const char* kDeleteCaptions[] = {"全て削除", "削除する前に確認", "残す"};
constexpr const char* kRasDisCaptions[] = {"しない", "する", "問い合わせる"};
constexpr const char* kSoundNames[] = {"アップロード完了", "ダウンロード完了", "自動更新終了", "エラー発生", "問い合わせ"};

// Items are added in order, so item i is the i-th caption; callers rely on this when they set or
// read `currentIndex`.
QComboBox* Combo(QWidget* parent, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    for (const char* item : items) combo->addItem(QString::fromUtf8(item));
    return combo;
}

QPushButton* Button(QWidget* parent, const char* text) { return new QPushButton(QString::fromUtf8(text), parent); }

}  // namespace

std::optional<std::string> StoredExePath(const std::string& programFolder) {
    return common::Utf8ToSjisExact(common::IncludeTrailingSlash(programFolder));
}

// The tabs are built first so that the controls exist. The defaults below are set next, and
// `LoadProfile` then overwrites them when a profile exists, so a fresh name keeps the defaults.
TFormLogin::TFormLogin(TUploaderContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName("TFormLogin");
    setWindowTitle(QString::fromUtf8(kProgramName));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(BuildProfileTab(), QString::fromUtf8("ﾌﾟﾛﾌｧｲﾙ"));
    tabs_->addTab(BuildCommonTab(), QString::fromUtf8("共通"));
    tabs_->addTab(BuildSoundTab(), QString::fromUtf8("ｻｳﾝﾄﾞ"));
    records_ = new TRecordViewer(context_.record, tabs_);
    tabs_->addTab(records_, QString::fromUtf8("通信記録"));
    layout->addWidget(tabs_);
    // The host list of the record viewer is refilled each time its tab is shown, so records
    // written by a run just finished appear.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs_->widget(index) == records_) records_->FillHosts();
    });

    // These are defaults for a new profile: over mode 2, and "削除する前に確認" for deletion.
    comboOver_->setCurrentIndex(2);
    comboDel_->setCurrentIndex(1);
    // Active mode fails behind home routers and over IPv6.
    checkPasv_->setChecked(true);
    // The editor finds the uploader through this when it is not beside it.
    if (const auto exePath = StoredExePath(platform::ProgramFolder()))
        context_.Settings().WriteString(kCommonSection, "ExePath", *exePath);
    // `DefHost` picks the profile shown first, and an out-of-range value falls back to the first
    // name. With three names, `DefHost` 5 or -1 picks index 0. Names are CP932, so they are
    // converted before being passed on as UTF-8.
    const common::TIniDocument doc = context_.Snapshot();
    const std::vector<std::string> names = ProfileNames(doc);
    const int defHost = ReadCommonSettings(doc, TProfileReader::Login).DefHost;
    const size_t pick = defHost >= 0 && static_cast<size_t>(defHost) < names.size() ? static_cast<size_t>(defHost) : 0;
    FillProfiles(names.empty() ? std::string() : common::SjisToUtf8(names[pick]));
    if (!names.empty()) LoadProfile(common::SjisToUtf8(names[pick]));
    LoadCommon();
    UpdateControls();
}

QWidget* TFormLogin::BuildProfileTab() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    comboCall_ = new QComboBox(page);
    comboCall_->setObjectName("ComboCall");
    // The combo is editable with `NoInsert`, so typing a new name does not add it to the list.
    // Only `FillProfiles` fills the list, from the saved profiles.
    comboCall_->setEditable(true);
    comboCall_->setInsertPolicy(QComboBox::NoInsert);
    editHost_ = new QLineEdit(page);
    editUser_ = new QLineEdit(page);
    editPass_ = new QLineEdit(page);
    editPass_->setEchoMode(QLineEdit::Password);  // shown as *
    editDir_ = new QLineEdit(page);
    editPort_ = new QLineEdit("21", page);
    checkPasv_ = new QCheckBox(QString::fromUtf8("PASV使用(&A)"), page);
    comboOver_ = Combo(page, {OverModeCaption(0), OverModeCaption(1), OverModeCaption(2), OverModeCaption(3),
                              OverModeCaption(4)});
    comboOver_->setObjectName("ComboOver");
    checkTime_ = new QCheckBox(QString::fromUtf8("時間誤差再計測"), page);
    comboDel_ = Combo(page, {kDeleteCaptions[0], kDeleteCaptions[1], kDeleteCaptions[2]});
    comboDel_->setObjectName("ComboDel");
    editLocal_ = new QLineEdit(page);
    auto* btnLocal = Button(page, "...");
    btnPerm_ = Button(page, "設定...");
    checkIgnorePerm_ = new QCheckBox(QString::fromUtf8("無視(G)"), page);
    editIgnore_ = new QLineEdit(page);
    auto* btnIgnore = Button(page, "...");

    // Line edits get stretch factor 1 so they take the spare width of a row, while buttons, labels
    // and combos keep their size.
    auto row = [page](std::initializer_list<QWidget*> widgets) {
        auto* box = new QWidget(page);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) h->addWidget(w, w->inherits("QLineEdit") ? 1 : 0);
        return box;
    };
    form->addRow(QString::fromUtf8("名称"), comboCall_);
    form->addRow(QString::fromUtf8("ホスト"), editHost_);
    form->addRow(QString::fromUtf8("ユーザー"), editUser_);
    form->addRow(QString::fromUtf8("パスワード"), editPass_);
    form->addRow(QString::fromUtf8("ディレクトリ"), editDir_);
    form->addRow(QString::fromUtf8("ポート"), row({editPort_, checkPasv_}));
    comboNameCode_ = Combo(page, {"自動", "Shift_JIS", "UTF-8"});
    comboNameCode_->setObjectName("ComboNameCode");
    form->addRow(QString::fromUtf8("サーバーのファイル名"), comboNameCode_);
    comboEncryption_ = Combo(page, {kEncryptionCaptions[0], kEncryptionCaptions[1], kEncryptionCaptions[2]});
    comboEncryption_->setObjectName("ComboEncryption");
    form->addRow(QString::fromUtf8("暗号化"), comboEncryption_);
    labelTrust_ = new QLabel(page);
    labelTrust_->setObjectName("LabelTrust");
    labelTrust_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnForgetTrust_ = Button(page, "解除");
    btnForgetTrust_->setObjectName("btnForgetTrust");
    form->addRow(QString::fromUtf8("信頼した証明書"), row({labelTrust_, btnForgetTrust_}));
    form->addRow(QString::fromUtf8("上書き"), row({comboOver_, checkTime_}));
    form->addRow(QString::fromUtf8("削除"), comboDel_);
    form->addRow(QString::fromUtf8("ローカル"), row({editLocal_, btnLocal}));
    form->addRow(QString::fromUtf8("パーミッション"), row({btnPerm_, checkIgnorePerm_}));
    form->addRow(QString::fromUtf8("自動更新対象外"), row({editIgnore_, btnIgnore}));
    auto* btnConnect = Button(page, "接続");
    auto* btnAuto = Button(page, "自動更新");
    auto* btnCheck = Button(page, "確認");
    btnCheck->setObjectName("btnCheck");
    btnCheck->setToolTip(QString::fromUtf8("自動更新で送信・削除するものを、サーバーを変更せずに一覧にします"));
    auto* btnSave = Button(page, "更新(&U)");
    auto* btnDelete = Button(page, "削除(&D)");
    form->addRow(row({btnConnect, btnAuto, btnCheck, btnSave, btnDelete}));

    connect(comboCall_, &QComboBox::activated, this, [this](int index) { LoadProfile(comboCall_->itemText(index).toStdString()); });
    // A typed name loads a profile only when it matches a saved one under `MatchFixedString`. Any
    // other name leaves the fields as they are, ready to be saved under that new name.
    connect(comboCall_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (comboCall_->findText(text, Qt::MatchFixedString) >= 0) LoadProfile(text.toStdString());
    });
    connect(comboOver_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(checkIgnorePerm_, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // The port is adjusted from the previous choice to the new one. `shownEncryption_` is updated
    // afterwards so that the next change sees this one as its previous choice.
    connect(comboEncryption_, &QComboBox::currentIndexChanged, this, [this](int index) {
        editPort_->setText(Q(PortAfterEncryptionChange(editPort_->text().toStdString(), shownEncryption_, index)));
        shownEncryption_ = index;
    });
    connect(btnForgetTrust_, &QPushButton::clicked, this, [this] { ForgetCertificate(); });
    connect(btnLocal, &QPushButton::clicked, this, [this] {
        if (auto folder = Questions().PickFolder("ローカル", editLocal_->text().toStdString())) {
            // The chosen folder is kept with a trailing slash, in the same form as the stored
            // paths.
            editLocal_->setText(Q(common::IncludeTrailingSlash(*folder)));
        }
    });
    connect(btnPerm_, &QPushButton::clicked, this, [this] { EditPermissions(); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { EditIgnoreList(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveProfile(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteProfile(); });
    connect(btnConnect, &QPushButton::clicked, this, [this] { OpenWindow(false); });
    connect(btnAuto, &QPushButton::clicked, this, [this] { OpenWindow(true); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { OpenWindow(true, true); });
    return page;
}

QWidget* TFormLogin::BuildCommonTab() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    listAscii_ = new QListWidget(page);
    listAscii_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* btnAsciiAdd = Button(page, "追加(&A)...");
    btnAsciiDel_ = Button(page, "削除(&D)");
    comboProxy_ = new QComboBox(page);
    comboProxy_->setEditable(true);
    editProxyPort_ = new QLineEdit("21", page);
    spinLatitude_ = new QSpinBox(page);
    spinLatitude_->setRange(1, 59);
    spinLatitude_->setValue(1);
    checkLogSave_ = new QCheckBox(QString::fromUtf8("自動更新のﾛｸﾞを保存する(&L)"), page);
    comboRas_ = Combo(page, {"しない"});
    // Index 0 "しない" means no dial-up. The platform's dial-up entries, which are CP932, follow it,
    // so `SaveCommon` treats index 0 as an empty `RasCon`.
    for (const std::string& entry : platform::Services().dialup->Entries()) comboRas_->addItem(FromStored(entry));
    comboRasDis_ = Combo(page, {kRasDisCaptions[0], kRasDisCaptions[1], kRasDisCaptions[2]});
    checkAutoExit_ = new QCheckBox(QString::fromUtf8("自動更新終了時に閉じる(&E)"), page);
    form->addRow(QString::fromUtf8("ASCII"), listAscii_);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(btnAsciiAdd);
    buttons->addWidget(btnAsciiDel_);
    form->addRow(buttons);
    form->addRow(QString::fromUtf8("プロキシ"), comboProxy_);
    form->addRow(QString::fromUtf8("ポート"), editProxyPort_);
    form->addRow(QString::fromUtf8("上書きと判断する\n時間【分】(&S)："), spinLatitude_);
    form->addRow(checkLogSave_);
    form->addRow(QString::fromUtf8("ダイアルアップ"), comboRas_);
    form->addRow(QString::fromUtf8("切断"), comboRasDis_);
    form->addRow(checkAutoExit_);
    connect(btnAsciiAdd, &QPushButton::clicked, this, [this] { AddAsciiExt(); });
    // `qDeleteAll` deletes the selected items, which removes them from the list. `UpdateControls`
    // then disables the delete button, since nothing is selected any more.
    connect(btnAsciiDel_, &QPushButton::clicked, this, [this] { qDeleteAll(listAscii_->selectedItems()); UpdateControls(); });
    connect(listAscii_, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    return page;
}

QWidget* TFormLogin::BuildSoundTab() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // `i` is captured by value, so each row's buttons act on their own edit and on their own entry
    // of `kSoundNames`.
    for (int i = 0; i < static_cast<int>(kSoundEvents); ++i) {
        editSounds_[i] = new QLineEdit(page);
        editSounds_[i]->setReadOnly(true);
        auto* change = Button(page, "変更(&C)...");
        auto* clear = Button(page, "削除(&D)");
        auto* play = Button(page, "再生(&P)");
        grid->addWidget(new QLabel(QString::fromUtf8(kSoundNames[i]), page), i, 0);
        grid->addWidget(editSounds_[i], i, 1);
        grid->addWidget(change, i, 2);
        grid->addWidget(clear, i, 3);
        grid->addWidget(play, i, 4);
        connect(change, &QPushButton::clicked, this, [this, i] {
            if (auto file = Questions().PickOpenFile(kSoundNames[i], "WAV (*.wav)|*.wav", "")) editSounds_[i]->setText(Q(*file));
        });
        connect(clear, &QPushButton::clicked, this, [this, i] { editSounds_[i]->clear(); });
        connect(play, &QPushButton::clicked, this, [this, i] {
            const std::string file = editSounds_[i]->text().toStdString();
            // Play does nothing when the file does not exist, for example after it was moved.
            if (common::FileExists(file)) platform::Services().sound->PlayWav(file);
        });
    }
    return page;
}

void TFormLogin::FillProfiles(const std::string& select) {
    // Blocking signals keeps `clear` and `setEditText` from firing `editTextChanged`, which would
    // call `LoadProfile` while the list is only half filled. `select` is UTF-8 and is put in as
    // the edit text as it is.
    const QSignalBlocker block(comboCall_);
    comboCall_->clear();
    for (const std::string& name : ProfileNames(context_.Snapshot())) comboCall_->addItem(FromStored(name));
    comboCall_->setEditText(Q(select));
}

std::string TFormLogin::TypedName() const { return comboCall_->currentText().trimmed().toStdString(); }

// An unknown name returns early and leaves every control untouched. A found profile replaces all
// fields of the first tab along with `permLines_`.
void TFormLogin::LoadProfile(const std::string& name) {
    const common::TIniDocument doc = context_.Snapshot();
    const std::optional<std::string> section = FindProfile(doc, name);
    if (!section) return;
    const THostProfile p = ReadHostProfile(doc, *section, TProfileReader::Login);
    {
        // The edit text becomes the section's stored spelling of the name, with signals blocked so
        // that the change does not reload the profile.
        const QSignalBlocker block(comboCall_);
        comboCall_->setEditText(FromStored(*section));
    }
    editHost_->setText(FromStored(p.Host));
    editUser_->setText(FromStored(p.User));
    editPass_->setText(FromStored(p.Pass));
    editDir_->setText(FromStored(p.Dir));
    editPort_->setText(FromStored(p.Port));
    checkPasv_->setChecked(p.Pasv);
    comboNameCode_->setCurrentIndex(p.NameCode);
    {
        const QSignalBlocker block(comboEncryption_);  // the stored port stays as stored
        comboEncryption_->setCurrentIndex(p.Encryption);
        shownEncryption_ = p.Encryption;
    }
    labelTrust_->setText(p.TrustCert.empty() ? QString::fromUtf8("なし") : Q(p.TrustCert));
    btnForgetTrust_->setEnabled(!p.TrustCert.empty());
    comboOver_->setCurrentIndex(p.Over);
    checkTime_->setChecked(p.CheckDate);
    comboDel_->setCurrentIndex(p.Delete);
    // `Local` travels as UTF-8 and is shown without conversion; `SaveProfile` reports whether
    // `WriteHostProfile` could store it.
    editLocal_->setText(Q(p.Local));
    editIgnore_->setText(FromStored(p.Ignore));
    checkIgnorePerm_->setChecked(p.IgnorePerm);
    permLines_.clear();
    for (const std::string& value : p.PermValues) permLines_.push_back(common::SjisToUtf8(value));
    UpdateControls();
}

// Only the host is trimmed; user, password, directory and port are kept exactly as typed. The date
// check is not read from the controls here, because `SaveProfile` passes it separately.
THostProfile TFormLogin::ProfileFromControls() const {
    THostProfile p;
    p.Host = ToStored(editHost_->text().trimmed());
    p.User = ToStored(editUser_->text());
    p.Pass = ToStored(editPass_->text());
    p.Dir = ToStored(editDir_->text());
    p.Port = ToStored(editPort_->text());
    p.Pasv = checkPasv_->isChecked();
    p.NameCode = comboNameCode_->currentIndex();
    p.Encryption = comboEncryption_->currentIndex();
    p.Over = comboOver_->currentIndex();
    p.Delete = comboDel_->currentIndex();
    p.Local = editLocal_->text().toStdString();
    p.Ignore = ToStored(editIgnore_->text());
    p.IgnorePerm = checkIgnorePerm_->isChecked();
    for (const std::string& line : permLines_) p.PermValues.push_back(common::Utf8ToSjis(line));
    return p;
}

bool TFormLogin::SaveProfile() {
    const std::string name = TypedName();
    if (name.empty()) {
        Questions().Show("名称を入力してください", kProgramName, platform::TIcon::Warning);
        return false;
    }
    // A name is refused when it has no exact CP932 form, or when `SameText` finds it equal to the
    // common section's name, so that a profile can never overwrite the common settings.
    const std::optional<std::string> typed = common::Utf8ToSjisExact(name);
    if (!typed || common::SameText(*typed, kCommonSection)) {
        Questions().Show("名称を入力してください", kProgramName, platform::TIcon::Warning);
        return false;
    }
    const common::TIniDocument before = context_.Snapshot();
    // An existing profile keeps its stored section spelling; a new one is created under the typed
    // name's CP932 form.
    const std::string section = FindProfile(before, name).value_or(*typed);
    const THostProfile profile = ProfileFromControls();
    // The date check counts only in over mode 2, the only mode in which `UpdateControls` shows
    // `checkTime_`.
    const bool checkDate = comboOver_->currentIndex() == 2 && checkTime_->isChecked();
    bool written = false;
    context_.Settings().Update([&](common::TIniDocument& doc) {
        written = WriteHostProfile(doc, section, profile, checkDate);
    });
    if (!written) {
        Questions().Show(common::Format("ﾌｫﾙﾀﾞ\r\n%s\r\nはShift_JISで表せない文字を含みます", {profile.Local}), kProgramName,
                         platform::TIcon::Error);
        return false;
    }
    // The list is refilled so that a newly created name appears in it, with the saved profile
    // selected.
    FillProfiles(common::SjisToUtf8(section));
    return true;
}

void TFormLogin::DeleteProfile() {
    const std::string name = TypedName();
    const std::optional<std::string> section = FindProfile(context_.Snapshot(), name);
    // A name that is not a saved profile returns silently, without asking.
    if (!section) return;
    if (Questions().Ask(common::Format("\"%s\" を削除します", {name}), kProgramName, platform::TButtons::OkCancel,
                        platform::TIcon::Question, platform::TAnswer::Cancel) != platform::TAnswer::Ok) {
        return;
    }
    context_.Settings().EraseSection(*section);
    // After the erase the name box is emptied, but the fields keep the deleted profile's values
    // until something else is loaded.
    FillProfiles("");
}

void TFormLogin::LoadCommon() {
    const TCommonSettings s = ReadCommonSettings(context_.Snapshot(), TProfileReader::Login);
    listAscii_->clear();
    const TAsciiExts exts = TAsciiExts::Parse(s.Ascii);
    for (const std::string& ext : exts.Entries()) listAscii_->addItem(FromStored(ext));
    comboProxy_->clear();
    for (const std::string& host : s.RecentProxies) comboProxy_->addItem(FromStored(host));
    comboProxy_->setEditText(FromStored(s.Proxy));
    editProxyPort_->setText(FromStored(s.ProxyPort));
    spinLatitude_->setValue(std::clamp(s.Latitude, 1, 59));
    checkLogSave_->setChecked(s.LogSave);
    checkAutoExit_->setChecked(s.AutoExit);
    const int ras = comboRas_->findText(FromStored(s.RasCon));
    // The saved connection is selected when it is still among the platform's entries. It falls
    // back to "しない" when `RasCon` is empty or the entry no longer exists.
    comboRas_->setCurrentIndex(s.RasCon.empty() || ras < 0 ? 0 : ras);
    comboRasDis_->setCurrentIndex(s.RasDis);
    for (size_t i = 0; i < kSoundEvents; ++i) editSounds_[i]->setText(Q(s.Sounds[i]));
    // `context_.sounds` is refreshed so that other windows play the sounds currently set.
    context_.sounds = s.Sounds;
}

void TFormLogin::SaveCommon() {
    // Starting from the stored settings keeps any field this dialog does not edit.
    TCommonSettings s = ReadCommonSettings(context_.Snapshot(), TProfileReader::Login);
    const std::vector<std::string> names = ProfileNames(context_.Snapshot());
    const std::optional<std::string> current = FindProfile(context_.Snapshot(), TypedName());
    // `DefHost` becomes the position of the current profile in `ProfileNames` order, or -1 when
    // the typed name is not saved. With names {A, B} and B shown, it is 1.
    s.DefHost = -1;
    for (size_t i = 0; current && i < names.size(); ++i) {
        if (names[i] == *current) s.DefHost = static_cast<int>(i);
    }
    std::vector<std::string> exts;
    for (int i = 0; i < listAscii_->count(); ++i) exts.push_back(ToStored(listAscii_->item(i)->text()));
    std::string joined;
    // Extensions are joined with commas, so the list [".txt", ".htm"] is stored as ".txt,.htm".
    for (const std::string& e : exts) joined += (joined.empty() ? "" : ",") + e;
    s.Ascii = joined;
    s.Proxy = ToStored(comboProxy_->currentText().trimmed());
    s.ProxyPort = ToStored(editProxyPort_->text());
    s.Latitude = spinLatitude_->value();
    s.LogSave = checkLogSave_->isChecked();
    s.AutoExit = checkAutoExit_->isChecked();
    s.RasCon = comboRas_->currentIndex() <= 0 ? std::string() : ToStored(comboRas_->currentText());
    s.RasDis = comboRasDis_->currentIndex();
    // Sound paths are taken as UTF-8 straight from the edits, with no CP932 conversion, just as
    // `LoadCommon` shows them.
    for (size_t i = 0; i < kSoundEvents; ++i) s.Sounds[i] = editSounds_[i]->text().toStdString();
    context_.Settings().Update([&](common::TIniDocument& doc) { WriteCommonSettings(doc, s); });
    context_.sounds = s.Sounds;
}

void TFormLogin::AddAsciiExt() {
    std::optional<std::string> text = Questions().InputBox("入力", "拡張子を入力してください", "");
    if (!text || text->empty()) return;
    // A leading dot is added when it is missing, so "txt" becomes ".txt". A cancelled or empty
    // input adds nothing.
    if (text->front() != '.') text->insert(text->begin(), '.');
    for (int i = 0; i < listAscii_->count(); ++i) {
        // An exact, case-sensitive duplicate is dropped silently, so ".TXT" and ".txt" can both be
        // listed.
        if (listAscii_->item(i)->text().toStdString() == *text) return;
    }
    listAscii_->addItem(Q(*text));
}

void TFormLogin::EditPermissions() {
    TFormPerList dialog(permLines_, editLocal_->text().toStdString(), this);
    // `permLines_` changes only when the dialog is accepted; a cancel keeps the old list.
    if (dialog.exec() == QDialog::Accepted) permLines_ = dialog.Lines();
}

void TFormLogin::EditIgnoreList() {
    TFormOut dialog(editLocal_->text().toStdString(), editIgnore_->text().toStdString(), this);
    if (dialog.exec() == QDialog::Accepted) editIgnore_->setText(Q(dialog.Stored()));
}

void TFormLogin::ForgetCertificate() {
    // Nothing happens unless the typed name is a saved profile; the label and button change only
    // after the settings are updated.
    const std::optional<std::string> section = FindProfile(context_.Snapshot(), TypedName());
    if (!section) return;
    context_.Settings().Update([&](common::TIniDocument& doc) { ForgetTrustedCertificate(doc, *section); });
    labelTrust_->setText(QString::fromUtf8("なし"));
    btnForgetTrust_->setEnabled(false);
}

void TFormLogin::OpenWindow(bool automatic, bool preview) {
    if (TypedName().empty()) {
        Questions().Show("名称を入力してください", kProgramName, platform::TIcon::Warning);
        return;
    }
    // The proxy history is written first, as keys Proxy0 to Proxy(`kRecentProxies`-1). Keys beyond
    // the current list length are deleted so that entries dropped from it do not linger. This
    // write stays in place even when `SaveProfile` refuses the name below.
    TCommonSettings recent = ReadCommonSettings(context_.Snapshot(), TProfileReader::Login);
    RememberProxy(recent.RecentProxies, ToStored(comboProxy_->currentText().trimmed()));
    context_.Settings().Update([&](common::TIniDocument& doc) {
        for (size_t i = 0; i < kRecentProxies; ++i) {
            const std::string key = "Proxy" + std::to_string(i);
            if (i < recent.RecentProxies.size()) {
                doc.Set(kCommonSection, key, recent.RecentProxies[i]);
            } else {
                doc.DeleteKey(kCommonSection, key);
            }
        }
    });
    if (!SaveProfile()) return;
    SaveCommon();
    // `context_.profile` becomes the saved section's name, which the windows below read from the
    // context.
    context_.profile = FindProfile(context_.Snapshot(), TypedName()).value_or("");
    // The dialog is hidden while the child window runs. Without this, closing that window could
    // count as the last window closing and end the program. The previous setting is restored
    // afterwards.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    hide();
    if (automatic) {
        TFormAuto window(context_, nullptr, preview ? TFormAuto::TStart::Preview : TFormAuto::TStart::Run);
        window.exec();
    } else {
        TFormMain window(context_);
        // The manual window is not run with `exec`, so a local event loop blocks here until it
        // emits `Closed`.
        QEventLoop loop;
        connect(&window, &TFormMain::Closed, &loop, &QEventLoop::quit);
        window.show();
        loop.exec();
    }
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    // Both the profile and the common settings are reloaded, so that anything the window wrote is
    // shown when the dialog returns.
    LoadProfile(TypedName());
    LoadCommon();
    show();
}

void TFormLogin::UpdateControls() {
    // `checkTime_` is visible only in over mode 2. The permissions button is disabled while
    // permissions are ignored, and the ASCII delete button needs a selection.
    checkTime_->setVisible(comboOver_->currentIndex() == 2);
    btnPerm_->setEnabled(!checkIgnorePerm_->isChecked());
    btnAsciiDel_->setEnabled(!listAscii_->selectedItems().isEmpty());
}

void TFormLogin::closeEvent(QCloseEvent* event) {
    // The common settings are saved before the dialog closes. `closing_` is true only during the
    // base call, so `reject` lets that one call through.
    SaveCommon();
    closing_ = true;
    QDialog::closeEvent(event);  // which calls reject()
    closing_ = false;
}

void TFormLogin::reject() {
    // Outside `closeEvent`, as when Escape is pressed, `reject` does nothing and the dialog stays
    // open.
    if (closing_) QDialog::reject();
}

}  // namespace uploader::ui
