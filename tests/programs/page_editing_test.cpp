// A page edited as a user would, under a real X server: the sample project
// is opened, a page is opened from the file list with the keyboard,
// Japanese and ASCII text is typed, the project saved with Ctrl+S and the
// program left through its menu. The saved project holds the text, and a
// second start shows it again. An editor killed with unsaved text offers
// it back at the next start from its recovery copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "program_runner.h"
#include "support/temp_dir.h"
#include "support/text_projects.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowWait = 60;  // seconds; only an upper bound
const std::string kJapanese = "日本語の入力";
const std::string kAscii = "Hello";

// "X=0\nY=100\n..." from xdotool getwindowgeometry --shell.
int GeometryValue(const std::string& shell, const std::string& key) {
    std::istringstream in(shell);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
    }
    return -1;
}

// Counts the dark pixels of a rectangle of a PNG written by xwd_to_png.py
// (8-bit RGB, filter type 0 on every row).
constexpr const char* kDarkPixels = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat, width = 8, b'', 0
while pos < len(data):
    size, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    if kind == b'IHDR': width = struct.unpack('>I', body[:4])[0]
    if kind == b'IDAT': idat += body
    pos += 12 + size
pixels = zlib.decompress(idat)
left, top, right, bottom = map(int, sys.argv[2:6])
stride = 1 + 3 * width
dark = 0
for y in range(top, bottom):
    row = pixels[y * stride + 1:(y + 1) * stride]
    for x in range(left, right):
        r, g, b = row[3 * x:3 * x + 3]
        if r + g + b < 300: dark += 1
print(dark)
)";

class PageEditingTest : public ::testing::Test {
protected:
    PageEditingTest() : env(HermeticEnvironment(root.path())) {
        env["DISPLAY"] = xvfb.Display();
        env["QT_QPA_PLATFORM"] = "xcb";
        env["LANG"] = "C.UTF-8";
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--no-sandbox";
    }

    void SetUp() override {
        ASSERT_TRUE(xvfb.Started()) << "Xvfb did not start";
        project = root.file("sample.pgj");
        const std::string sample = std::string(PAGOREEN_BINARY_DIR) + "/sample/sample.pgj";
        if (fs::exists(sample)) {
            fs::copy_file(sample, project);
        } else {
            // The sample is made by the build; without it, as the build makes it.
            std::vector<std::string> args = {BuiltProgram("pagoreen-cli"), "import", project};
            for (const auto& entry : fs::directory_iterator(std::string(PAGOREEN_SOURCE_DIR) + "/examples/site"))
                args.push_back(entry.path().string());
            ASSERT_EQ(RunAndCapture(args, env).status, 0);
        }
        // The file list in details view at a known place, the pages beside it.
        const std::string registry = env.at("XDG_CONFIG_HOME") + "/Ostrivane/Pagoreen/registry.ini";
        fs::create_directories(fs::path(registry).parent_path());
        common::TIniFile ini(registry);
        const std::string root = "Software\\VORTANE\\PAGOREEN\\";
        ini.WriteString(root + "Common", "ListStyle", "3");
        ini.WriteString(root + "TFormList", "PlaceNormalPos.Left", "0");
        ini.WriteString(root + "TFormList", "PlaceNormalPos.Top", "100");
        ini.WriteString(root + "TFormList", "PlaceNormalPos.Right", "400");
        ini.WriteString(root + "TFormList", "PlaceNormalPos.Bottom", "700");
        ini.WriteString(root + "TFormDock", "PlaceNormalPos.Left", "410");
        ini.WriteString(root + "TFormDock", "PlaceNormalPos.Top", "100");
        ini.WriteString(root + "TFormDock", "PlaceNormalPos.Right", "1010");
        ini.WriteString(root + "TFormDock", "PlaceNormalPos.Bottom", "700");
    }

