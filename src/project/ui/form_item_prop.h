#pragma once
// The item property dialog (TFormItemProp) of "ﾌﾟﾛﾊﾟﾃｨ" and of every
// "新規作成": one item with its name, address, comment, source file, FTP
// settings, size and download time; or several rows, of which only the
// upload mark and the permissions are edited.
#include <QDialog>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace project {
class TItem;
class TItemFactory;
}  // namespace project

namespace project::ui {

class TFormItemProp;

// Adds up the sizes of the dialog's items at idle priority. Every look at
// an item is handed to the main thread, one item at a time.
class TSizeThread : public QThread {
    Q_OBJECT
public:
    explicit TSizeThread(TFormItemProp& dialog) : dialog_(dialog) {}
    void Stop() { stop_ = true; }
    bool Finished() const { return finished_; }

protected:
    void run() override;

private:
    TFormItemProp& dialog_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
};

class TFormItemProp : public QDialog {
    Q_OBJECT
public:
    // One item; `isNew` for the item of a "新規作成".
    TFormItemProp(TItemFactory& factory, TItem* item, bool isNew, QWidget* parent = nullptr);
    // Several rows.
    TFormItemProp(TItemFactory& factory, std::vector<TItem*> items, QWidget* parent = nullptr);
    // Stops the size thread and waits for it.
    ~TFormItemProp() override;

    // The OK checks in their order; false keeps the dialog open.
    bool Apply();
    // After Apply: whether the item's address may have changed (the caller
    // then asks about referring pages).
    bool AddressChanged() const { return addressChanged_; }
    // The upload settings file where "CheckDate" goes (Skyferry.ini).
    void SetUploaderIniPath(std::string path) { uploaderIni_ = std::move(path); }
    // Adds, for a page, the sizes of the items its body refers to; none
    // leaves the whole-page total out.
    using TReferencedItems = std::function<std::vector<int32_t>(TItem& page)>;
    void SetReferencedItems(TReferencedItems collect) { referenced_ = std::move(collect); }

    // The size calculation (started by a click on "計算する", or at once
    // for images, sounds and files).
    void StartSizeCalculation();
    bool SizeRunning() const { return thread_ && !thread_->Finished(); }
    void WaitForSize();  // handles events until the thread is done
    void StopSizeCalculation();

    // Controls, for the window's own tests.
    QLineEdit* nameEdit = nullptr;
    QLineEdit* urlEdit = nullptr;
    QLineEdit* commentEdit = nullptr;
    QLineEdit* sourceEdit = nullptr;
    QPushButton* changeButton = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* previewLabel = nullptr;
    QTabWidget* tabs = nullptr;
    QCheckBox* excludedCheck = nullptr;
    QCheckBox* permissionCheck = nullptr;
    QCheckBox* permissionBits[9] = {};  // owner r w x, group r w x, other r w x
    QLabel* permissionGroups[3] = {};
    QLineEdit* hostEdit = nullptr;
    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* remoteEdit = nullptr;
    QLineEdit* portEdit = nullptr;
    QComboBox* overwriteCombo = nullptr;
    QCheckBox* checkDateCheck = nullptr;
    QComboBox* deleteCombo = nullptr;

    // The permission value as the boxes show it (several rows: the ticked
    // bits only).
    int32_t PermissionValue() const;
    // Takes a chosen file as "変更..." does.
    void TakeChosenPath(const std::string& path);

    // Called by the size thread in the main thread.
    bool SizeStep();

signals:
    void sizeProgress();

protected:
    void accept() override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSingle();
    void BuildSeveral();
    QWidget* BuildPermissionBox(QWidget* parent);
    QWidget* BuildHomeFtp(QWidget* parent);
    void LoadSingle();
    void LoadSeveral();
    void UpdatePermissionCaptions();
    void UpdateVisibility();
    void ShowSize();
    void ChooseSource();
    bool ApplyName();
    bool ApplyUrl();
    void ApplyComment();
    bool ApplySource();
    void ApplyUploadSettings();
    void ApplyHomeFtp();
    bool ApplySeveral();
    void RefillSizeLabelAsLink();

    TItemFactory& factory_;
    TItem* item_ = nullptr;
    std::vector<TItem*> items_;
    bool isNew_ = false;
    bool several_ = false;
    bool urlTree_ = false;
    bool showSource_ = false, showUrl_ = false, showComment_ = false;
    bool firstShow_ = true;
    bool addressChanged_ = false;
    std::string oldUrl_, oldOwnUrl_, oldName_;
    std::string uploaderIni_;
    TReferencedItems referenced_;

    // Several rows: what the boxes showed, so that only touched fields
    // are applied.
    Qt::CheckState initialExcluded_ = Qt::Unchecked;
    Qt::CheckState initialPermission_ = Qt::Unchecked;
    Qt::CheckState initialBits_[9] = {};

    // The size walk: ids still to visit, totals.
    TSizeThread* thread_ = nullptr;
    std::vector<int32_t> pending_;
    std::vector<int32_t> pagePending_;
    int64_t total_ = 0;
    int64_t wholePage_ = 0;
    bool hasWholePage_ = false;
};

// 12-bit permission value (owner bits 8-10, group 4-6, other 0-2) and the
// digit a group's caption shows.
inline constexpr int32_t kFolderPermission = 0x755;
inline constexpr int32_t kFilePermission = 0x644;

// The items with everything below them, each once.
std::vector<TItem*> WithEverythingBelow(const std::vector<TItem*>& items);
// Asks "参照ﾍﾟｰｼﾞの更新情報を更新しますか？" and on Yes runs the
// project's referring-pages update for the items.
void AskUpdateReferrers(TItemFactory& factory, const std::vector<TItem*>& items);
// The property dialog as the file list and the reference window show it:
// for one item, after OK with a changed address, the question above for
// the item (a home or an address of the URL folder alone, anything else
// with everything below it); several items get the several-items form.
// Answers whether OK was chosen.
bool ShowItemProperties(TItemFactory& factory, const std::vector<int32_t>& ids, QWidget* parent);

}  // namespace project::ui
