/*
 * Tests the preferences dialog TFormConfig on its own and as opened through the main window's
 * command 8. Dialog tests build it from given settings, shortcuts, encodings and ASCII extensions,
 * set its controls found by object name, close it with accept or reject, and read its Chosen
 * results. Scripted questions and a null help service stand in for message boxes and help. The
 * main-window tests share the global Settings() and EncodingList() and a registry file in a
 * temporary folder, and the restart test puts those globals back to defaults.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "common/convert.h"
#include "common/fileutil.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/help.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/project.h"
#include "qt_app.h"
#include "shell/key_file.h"
#include "shell/settings.h"
#include "shell/ui/editor_app.h"
#include "shell/ui/form_config.h"
#include "shell/ui/form_edit_enc.h"
#include "shell/ui/form_main.h"
#include "shell/ui/hot_key_edit.h"
#include "support/temp_dir.h"

namespace shell::ui {
namespace {

using platform::TAnswer;
using testing_support::ReadAll;
using testing_support::TempDir;

std::string Text(const QString& s) { return s.toStdString(); }

// Looks a child widget up by object name; a missing one fails the test and comes back as null.
template <class W>
W* Find(QWidget* parent, const char* name) {
    W* w = parent->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void PressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Only a press is sent, with no release; the tests show this alone is enough to change the hot
    // key edit.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
}

void LeaveFocus(QWidget* w) {
    // The tests send this before switching to another command, so that the key just typed is taken
    // for the current one.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Runs `act` on the modal dialog that `open` shows, once it is up.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act) {
    bool acted = false;
    // The zero timer runs inside the modal dialog's own event loop, so the dialog is up when act
    // runs; act must close it, or open never returns.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        acted = true;
        act(dialog);
    });
    open();
    // False if open returned without any modal dialog ever running the timer.
    EXPECT_TRUE(acted);
}

class FormConfigTest : public ::testing::Test {
protected:
    FormConfigTest() {
        testing_support::Application();
        // Both doubles stay installed for the whole test; the destructor puts back the previous
        // services.
        previous = platform::InstallServices({.questions = &questions, .help = &help});
    }
    ~FormConfigTest() override { platform::InstallServices(previous); }

    // Every dialog built here gets DefaultEncodings(); only settings, shortcuts and ASCII
    // extensions vary.
    std::unique_ptr<TFormConfig> Dialog(const TSettings& settings = {}, const TShortcutSet& keys = DefaultShortcuts(),
                                        std::vector<std::string> ascii = {}) {
        return std::make_unique<TFormConfig>(settings, keys, DefaultEncodings(), std::move(ascii));
    }

    // Chooses a command of the keyboard tab by category and name.
    void SelectCommand(TFormConfig& d, TCommandCategory category, int index) {
        // The category combo's index is the enum's value.
        Find<QComboBox>(&d, "ComboCategory")->setCurrentIndex(static_cast<int>(category));
        QListWidget* list = Find<QListWidget>(&d, "ListFunction");
        // index is the command's number, kept in each item's UserRole rather than its row; the
        // loop selects the row that holds it.
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == index) list->setCurrentRow(row);
        }
        // Fails if the chosen category lists no such command.
        ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), index);
    }

    platform::TScriptedQuestions questions;
    platform::TNullHelp help;
    platform::TServices previous;
};

TEST_F(FormConfigTest, TabsAndCaptions) {
    auto d = Dialog();
    EXPECT_EQ(Text(d->windowTitle()), "環境設定");
    std::vector<std::string> tabs;
    for (int i = 0; i < d->Tabs()->count(); ++i) tabs.push_back(Text(d->Tabs()->tabText(i)));
    EXPECT_EQ(tabs, (std::vector<std::string>{"ﾍﾟｰｼﾞ", "ｷｰﾎﾞｰﾄﾞ", "[拡張]ｴﾃﾞｨﾀ", "ｱｲﾃﾑ", "FTPｲﾒｰｼﾞ", "FTP", "文字ｺｰﾄﾞ",
                                              "その他"}));
    EXPECT_EQ(Text(Find<QCheckBox>(d.get(), "CheckTagLayout")->text()), "ﾀｸﾞ整形(&T)");
    EXPECT_EQ(Text(Find<QCheckBox>(d.get(), "CheckBackup")->text()), "保存時にﾊﾞｯｸｱｯﾌﾟ(&B)");
    QComboBox* remove = Find<QComboBox>(d.get(), "ComboFtpRemove");
    EXPECT_EQ(Text(remove->itemText(0)), "自動削除");
    EXPECT_EQ(Text(remove->itemText(2)), "何もしない");
    // The other FTP program's group is kept but not shown.
    EXPECT_TRUE(Find<QGroupBox>(d.get(), "GroupOtherFtp")->isHidden());

    // Help follows the current tab: the FTP tab and the first tab give different topics.
    d->Tabs()->setCurrentIndex(5);
    Find<QPushButton>(d.get(), "btnHelp")->click();
    const int ftpTopic = help.last;
    d->Tabs()->setCurrentIndex(0);
    Find<QPushButton>(d.get(), "btnHelp")->click();
    EXPECT_NE(help.last, ftpTopic);
}

TEST_F(FormConfigTest, OkTakesTheControlsAndCancelNothing) {
    TSettings start;
    start.backup = 3;
    start.recoverTime = 60;
    // The same edits twice: reject must leave ChosenSettings equal to the input, accept must take
    // every edited control.
    for (bool ok : {false, true}) {
        auto d = Dialog(start);
        EXPECT_EQ(Find<QSpinBox>(d.get(), "SpinBackup")->value(), 3);
        EXPECT_EQ(Find<QSpinBox>(d.get(), "SpinRecoverTime")->value(), 60);
        Find<QSpinBox>(d.get(), "SpinFtpMin")->setValue(12);
        Find<QComboBox>(d.get(), "ComboRetCode")->setCurrentIndex(2);
        Find<QCheckBox>(d.get(), "CheckTagLayout")->setChecked(false);
        Find<QRadioButton>(d.get(), "RadioEnterEndsParagraph")->setChecked(true);
        Find<QLineEdit>(d.get(), "EditIEPath")->setText("/usr/bin/firefox");
        Find<QComboBox>(d.get(), "ComboExtMemoFont")->setEditText(QString::fromUtf8("ＭＳ 明朝"));
        Find<QSpinBox>(d.get(), "SpinIModeColumns")->setValue(10);
        Find<QCheckBox>(d.get(), "CheckBackup")->setChecked(false);  // no backups: 0, whatever the count says
        Find<QSpinBox>(d.get(), "SpinRecoverTime")->setValue(0);    // no recovery copy
        if (ok) {
            d->accept();
        } else {
            d->reject();
        }
        const TSettings& s = d->ChosenSettings();
        if (!ok) {
            EXPECT_EQ(s, start);
            continue;
        }
        EXPECT_EQ(s.ftpMin, 12);
        EXPECT_EQ(s.retCode, 2);
        EXPECT_FALSE(s.tagLayout);
        // Choosing the paragraph radio button is what sets swapRet.
        EXPECT_TRUE(s.swapRet);
        EXPECT_EQ(s.iePath, "/usr/bin/firefox");
        // Font names are handed back in Shift-JIS, not in the UTF-8 the control shows.
        EXPECT_EQ(s.extMemoFont, common::Utf8ToSjis("ＭＳ 明朝"));
        EXPECT_EQ(s.iModeSize, IModeSize(10, 8));
        EXPECT_EQ(s.backup, 0);
        EXPECT_EQ(s.recoverTime, 0);
        // What the dialog does not show stays as it was.
        EXPECT_EQ(s.treeWidth, start.treeWidth);
        EXPECT_EQ(s.fTag, start.fTag);
    }
}

TEST_F(FormConfigTest, FontColoursGoBackToTheSixteenDefaults) {
    TSettings start;
    start.toolCol.fill(0x123456);
    start.extMemoBack = 0x00FF00;
    auto d = Dialog(start);
    d->accept();
    // Without touching the colours, OK keeps the custom ones.
    EXPECT_EQ(d->ChosenSettings().toolCol, start.toolCol);
    EXPECT_EQ(d->ChosenSettings().extMemoBack, 0x00FF00);

    d = Dialog(start);
    // The default button sets toolCol back to the colours of a default-built TSettings.
    Find<QPushButton>(d.get(), "btnToolColDefault")->click();
    d->accept();
    EXPECT_EQ(d->ChosenSettings().toolCol, TSettings{}.toolCol);
}

TEST_F(FormConfigTest, OkReportsWhatOtherWindowsMustFollow) {
    struct Case {
        const char* control;
        int value;
        bool display, thumbnails;
    };
    // Each row sets one control and says which change flag OK must raise: font size and the i-mode
    // view change the page display, the thumbnail size changes thumbnails, and the thumbnail
    // maximum changes neither.
    const Case cases[] = {
        {"ComboFontSize", 0, true, false},
        {"CheckIModeNoView", 1, true, false},
        {"SpinSamSize", 64, false, true},
        {"SpinSamMax", 500, false, false},
    };
    for (const Case& c : cases) {
        auto d = Dialog();
        QWidget* w = Find<QWidget>(d.get(), c.control);
        // Exactly one of the three casts matches each control in the table.
        if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(c.value);
        if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(c.value);
        if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(c.value != 0);
        d->accept();
        EXPECT_EQ(d->PageDisplayChanged(), c.display) << c.control;
        EXPECT_EQ(d->ThumbnailSizeChanged(), c.thumbnails) << c.control;
    }
}

TEST_F(FormConfigTest, AssigningAKeyTakesItFromTheOtherCommands) {
    auto d = Dialog();
    SelectCommand(*d, TCommandCategory::File, 2);  // "上書き保存"
    // HotKey shows the selected command's key and takes the next key pressed as its new one.
    THotKeyEdit* hotKey = Find<THotKeyEdit>(d.get(), "HotKey");
    EXPECT_EQ(Text(hotKey->text()), "Ctrl+S");
    PressKey(hotKey, Qt::Key_Control, Qt::ControlModifier);  // a modifier alone is no key
    EXPECT_EQ(Text(hotKey->text()), "Ctrl+S");
    // Ctrl+O belonged to command 1; giving it to 2 clears 1, as the later selection shows.
    PressKey(hotKey, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Text(hotKey->text()), "Ctrl+O");
    LeaveFocus(hotKey);

    SelectCommand(*d, TCommandCategory::File, 1);  // "開く" lost its key
    EXPECT_EQ(Text(hotKey->text()), "");

    // The same default key in two windows' categories: both lose it.
    SelectCommand(*d, TCommandCategory::Edit, 21);
    PressKey(hotKey, Qt::Key_P, Qt::ControlModifier);
    LeaveFocus(hotKey);

    SelectCommand(*d, TCommandCategory::Format, 105);
    Find<QPushButton>(d.get(), "btnKeyDelete")->click();
    SelectCommand(*d, TCommandCategory::Window, 145);
    PressKey(hotKey, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Text(hotKey->text()), "Ctrl+Num 1");
    LeaveFocus(hotKey);
    Find<QPushButton>(d.get(), "btnKeyDefault")->click();  // back to F12
    // The Default button gives back one command's own key without taking it from others: 55 and 21
    // both end with Ctrl+P.
    SelectCommand(*d, TCommandCategory::FileList, 55);
    Find<QPushButton>(d.get(), "btnKeyDefault")->click();  // Ctrl+P again, shared with 19 as by default
    SelectCommand(*d, TCommandCategory::Insert, 63);
    PressKey(hotKey, Qt::Key_Tab);  // moves the focus, is no key
    EXPECT_EQ(Text(hotKey->text()), "Ctrl+R");
    d->accept();

    const TShortcutSet& keys = d->ChosenShortcuts();
    // kCtrl | 'O' is the stored form of Ctrl+O, and 0 means no key.
    EXPECT_EQ(keys[2], kCtrl | 'O');
    EXPECT_EQ(keys[1], 0);
    EXPECT_EQ(keys[21], kCtrl | 'P');
    EXPECT_EQ(keys[19], 0);
    EXPECT_EQ(keys[55], kCtrl | 'P');
    // 105 stays cleared even though 145 took Ctrl+Num 1 and then went back to F12.
    EXPECT_EQ(keys[105], 0);
    EXPECT_EQ(keys[145], VkF(12));
    EXPECT_EQ(keys[63], kCtrl | 'R');
}

TEST_F(FormConfigTest, KeyPressedJustBeforeOkCounts) {
    auto d = Dialog();
    SelectCommand(*d, TCommandCategory::Help, 153);
    PressKey(Find<THotKeyEdit>(d.get(), "HotKey"), Qt::Key_F1, Qt::ShiftModifier);
    d->accept();
    // Accept takes the key still in the edit even without a focus change.
    EXPECT_EQ(d->ChosenShortcuts()[153], kShift | VkF(1));
}

TEST_F(FormConfigTest, ResetAllAsksFirst) {
    TShortcutSet keys = DefaultShortcuts();
    keys[0] = kCtrl | 'K';
    // Cancel at the question keeps the custom key on command 0; Ok resets every command to its
    // default.
    for (TAnswer answer : {TAnswer::Cancel, TAnswer::Ok}) {
        auto d = Dialog({}, keys);
        questions.Answer(answer);
        Find<QPushButton>(d.get(), "btnKeyResetAll")->click();
        d->accept();
        EXPECT_EQ(d->ChosenShortcuts(), answer == TAnswer::Ok ? DefaultShortcuts() : keys);
        // Both answers came after the same question with OK and Cancel buttons.
        EXPECT_EQ(questions.Asked().back().text, "全てのｷｰをﾃﾞﾌｫﾙﾄに戻します");
        EXPECT_EQ(questions.Asked().back().buttons, platform::TButtons::OkCancel);
    }
}

TEST_F(FormConfigTest, AsciiExtensionsMustBeginWithADotAndAppearOnce) {
    auto d = Dialog({}, DefaultShortcuts(), {".txt", ".cgi"});
    QListWidget* list = Find<QListWidget>(d.get(), "ListAsciiExt");
    QPushButton* add = Find<QPushButton>(d.get(), "btnAsciiAdd");
    // Of these, csv lacks the dot and .CGI repeats .cgi regardless of case, so only .pl and
    // .Htaccess are added.
    for (const char* typed : {".pl", "csv", ".CGI", ".Htaccess"}) {
        questions.Reply(std::string(typed));
        add->click();
    }
    questions.Reply(std::nullopt);  // Cancel
    add->click();
    EXPECT_EQ(questions.Asked().front().caption, "拡張子の追加");
    EXPECT_EQ(questions.Asked().front().text, "追加する拡張子を入力( .txtなど )");

    // The list sorts without regard to case, giving .cgi, .Htaccess, .pl, .txt, so row 0 is .cgi.
    list->setCurrentRow(0);  // ".cgi"
    Find<QPushButton>(d.get(), "btnAsciiDelete")->click();
    d->accept();
    // The result keeps the list's case-insensitive order and each entry's own spelling.
    EXPECT_EQ(d->ChosenAsciiExtensions(), (std::vector<std::string>{".Htaccess", ".pl", ".txt"}));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(Text(list->item(0)->text()), ".Htaccess");
}

TEST_F(FormConfigTest, EncodingListIsEditedOnACopy) {
    TSysFontList original = DefaultEncodings();
    // The list is passed in as a source to copy from; the last check shows the caller's list is
    // untouched.
    TFormConfig d(TSettings{}, DefaultShortcuts(), original, {});
    QTableWidget* grid = Find<QTableWidget>(&d, "GridEncode");
    ASSERT_EQ(grid->rowCount(), 11);
    EXPECT_EQ(Text(grid->horizontalHeaderItem(5)->text()), "Windows文字ｾｯﾄ");
    EXPECT_EQ(Text(grid->item(3, 0)->text()), "日本語(Shift-JIS)");
    EXPECT_EQ(Text(grid->item(3, 1)->text()), "Shift_JIS");
    EXPECT_EQ(Text(grid->item(3, 4)->text()), "932");

    // Row 0 is the iso-8859-1 entry, which the final lookup no longer finds.
    grid->selectRow(0);
    Find<QPushButton>(&d, "btnEncodeDelete")->click();
    EXPECT_EQ(grid->rowCount(), 10);

    // Adding through the entry dialog: an empty name is refused first.
    WithModal([&] { Find<QPushButton>(&d, "btnEncodeAdd")->click(); },
              [&](QWidget* w) {
                  auto* entry = qobject_cast<TFormEditEnc*>(w);
                  ASSERT_NE(entry, nullptr);
                  EXPECT_EQ(Text(entry->windowTitle()), "文字ｺｰﾄﾞ");
                  // The first accept, with no name, is refused and the entry dialog stays open;
                  // the second is refused for the missing fixed font.
                  entry->accept();
                  EXPECT_TRUE(entry->isVisible());
                  Find<QLineEdit>(entry, "EditName")->setText(QString::fromUtf8("ｷﾘﾙ"));
                  Find<QLineEdit>(entry, "EditCharset")->setText("koi8-r");
                  Find<QComboBox>(entry, "ComboPropFont")->setEditText("Arial");
                  entry->accept();
                  EXPECT_TRUE(entry->isVisible());
                  Find<QComboBox>(entry, "ComboFixedFont")->setEditText("Courier");
                  Find<QSpinBox>(entry, "SpinCodePage")->setValue(20866);
                  entry->accept();
                  EXPECT_FALSE(entry->isVisible());
              });
    // Each refusal raised one message, in that order.
    EXPECT_EQ(questions.Texts(), (std::vector<std::string>{"名前を入力してください", "固定ﾋﾟｯﾁﾌｫﾝﾄを指定してください"}));
    d.accept();
    const TSysFontList& chosen = d.ChosenEncodings();
    ASSERT_EQ(chosen.Count(), 11);
    EXPECT_EQ(chosen.Find("iso-8859-1"), -1);
    // Lookup by name ignores case, while the stored name keeps what was typed.
    const TSysFont& added = chosen.ForName("KOI8-R");
    EXPECT_EQ(added.name, "koi8-r");
    EXPECT_EQ(added.codePage, 20866);
    EXPECT_EQ(added.displayName, common::Utf8ToSjis("ｷﾘﾙ"));
    EXPECT_EQ(original, DefaultEncodings());
}

TEST_F(FormConfigTest, OpensWhereItWasLeft) {
    {
        auto d = Dialog();
        d->Tabs()->setCurrentIndex(1);
        Find<QComboBox>(d.get(), "ComboCategory")->setCurrentIndex(static_cast<int>(TCommandCategory::Table));
        d->reject();
    }
    auto d = Dialog();
    EXPECT_EQ(d->Tabs()->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(d.get(), "ComboCategory")->currentIndex(), static_cast<int>(TCommandCategory::Table));
    EXPECT_EQ(Text(Find<QListWidget>(d.get(), "ListFunction")->item(0)->text()), "表の挿入");
    // The dialog remembers tab and category across instances, even after reject, so they are put
    // back to the first ones for later tests.
    d->Tabs()->setCurrentIndex(0);
    Find<QComboBox>(d.get(), "ComboCategory")->setCurrentIndex(0);
    d->reject();
}

// The main window: settings loaded at creation, the dialog through the
// menu, everything saved when the window goes.
class ConfigMainTest : public FormConfigTest {
protected:
    // dir is declared before registry, which takes its file name from it.
    ConfigMainTest() : registry(dir.file("registry.ini")) {}

    // Each call builds a main window that loads from registry and the files in dir; destroying it
    // saves them back.
    std::unique_ptr<TFormMain> MainWindow() { return std::make_unique<TFormMain>(session, registry, dir.path()); }

    TempDir dir;
    platform::TRegistry registry;
    TNullProjectSession session;
};

// PortableText gives key names such as Ctrl+O or Shift+F7, independent of the platform's own
// spelling.
std::string KeyText(QAction* action) { return Text(action->shortcut().toString(QKeySequence::PortableText)); }

TEST_F(ConfigMainTest, DialogThroughTheMenuChangesOptionsAndKeys) {
    auto main = MainWindow();
    // Command 8 opens the preferences dialog.
    QAction* config = main->CommandAction(8);
    ASSERT_TRUE(config->isEnabled());
    int displayChanged = 0, thumbnailsChanged = 0, hideTime = 0;
    QObject::connect(main.get(), &TFormMain::pageDisplayChanged, [&] { ++displayChanged; });
    QObject::connect(main.get(), &TFormMain::thumbnailSizeChanged, [&] { ++thumbnailsChanged; });
    QObject::connect(main.get(), &TFormMain::paletteHideTimeChanged, [&](int ms) { hideTime = ms; });

    // Cancel changes nothing.
    WithModal([&] { config->trigger(); },
              [&](QWidget* w) {
                  Find<QSpinBox>(w, "SpinFtpMin")->setValue(30);
                  qobject_cast<QDialog*>(w)->reject();
              });
    // 5 is the ftpMin of untouched settings, so the rejected 30 was dropped and no hide time was
    // signalled.
    EXPECT_EQ(Settings().ftpMin, 5);
    EXPECT_EQ(hideTime, 0);

    WithModal([&] { config->trigger(); },
              [&](QWidget* w) {
                  auto* d = qobject_cast<TFormConfig*>(w);
                  Find<QSpinBox>(w, "SpinFtpMin")->setValue(30);
                  Find<QComboBox>(w, "ComboFontSize")->setCurrentIndex(4);
                  Find<QSpinBox>(w, "SpinPaletHideTime")->setValue(800);
                  SelectCommand(*d, TCommandCategory::File, 2);
                  THotKeyEdit* hotKey = Find<THotKeyEdit>(w, "HotKey");
                  PressKey(hotKey, Qt::Key_O, Qt::ControlModifier);
                  LeaveFocus(hotKey);
                  SelectCommand(*d, TCommandCategory::Palette, 157);
                  // No focus change before accept: this key still counts.
                  PressKey(hotKey, Qt::Key_F7, Qt::ShiftModifier);
                  questions.Reply(std::string(".csv"));
                  Find<QPushButton>(w, "btnAsciiAdd")->click();
                  d->accept();
              });
    EXPECT_EQ(Settings().ftpMin, 30);
    EXPECT_EQ(Settings().fontSize, 4);
    // The font size change raised the page display signal once and the thumbnail one never; the
    // hide time came through its own signal.
    EXPECT_EQ(displayChanged, 1);
    EXPECT_EQ(thumbnailsChanged, 0);
    EXPECT_EQ(hideTime, 800);
    EXPECT_EQ(KeyText(main->CommandAction(2)), "Ctrl+O");
    EXPECT_EQ(KeyText(main->CommandAction(1)), "");
    EXPECT_EQ(KeyText(main->CommandAction(157)), "Shift+F7");
    EXPECT_EQ(main->Shortcuts()[2], kCtrl | 'O');
    // The added extension reached the registry as well.
    EXPECT_EQ(ReadAsciiExtensions(registry), (std::vector<std::string>{".csv"}));
}

TEST_F(ConfigMainTest, SettingsSurviveARestart) {
    {
        auto main = MainWindow();
        EXPECT_EQ(Settings(), TSettings{});
        // Creating the window stored the program folder path with a trailing slash.
        EXPECT_EQ(registry.ReadString("Software\\VORTANE\\PAGOREEN\\Common", "ExePath", "").back(), '/');
        Settings().retCode = 2;
        Settings().extMemoFont = common::Utf8ToSjis("IPAゴシック");
        TShortcutSet keys = main->Shortcuts();
        keys[105] = kCtrl | 0x61;  // Ctrl+Num 1: a key name with a blank
        keys[106] = kShift | kCtrl | 0xBB;  // Shift+Ctrl+;
        main->SetShortcuts(keys);
        TSysFont sjis = EncodingList().ForName("Shift_JIS");
        sjis.propFont = "Say \"cheese\"";
        EncodingList().Replace(EncodingList().Find("Shift_JIS"), sjis);
    }
    // Destroying the window wrote key.ini and encode.ini into dir; in encode.ini a value is quoted
    // and quotes inside it are doubled.
    EXPECT_NE(ReadAll(dir.file("key.ini")).find("105=Ctrl+Num 1 "), std::string::npos);
    EXPECT_NE(ReadAll(dir.file("encode.ini")).find("\"Say \"\"cheese\"\"\""), std::string::npos);

    // Globals go back to defaults so that only the files and the registry can bring the values
    // back.
    Settings() = TSettings{};
    EncodingList() = DefaultEncodings();
    auto main = MainWindow();
    EXPECT_EQ(Settings().retCode, 2);
    EXPECT_EQ(Settings().extMemoFont, common::Utf8ToSjis("IPAゴシック"));
    EXPECT_EQ(main->Shortcuts()[105], kCtrl | 0x61);
    EXPECT_EQ(main->Shortcuts()[106], kShift | kCtrl | 0xBB);
    EXPECT_EQ(KeyText(main->CommandAction(1)), "Ctrl+O");
    // ForName ignores case, so shift_jis finds the Shift_JIS entry.
    EXPECT_EQ(EncodingList().ForName("shift_jis").propFont, "Say \"cheese\"");
    // Reset again so later tests start from defaults.
    Settings() = TSettings{};
    EncodingList() = DefaultEncodings();
}

TEST_F(ConfigMainTest, WindowPlacementAndToolbarsComeBack) {
    QRect placed;
    {
        auto main = MainWindow();
        main->show();
        main->move(40, 30);
        main->resize(700, main->height());
        placed = main->geometry();
        // The Table toolbar is hidden before the window is destroyed and saves its layout.
        main->Toolbar(TToolbarId::Table)->hide();
    }
    auto main = MainWindow();
    main->show();
    // The height is the toolbars' rows: one toolbar fewer may take a row less.
    EXPECT_EQ(main->geometry().topLeft(), placed.topLeft());
    EXPECT_EQ(main->geometry().width(), placed.width());
    EXPECT_LE(main->geometry().height(), placed.height());
    EXPECT_TRUE(main->Toolbar(TToolbarId::Table)->isHidden());
    EXPECT_FALSE(main->Toolbar(TToolbarId::Form)->isHidden());
}

// The project model reads some options; it takes them at start and after
// each OK of the dialog.
TEST_F(ConfigMainTest, TheProjectFollowsTheOptions) {
    // Values are written as strings, as the registry file stores them; AutoOpen 0 keeps startup
    // from opening a project from history.
    registry.WriteString("Software\\VORTANE\\PAGOREEN\\Common", "Backup", "7");
    registry.WriteString("Software\\VORTANE\\PAGOREEN\\Common", "TreeMode", "2");
    registry.WriteString("Software\\VORTANE\\PAGOREEN\\Common", "AutoOpen", "0");
    project::TProject project;
    TEditorApp app(session, registry);
    // The project is set before Start, which hands it the options from the registry.
    app.SetProject(project);
    app.Start({});
    const project::TProjectOptions& options = project.Factory().Options();
    EXPECT_EQ(options.backup, 7);
    EXPECT_EQ(options.treeMode, 2);
    // pageExt was never written, so this is the value the app uses when it is absent.
    EXPECT_EQ(options.pageExt, 1);

    WithModal([&] { app.MainWindow()->CommandAction(8)->trigger(); },
              [&](QWidget* w) {
                  Find<QComboBox>(w, "ComboPageExt")->setCurrentIndex(2);
                  Find<QComboBox>(w, "ComboDefComment")->setCurrentIndex(0);
                  Find<QCheckBox>(w, "CheckBackup")->setChecked(false);
                  qobject_cast<QDialog*>(w)->accept();
              });
    EXPECT_EQ(options.pageExt, 2);
    EXPECT_EQ(options.defComment, 0);
    // Unchecked backup reaches the project as 0, the same rule as in ChosenSettings.
    EXPECT_EQ(options.backup, 0);
}

}  // namespace
}  // namespace shell::ui