    bool Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunAndCapture(args, env).status == 0;
    }

    // Opens "index.html" from the file list: focus in the list, the name
    // typed to find the row, Enter. Answers the page window's id.
    std::optional<std::string> OpenIndexPage() { return OpenPageFromList("index"); }

    // Opens the page whose name starts with `name` as OpenIndexPage does.
    std::optional<std::string> OpenPageFromList(const std::string& name) {
        std::optional<std::string> list = WaitForWindow(env, "ﾌｧｲﾙﾘｽﾄ", kWindowWait);
        if (!list) return std::nullopt;
        TCaptured geometry = RunAndCapture({"xdotool", "getwindowgeometry", "--shell", *list}, env);
        const int left = GeometryValue(geometry.output, "X");
        const int top = GeometryValue(geometry.output, "Y");
        // A click low in the list (below its rows) gives it the focus.
        Xdotool({"windowfocus", "--sync", *list});
        Xdotool({"mousemove", std::to_string(left + 330), std::to_string(top + 500), "click", "1"});
        Xdotool({"sleep", "0.5", "type", "--delay", "100", name});
        Xdotool({"sleep", "0.3", "key", "Return"});
        return WaitForPageWindow(name);
    }

    // The page window whose caption starts with `name`.
    std::optional<std::string> WaitForPageWindow(const std::string& name) {
        for (int tries = 0; tries < 300; ++tries) {
            for (const std::string& title : WindowTitles(env)) {
                if (title.rfind(name, 0) == 0 && title.find("Pagoreen") == std::string::npos)
                    return WaitForWindow(env, title, kWindowWait);
            }
            RunAndCapture({"sleep", "0.2"}, env);
        }
        return std::nullopt;
    }

    // Dark pixels in the upper part of the page's editor.
    int DarkPixelsOfEditor(const std::string& window, const std::string& png) {
        if (!ScreenshotPng(env, png)) return -1;
        TCaptured geometry = RunAndCapture({"xdotool", "getwindowgeometry", "--shell", window}, env);
        const int left = GeometryValue(geometry.output, "X");
        const int top = GeometryValue(geometry.output, "Y");
        TCaptured count = RunAndCapture({"/usr/bin/python3", "-c", kDarkPixels, png, std::to_string(left + 4),
                                         std::to_string(top + 40), std::to_string(left + 400),
                                         std::to_string(top + 90)},
                                        env);
        return count.status == 0 ? std::stoi(count.output) : -1;
    }

    // "ﾌｧｲﾙ(&F)" - "終了(&X)" from the main window's menu: the exit status
    // once the editor ended, none when it did not.
    std::optional<int> QuitFromMenu(TChildProcess& editor, const std::string& strip) {
        if (!Xdotool({"windowfocus", "--sync", strip, "key", "alt+f"})) return std::nullopt;
        if (!Xdotool({"sleep", "0.5", "key", "x"})) return std::nullopt;
        return editor.WaitForExit(kWindowWait);
    }

    std::string PageHtml() {
        TCaptured html = RunAndCapture({BuiltProgram("pagoreen-cli"), "html", project, "index.html"}, env);
        return html.output;
    }

    TempDir root;
    TXvfb xvfb;
    std::map<std::string, std::string> env;
    std::string project;
};

TEST_F(PageEditingTest, TypedTextIsSavedAndShownAgain) {
    const std::string before = PageHtml();
    ASSERT_FALSE(before.empty());
    const std::string sjisJapanese = common::Utf8ToSjis(kJapanese);
    ASSERT_EQ(before.find(sjisJapanese), std::string::npos);
    const std::string shots = std::string(PAGOREEN_BINARY_DIR) + "/screenshots/";

    {
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        std::optional<std::string> strip = WaitForWindow(env, project + " - Pagoreen", kWindowWait);
        ASSERT_TRUE(strip) << "the editor did not start";
        std::optional<std::string> page = OpenIndexPage();
        ASSERT_TRUE(page) << "no page window";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page}));
        RunAndCapture({"sleep", "1"}, env);
        const int untouched = DarkPixelsOfEditor(*page, shots + "pagoreen-page-opened.png");
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "type", "--delay", "120", kJapanese}));
        ASSERT_TRUE(Xdotool({"type", "--delay", "80", kAscii}));
        ASSERT_TRUE(WaitForWindow(env, project + " (更新) - Pagoreen", kWindowWait)) << "typing changed nothing";

        RunAndCapture({"sleep", "1"}, env);
        const int typed = DarkPixelsOfEditor(*page, shots + "pagoreen-page.png");
        EXPECT_GT(typed, 50) << "the text region is blank";
        EXPECT_NE(typed, untouched) << "the typed text does not show";

        ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
        ASSERT_TRUE(WaitForWindow(env, project + " - Pagoreen", kWindowWait)) << "Ctrl+S did not save";
        std::optional<int> status = QuitFromMenu(editor, *strip);
        ASSERT_TRUE(status) << "the editor did not end";
        EXPECT_EQ(*status, 0);
    }

    const std::string after = PageHtml();
    EXPECT_NE(after.find(sjisJapanese + kAscii), std::string::npos) << common::SjisToUtf8(after);
    // The rest of the page is still there.
    EXPECT_NE(after.find(common::Utf8ToSjis("ようこそ")), std::string::npos);

    TChildProcess again({BuiltProgram("pagoreen"), project}, env);
    ASSERT_TRUE(WaitForWindow(env, project + " - Pagoreen", kWindowWait));
    std::optional<std::string> page = OpenIndexPage();
    ASSERT_TRUE(page);
    RunAndCapture({"sleep", "1"}, env);
    EXPECT_GT(DarkPixelsOfEditor(*page, shots + "pagoreen-page-reopened.png"), 50);
}

