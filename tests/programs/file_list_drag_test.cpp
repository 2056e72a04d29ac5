// The file list under a real X server: an item dragged with the mouse onto
// a folder moves there, and the saved project says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/fileutil.h"
#include "common/inifile.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowWait = 60;  // seconds; only an upper bound

// "X=0\nY=100\n..." from xdotool getwindowgeometry --shell.
int GeometryValue(const std::string& shell, const std::string& key) {
    std::istringstream in(shell);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
    }
    return -1;
}

// The line of `name` in "pagoreen-cli dump": id, kind, parent id, name.
std::string DumpLineOf(const std::string& dump, const std::string& name) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\t" + name + "\t") != std::string::npos) return line;
    }
    return {};
}

TEST(FileListDragTest, ItemDraggedOntoAFolderMovesThere) {
    TempDir root;
    TXvfb xvfb;
    ASSERT_TRUE(xvfb.Started()) << "Xvfb did not start";
    std::map<std::string, std::string> env = HermeticEnvironment(root.path());
    env["DISPLAY"] = xvfb.Display();
    env["QT_QPA_PLATFORM"] = "xcb";
    env["LANG"] = "C.UTF-8";

    // A project with folders "a" and "b" and the file "x.txt" in its home.
    root.write("site/a/keep.txt", "k");
    root.write("site/b/keep.txt", "k");
    root.write("site/x.txt", "x");
    const std::string project = root.file("proj.pgj");
    TCaptured imported = RunAndCapture({BuiltProgram("pagoreen-cli"), "import", project, root.file("site/a"),
                                        root.file("site/b"), root.file("site/x.txt")},
                                       env);
    ASSERT_EQ(imported.status, 0) << imported.output;

    // Large icons on a fixed grid at a known place: 96 x 72 pixel cells
    // beside a tree 150 pixels wide.
    const std::string registry = env.at("XDG_CONFIG_HOME") + "/Ostrivane/Pagoreen/registry.ini";
    fs::create_directories(fs::path(registry).parent_path());
    common::TIniFile ini(registry);
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\Common", "ListStyle", "0");
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\Common", "TreeWidth", "150");
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\TFormList", "PlaceNormalPos.Left", "0");
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\TFormList", "PlaceNormalPos.Top", "100");
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\TFormList", "PlaceNormalPos.Right", "640");
    ini.WriteString("Software\\VORTANE\\PAGOREEN\\TFormList", "PlaceNormalPos.Bottom", "500");

    TChildProcess editor({BuiltProgram("pagoreen"), project}, env);
    ASSERT_TRUE(WaitForWindow(env, project + " - Pagoreen", kWindowWait));
    std::optional<std::string> list = WaitForWindow(env, "ﾌｧｲﾙﾘｽﾄ", kWindowWait);
    ASSERT_TRUE(list);
    TCaptured geometry = RunAndCapture({"xdotool", "getwindowgeometry", "--shell", *list}, env);
    int left = GeometryValue(geometry.output, "X");
    int top = GeometryValue(geometry.output, "Y");
    ASSERT_GE(left, 0) << geometry.output;

    // Cells: "a" 0, "b" 1, "x.txt" 2; the icons sit in the upper half of
    // the first row, below the menu bar.
    const int listLeft = left + 155;
    const int y = top + 45;
    const std::string from = std::to_string(listLeft + 96 * 2 + 48);
    const std::string to = std::to_string(listLeft + 48);
    auto at = [y](const std::string& x) { return std::vector<std::string>{"mousemove", x, std::to_string(y)}; };
    std::vector<std::string> drag = {"xdotool"};
    auto add = [&drag](std::vector<std::string> part) { drag.insert(drag.end(), part.begin(), part.end()); };
    add(at(from));
    add({"sleep", "0.3", "mousedown", "1", "sleep", "0.3"});
    for (int step = 1; step <= 5; ++step) {
        int x = std::stoi(from) - (std::stoi(from) - std::stoi(to)) * step / 5;
        add(at(std::to_string(x)));
        add({"sleep", "0.2"});
    }
    add({"sleep", "0.3", "mouseup", "1"});
    ASSERT_EQ(RunAndCapture(drag, env).status, 0);

    // The move asks about referring pages; "はい" is the default button.
    ASSERT_TRUE(WaitForWindowCount(env, "Pagoreen", 3, kWindowWait)) << "no question after the drop";
    ASSERT_EQ(RunAndCapture({"xdotool", "sleep", "0.5", "key", "Return"}, env).status, 0);
    // Saved with the main window's key, from the file list.
    ASSERT_EQ(RunAndCapture({"xdotool", "sleep", "0.5", "windowfocus", "--sync", *list, "key", "ctrl+s"}, env).status,
              0);

    std::string moved;
    for (int tries = 0; tries < 100; ++tries) {
        TCaptured dump = RunAndCapture({BuiltProgram("pagoreen-cli"), "dump", project}, env);
        std::string folder = DumpLineOf(dump.output, "a");
        std::string file = DumpLineOf(dump.output, "x.txt");
        std::string folderId = folder.substr(0, folder.find('\t'));
        // id, kind 5, then the parent id
        if (!folderId.empty() && file.find("\t5\t" + folderId + "\tx.txt") != std::string::npos) {
            moved = file;
            break;
        }
        RunAndCapture({"sleep", "0.2"}, env);
    }
    EXPECT_FALSE(moved.empty()) << "x.txt is not below a in the saved project";
}

}  // namespace
}  // namespace testing_support
