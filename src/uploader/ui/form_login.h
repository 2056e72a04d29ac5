#pragma once
// The profile dialog: the host profiles of "Skyferry.ini", the common
// settings, the event sounds and the transfer record viewer. It opens the
// manual or the automatic window for the profile shown.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "uploader/profile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace uploader::ui {

struct TUploaderContext;
class TRecordViewer;

// The program's folder as "ExePath" of "Skyferry.ini" holds it: CP932 bytes,
// "/" separators, ending in "/", like every path in that file. None when
// the folder has no CP932 form (never substituted).
std::optional<std::string> StoredExePath(const std::string& programFolder);

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(TUploaderContext& context, QWidget* parent = nullptr);

    // Loads the profile of that name (UTF-8) into the first tab.
    void LoadProfile(const std::string& name);
    // "更新(&U)": saves the first tab under the typed name.
    bool SaveProfile();
    // "削除(&D)": removes the profile after asking.
    void DeleteProfile();
    void LoadCommon();
    void SaveCommon();
    // "接続" (manual), "自動更新" (automatic) and "確認" (the automatic
    // window starting with a dry run).
    void OpenWindow(bool automatic, bool preview = false);
    // "解除": the profile no longer trusts the certificate it kept.
    void ForgetCertificate();
    // "追加(&A)..." of the ASCII list.
    void AddAsciiExt();
    void EditPermissions();
    void EditIgnoreList();

    QComboBox* ComboCall() const { return comboCall_; }
    QLineEdit* EditHost() const { return editHost_; }
    QLineEdit* EditUser() const { return editUser_; }
    QLineEdit* EditPass() const { return editPass_; }
    QLineEdit* EditDir() const { return editDir_; }
    QLineEdit* EditPort() const { return editPort_; }
    QLineEdit* EditLocal() const { return editLocal_; }
    QLineEdit* EditIgnore() const { return editIgnore_; }
    QCheckBox* CheckPasv() const { return checkPasv_; }
    QComboBox* ComboNameCode() const { return comboNameCode_; }
    QComboBox* ComboEncryption() const { return comboEncryption_; }
    QLabel* TrustLabel() const { return labelTrust_; }
    QPushButton* ForgetTrustButton() const { return btnForgetTrust_; }
    QCheckBox* CheckTime() const { return checkTime_; }
    QCheckBox* CheckIgnorePerm() const { return checkIgnorePerm_; }
    QComboBox* ComboOver() const { return comboOver_; }
    QComboBox* ComboDel() const { return comboDel_; }
    QPushButton* PermButton() const { return btnPerm_; }
    QListWidget* ListAscii() const { return listAscii_; }
    QComboBox* ComboProxy() const { return comboProxy_; }
    QLineEdit* EditProxyPort() const { return editProxyPort_; }
    QSpinBox* SpinLatitude() const { return spinLatitude_; }
    QCheckBox* CheckLogSave() const { return checkLogSave_; }
    QCheckBox* CheckAutoExit() const { return checkAutoExit_; }
    QComboBox* ComboRas() const { return comboRas_; }
    QComboBox* ComboRasDis() const { return comboRasDis_; }
    QLineEdit* SoundFile(int event) const { return editSounds_[event]; }
    TRecordViewer* Records() const { return records_; }
    QTabWidget* Tabs() const { return tabs_; }
    // The permission list being edited ("path,digits", UTF-8).
    std::vector<std::string> PermissionLines() const { return permLines_; }
    void SetPermissionLines(std::vector<std::string> lines) { permLines_ = std::move(lines); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape does not end the program; the title bar's close does.
    void reject() override;

private:
    QWidget* BuildProfileTab();
    QWidget* BuildCommonTab();
    QWidget* BuildSoundTab();
    void FillProfiles(const std::string& select);
    THostProfile ProfileFromControls() const;
    std::string TypedName() const;
    void UpdateControls();

    TUploaderContext& context_;
    std::vector<std::string> permLines_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* comboCall_ = nullptr;
    QLineEdit* editHost_ = nullptr;
    QLineEdit* editUser_ = nullptr;
    QLineEdit* editPass_ = nullptr;
    QLineEdit* editDir_ = nullptr;
    QLineEdit* editPort_ = nullptr;
    QCheckBox* checkPasv_ = nullptr;
    QComboBox* comboNameCode_ = nullptr;
    QComboBox* comboEncryption_ = nullptr;
    int shownEncryption_ = 0;  // the choice before the current change
    QLabel* labelTrust_ = nullptr;
    QPushButton* btnForgetTrust_ = nullptr;
    bool closing_ = false;
    QComboBox* comboOver_ = nullptr;
    QCheckBox* checkTime_ = nullptr;
    QComboBox* comboDel_ = nullptr;
    QLineEdit* editLocal_ = nullptr;
    QPushButton* btnPerm_ = nullptr;
    QCheckBox* checkIgnorePerm_ = nullptr;
    QLineEdit* editIgnore_ = nullptr;
    QListWidget* listAscii_ = nullptr;
    QPushButton* btnAsciiDel_ = nullptr;
    QComboBox* comboProxy_ = nullptr;
    QLineEdit* editProxyPort_ = nullptr;
    QSpinBox* spinLatitude_ = nullptr;
    QCheckBox* checkLogSave_ = nullptr;
    QComboBox* comboRas_ = nullptr;
    QComboBox* comboRasDis_ = nullptr;
    QCheckBox* checkAutoExit_ = nullptr;
    QLineEdit* editSounds_[kSoundEvents] = {};
    TRecordViewer* records_ = nullptr;
};

}  // namespace uploader::ui