// The element dialogs as a user reaches them with the keyboard: a typed
// word coloured red in "字体設定" (Ctrl+M), an image put in from the image
// list (Ctrl+I) and its ALT text changed in its dialog, opened with the
// double-click key (Ctrl+P) on it. Saved, the page's HTML shows both.
TEST_F(PageEditingTest, WordColouredAndImageAltChangedThroughTheDialogs) {
    {
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        std::optional<std::string> strip = WaitForWindow(env, project + " - Pagoreen", kWindowWait);
        ASSERT_TRUE(strip) << "the editor did not start";
        std::optional<std::string> page = OpenIndexPage();
        ASSERT_TRUE(page) << "no page window";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page}));
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "type", "--delay", "100", "Crimson"}));
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(Xdotool({"key", "shift+Left"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "ctrl+m"}));
        std::optional<std::string> font = WaitForWindow(env, "字体設定", kWindowWait);
        ASSERT_TRUE(font) << "Ctrl+M opened no character dialog";
        // The colour list has the focus: "9" is the basic red.
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *font, "sleep", "0.3", "type", "9"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "Return"}));
        // To the end of the line, away from the coloured word.
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "windowfocus", "--sync", *page, "key", "End", "sleep", "0.3", "key", "ctrl+i"}));
        std::optional<std::string> list = WaitForWindow(env, "画像一覧", kWindowWait);
        if (!list) ScreenshotPng(env, std::string(PAGOREEN_BINARY_DIR) + "/screenshots/pagoreen-image-list.png");
        ASSERT_TRUE(list) << "Ctrl+I opened no image list: " << ::testing::PrintToString(WindowTitles(env));
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *list, "sleep", "0.3", "type", "--delay", "100", "logo"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "Return"}));
        // The caret stands after the new image: back onto it.
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "windowfocus", "--sync", *page, "key", "Left", "sleep", "0.3", "key", "ctrl+p"}));
        std::optional<std::string> image = WaitForWindow(env, "画像", kWindowWait);
        ASSERT_TRUE(image) << "Ctrl+P opened no image dialog";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *image, "sleep", "0.3", "key", "ctrl+a"}));
        ASSERT_TRUE(Xdotool({"type", "--delay", "80", "Our logo"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "Return"}));
        ASSERT_TRUE(WaitForWindow(env, project + " (更新) - Pagoreen", kWindowWait));
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page, "sleep", "0.3", "key", "ctrl+s"}));
        ASSERT_TRUE(WaitForWindow(env, project + " - Pagoreen", kWindowWait)) << "Ctrl+S did not save";
        std::optional<int> status = QuitFromMenu(editor, *strip);
        ASSERT_TRUE(status) << "the editor did not end";
        EXPECT_EQ(*status, 0);
    }
    const std::string after = PageHtml();
    EXPECT_NE(after.find("<FONT COLOR=\"#FF0000\">Crimson</FONT>"), std::string::npos) << common::SjisToUtf8(after);
    EXPECT_NE(after.find("ALT=\"Our logo\""), std::string::npos) << common::SjisToUtf8(after);
}

