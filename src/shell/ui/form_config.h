#pragma once
// The options dialog ("環境設定"). It works on copies of the options, the
// keyboard assignments, the encoding list and the ASCII extensions; only OK
// makes the chosen values available, and the caller takes them over.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shell/command_table.h"
#include "shell/encoding_list.h"
#include "shell/settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace shell::ui {

class THotKeyEdit;

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    TFormConfig(const TSettings& settings, const TShortcutSet& shortcuts, const TSysFontList& encodings,
                std::vector<std::string> asciiExtensions, QWidget* parent = nullptr);

    // The values after OK (the originals before).
    const TSettings& ChosenSettings() const { return settings_; }
    const TShortcutSet& ChosenShortcuts() const { return shortcuts_; }
    const TSysFontList& ChosenEncodings() const { return encodings_; }
    const std::vector<std::string>& ChosenAsciiExtensions() const { return asciiExt_; }
    // What OK changed that other windows must follow.
    bool PageDisplayChanged() const { return pageDisplayChanged_; }
    bool ThumbnailSizeChanged() const { return thumbnailSizeChanged_; }

    QTabWidget* Tabs() const { return tabs_; }

    void accept() override;
    void done(int result) override;

private:
    using TStore = std::function<void(TSettings&)>;

    QWidget* AddTab(const char* caption, QFormLayout** form);
    QCheckBox* AddCheck(QFormLayout* form, const char* name, const char* caption, bool TSettings::*field);
    QSpinBox* AddSpin(QFormLayout* form, const char* name, const char* caption, int TSettings::*field, int min,
                      int max);
    QComboBox* AddCombo(QFormLayout* form, const char* name, const char* caption, int TSettings::*field,
                        std::initializer_list<const char*> items);
    QLineEdit* AddPath(QFormLayout* form, const char* name, const char* caption, std::string TSettings::*field,
                       bool browse);
    QToolButton* AddColour(QFormLayout* form, const char* name, const char* caption, int TSettings::*field);

    void BuildPageTab();
    void BuildKeyboardTab();
    void BuildExtEditorTab();
    void BuildItemTab();
    void BuildFtpImageTab();
    void BuildFtpTab();
    void BuildEncodingTab();
    void BuildOtherTab();

    // "ｷｰﾎﾞｰﾄﾞ"
    void FillFunctionList();
    int SelectedCommand() const;
    void ShowSelectedKey();
    void AssignHotKey();
    void SetKey(int index, TShortcut key);
    // "FTP"
    void AddAsciiExtension();
    void FillAsciiList();
    // "文字ｺｰﾄﾞ"
    void FillEncodingGrid();
    void EditEncoding(int row);

    void ShowHelp();

    TSettings settings_;
    TShortcutSet shortcuts_;
    TSysFontList encodings_;
    std::vector<std::string> asciiExt_;
    std::vector<TStore> stores_;
    std::array<int, 16> toolCol_{};
    bool pageDisplayChanged_ = false;
    bool thumbnailSizeChanged_ = false;

    QTabWidget* tabs_ = nullptr;
    std::array<QToolButton*, 16> swatches_{};
    QComboBox* comboCategory_ = nullptr;
    QListWidget* listFunction_ = nullptr;
    THotKeyEdit* hotKey_ = nullptr;
    QListWidget* listAsciiExt_ = nullptr;
    QTableWidget* gridEncode_ = nullptr;
};

// The colour dialog's custom colours as the settings keep them
// ("ColorA=BBGGRR" in hexadecimal), empty for an unused slot.
void ApplyCustomColours(const std::array<std::string, 16>& texts);
std::array<std::string, 16> CustomColourTexts();

}  // namespace shell::ui
