#pragma once
// The permission dialogs: `TFormPer` (nine boxes, owner, group and other),
// `TFormPerFile` (one entry of the permission list) and `TFormPerList` (the
// whole list of a profile); and `TFormOut`, the exclusion list.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;

namespace uploader::ui {

class TFormPer : public QDialog {
    Q_OBJECT
public:
    explicit TFormPer(QWidget* parent = nullptr);
    // Group 0 owner, 1 group, 2 other; a value 0..7.
    void SetValue(int group, int value);
    int Value(int group) const;
    std::string Text() const;  // "%d%d%d"
    QCheckBox* Box(int group, int bit) const { return boxes_[group][bit]; }  // bit 0 Read, 1 Write, 2 Execute
    QGroupBox* Group(int group) const { return groups_[group]; }

private:
    void UpdateCaption(int group);
    QGroupBox* groups_[3] = {};
    QCheckBox* boxes_[3][3] = {};
};

class TFormPerFile : public QDialog {
    Q_OBJECT
public:
    // The pickers start in `localFolder` (the profile's local folder, UTF-8)
    // when it exists, otherwise in the program's current folder.
    explicit TFormPerFile(const std::string& localFolder = {}, QWidget* parent = nullptr);
    void SetEntry(const std::string& path, const std::string& perm);  // UTF-8
    std::string Path() const;
    std::string Permission() const;
    QLineEdit* PathEdit() const { return editPath_; }
    QLineEdit* PermEdit() const { return editPerm_; }
    void accept() override;  // checks the entry first
    void PickFile();
    void PickFolder();

private:
    std::string StartFolder() const;
    std::string localFolder_;
    QLineEdit* editPath_ = nullptr;
    QLineEdit* editPerm_ = nullptr;
};

class TFormPerList : public QDialog {
    Q_OBJECT
public:
    // `lines` "path,digits", UTF-8; `localFolder` where the entry dialog's
    // pickers start.
    TFormPerList(const std::vector<std::string>& lines, const std::string& localFolder, QWidget* parent = nullptr);
    std::vector<std::string> Lines() const;
    QListWidget* List() const { return list_; }
    // Opens the entry dialog on a row (or a new one for -1) and takes its
    // result; the dialog can be replaced by a test through `editEntry`.
    void EditRow(int row);
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string&, const std::string&)> editEntry;

private:
    QListWidget* list_ = nullptr;
};

class TFormOut : public QDialog {
    Q_OBJECT
public:
    // `local` the profile's local folder (UTF-8); `stored` the list as in the
    // exclusion field ("a/;b.txt", UTF-8).
    TFormOut(const std::string& local, const std::string& stored, QWidget* parent = nullptr);
    std::string Stored() const;
    QListWidget* List() const { return list_; }
    void AddTyped();
    void AddFiles();
    void AddFolder();
    void EditRow(int row);
    void DeleteSelected();

private:
    bool Add(const std::string& path);
    std::string local_;
    QListWidget* list_ = nullptr;
};

}  // namespace uploader::ui