// Undo as a user reaches it: the page opened from the file list, text
// typed, Ctrl+Z at once takes the last character back.
TEST_F(PageEditingTest, CtrlZUndoesTypingRightAfterThePageOpened) {
    {
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        std::optional<std::string> strip = WaitForWindow(env, project + " - Pagoreen", kWindowWait);
        ASSERT_TRUE(strip) << "the editor did not start";
        std::optional<std::string> page = OpenIndexPage();
        ASSERT_TRUE(page) << "no page window";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page}));
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "type", "--delay", "120", "Undone"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "ctrl+z", "sleep", "0.3", "key", "ctrl+z"}));
        ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "ctrl+s"}));
        ASSERT_TRUE(WaitForWindow(env, project + " - Pagoreen", kWindowWait)) << "Ctrl+S did not save";
        std::optional<int> status = QuitFromMenu(editor, *strip);
        ASSERT_TRUE(status) << "the editor did not end";
        EXPECT_EQ(*status, 0);
    }
    const std::string after = PageHtml();
    EXPECT_NE(after.find("Undo"), std::string::npos) << common::SjisToUtf8(after);
    EXPECT_EQ(after.find("Undon"), std::string::npos) << "Ctrl+Z took nothing back";
}

// The preview tab as root, where the browser's engine ends the process that
// starts it inside its sandbox, and with an engine that cannot start at
// all: the editor stays, and ends normally when asked.
TEST_F(PageEditingTest, PreviewTabNeverEndsTheEditor) {
    ASSERT_TRUE(MakeTextProjects(root.path()));
    const std::string old = root.file("text_233.pgj");
    const struct {
        const char* what;
        std::map<std::string, std::string> extra;
    } cases[] = {
        {"as the user runs it", {}},
        {"with an engine that cannot start", {{"QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> runEnv = env;
        runEnv.erase("QTWEBENGINE_CHROMIUM_FLAGS");
        for (const auto& [name, value] : c.extra) runEnv[name] = value;
        fs::remove_all(root.file("out"));
        fs::create_directories(root.file("out"));
        TChildProcess editor({BuiltProgram("pagoreen"), old}, runEnv);
        std::optional<std::string> strip = WaitForWindow(env, old + " - Pagoreen", kWindowWait);
        ASSERT_TRUE(strip) << "the editor did not start";
        std::optional<std::string> page = OpenPageFromList("old");
        ASSERT_TRUE(page) << "no page window";
        // The view tabs run along the page's bottom edge above the status
        // bar; "プレビュー" is the second. Switching writes the output file.
        TCaptured geometry = RunAndCapture({"xdotool", "getwindowgeometry", "--shell", *page}, env);
        const int left = GeometryValue(geometry.output, "X");
        const int bottom = GeometryValue(geometry.output, "Y") + GeometryValue(geometry.output, "HEIGHT");
        const std::string written = root.file("out/old.html");
        for (int up = 30; up <= 70 && !fs::exists(written); up += 5) {
            Xdotool({"mousemove", std::to_string(left + 85), std::to_string(bottom - up), "click", "1"});
            RunAndCapture({"sleep", "0.5"}, env);
        }
        ASSERT_TRUE(fs::exists(written)) << "the preview tab was not reached";
        RunAndCapture({"sleep", "8"}, env);  // the browser starts, or fails to
        ASSERT_TRUE(editor.Running()) << "the preview ended the editor";
        ScreenshotPng(env, std::string(PAGOREEN_BINARY_DIR) + "/screenshots/pagoreen-preview-" +
                               std::to_string(&c - cases) + ".png");
        // The written page changed the project: saved first, so that
        // leaving asks nothing.
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *strip, "key", "ctrl+s"}));
        ASSERT_TRUE(WaitForWindow(env, old + " - Pagoreen", kWindowWait)) << "Ctrl+S did not save";
        std::optional<int> status = QuitFromMenu(editor, *strip);
        ASSERT_TRUE(status) << "the editor did not end";
        EXPECT_EQ(*status, 0);
    }
}

// Typed text that was never saved survives a killed editor: the next start
// offers the recovery copy; restoring shows the text unsaved and leaves the
// project file alone until Ctrl+S, declining sets the copy aside.
TEST_F(PageEditingTest, KilledEditorOffersItsUnsavedTextBack) {
    const std::string registry = env.at("XDG_CONFIG_HOME") + "/Ostrivane/Pagoreen/registry.ini";
    common::TIniFile(registry).WriteString("Software\\VORTANE\\PAGOREEN\\Common", "RecoverTime", "1");
    const std::string dataFolder = env.at("XDG_DATA_HOME") + "/Ostrivane/Pagoreen/";
    const std::string copy = dataFolder + "Recovery.pgr";
    const std::string original = ReadAll(project);
    const std::string strip = project + " - Pagoreen";
    const std::string changedStrip = project + " (更新) - Pagoreen";

    // Types into index.html, waits for the copy to take it, kills the editor.
    auto typeAndKill = [&](const std::string& text) {
        const std::string before = ReadAll(project);
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        ASSERT_TRUE(WaitForWindow(env, strip, kWindowWait)) << "the editor did not start";
        std::optional<std::string> page = OpenIndexPage();
        ASSERT_TRUE(page) << "no page window";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page}));
        ASSERT_TRUE(Xdotool({"sleep", "0.5", "type", "--delay", "100", text}));
        ASSERT_TRUE(WaitForWindow(env, changedStrip, kWindowWait)) << "typing changed nothing";
        // Two intervals after the last key: a copy holding all of it.
        RunAndCapture({"sleep", "3"}, env);
        ASSERT_TRUE(std::filesystem::exists(copy)) << "no recovery copy was written";
        struct stat st;
        ASSERT_EQ(::stat(copy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        editor.Kill();
        EXPECT_TRUE(ReadAll(project) == before) << "only a save writes the project file";
        EXPECT_TRUE(std::filesystem::exists(copy)) << "a killed editor cannot clean up";
    };
    auto setAside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Recovery-", 0) == 0) names.push_back(name);
        }
        return names;
    };
    auto quit = [&](TChildProcess& editor, const std::string& caption) {
        std::optional<std::string> main = WaitForWindow(env, caption, kWindowWait);
        ASSERT_TRUE(main);
        std::optional<int> status = QuitFromMenu(editor, *main);
        ASSERT_TRUE(status) << "the editor did not end";
        EXPECT_EQ(*status, 0);
    };

    // The question comes once the splash is gone and the strip shows;
    // Return is Yes (restore), Escape is No.
    auto answerRestore = [&](const char* key) {
        ASSERT_TRUE(WaitForWindow(env, "(無題) - Pagoreen", kWindowWait));
        std::optional<std::string> question = WaitForWindow(env, "Pagoreen", kWindowWait);
        ASSERT_TRUE(question) << "no restore question";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *question, "key", key}));
    };

    const std::string kept = "Recovered";
    typeAndKill(kept);
    if (HasFatalFailure()) return;
    {
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        answerRestore("Return");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitForWindow(env, changedStrip, kWindowWait)) << "not restored as unsaved changes";
        std::optional<std::string> page = WaitForPageWindow("index.html");
        ASSERT_TRUE(page) << "the edited page did not open again";
        EXPECT_TRUE(ReadAll(project) == original) << "restoring wrote the project file";
        EXPECT_EQ(PageHtml().find(kept), std::string::npos);

        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *page, "key", "ctrl+s"}));
        ASSERT_TRUE(WaitForWindow(env, strip, kWindowWait)) << "Ctrl+S did not save";
        EXPECT_NE(PageHtml().find(kept), std::string::npos) << "the restored page lacks the typed text";
        EXPECT_FALSE(std::filesystem::exists(copy)) << "saving keeps the copy";
        quit(editor, strip);
    }
    EXPECT_TRUE(setAside().empty());

    const std::string savedWithKept = ReadAll(project);
    const std::string dropped = "Dropped";
    typeAndKill(dropped);
    if (HasFatalFailure()) return;
    {
        TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
        answerRestore("Escape");
        if (HasFatalFailure()) return;
        // The project opens as its file holds it.
        ASSERT_TRUE(WaitForWindow(env, strip, kWindowWait));
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(setAside().size(), 1u) << "the declined copy is kept aside";
        quit(editor, strip);
    }
    EXPECT_TRUE(ReadAll(project) == savedWithKept);
    EXPECT_EQ(PageHtml().find(dropped), std::string::npos);
    EXPECT_NE(PageHtml().find(kept), std::string::npos);
}

}  // namespace
}  // namespace testing_support
