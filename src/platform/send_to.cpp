/*
 * Finds send-to targets and turns one of them into start commands. ListSendToTargets reads each
 * ".desktop" file of a folder with ReadEntry, keeps the visible applications that have a command
 * and sorts them by shown name. SendToCommands later splits a target's exec text with SplitExec
 * and fills each argument's field codes through ExpandArgument, giving one argument list per
 * program start. No process is started here.
 */
#include "platform/send_to.h"

#include <algorithm>
#include <dirent.h>

#include "common/fileutil.h"
#include "platform/folders.h"

namespace platform {

namespace {

// The keys of the [Desktop Entry] group.
struct TEntry {
    // Raw values as found in the file, with blanks around the '=' trimmed; each stays empty when
    // its key is absent.
    std::string type, name, nameJa, icon, exec;
    bool hidden = false;
};

// Parses the text line by line and takes keys only from the "[Desktop Entry]" group. A later
// header of any other group turns reading off again, and a repeated key overwrites the earlier
// value.
TEntry ReadEntry(const std::string& text) {
    TEntry entry;
    bool inGroup = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Stepping past the '\n' also ends the loop after the last line, because start then
        // reaches or passes text.size().
        start = end + 1;
        // Strips a CR so that lines of CRLF files, such as "Type=Application\r", still match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        size_t eq = line.find('=');
        // Lines outside the group or without '=' are skipped.
        if (!inGroup || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Keys are matched exactly and case-sensitively; Hidden and NoDisplay count only with the
        // exact value "true".
        if (key == "Type") entry.type = value;
        else if (key == "Name") entry.name = value;
        else if (key == "Name[ja]") entry.nameJa = value;
        else if (key == "Icon") entry.icon = value;
        else if (key == "Exec") entry.exec = value;
        else if ((key == "Hidden" || key == "NoDisplay") && value == "true") entry.hidden = true;
    }
    return entry;
}

// The command line's arguments: blanks separate them, double quotes group
// them and inside quotes a backslash takes the next character as it is.
// None when a quote is not closed.
bool SplitExec(const std::string& exec, std::vector<std::string>& args) {
    // `quoted` marks being inside quotes and `inArg` that an argument has begun. Because of this,
    // "" yields one empty argument while a run of blanks yields none. Example: a "b c" d gives a,
    // b c and d.
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // A backslash that is the last character of the text is kept as itself.
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
            else current += c;
        } else if (c == '"') {
            quoted = inArg = true;
        } else if (c == ' ' || c == '\t') {
            if (inArg) args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    // An unclosed quote rejects the whole line, which SendToCommands turns into no commands.
    if (quoted) return false;
    if (inArg) args.push_back(current);
    return true;
}

// One argument with its field codes replaced; `files` fills "%F" and "%U"
// (an argument of its own) and `file` "%f" and "%u".
void ExpandArgument(const std::string& arg, const std::vector<std::string>& files, const std::string& file,
                    std::vector<std::string>& out) {
    // %F and %U expand only as a whole argument. Inside a longer argument they are dropped like
    // other unknown codes, so "--x=%F" becomes "--x=".
    if (arg == "%F" || arg == "%U") {
        out.insert(out.end(), files.begin(), files.end());
        return;
    }
    std::string text;
    for (size_t i = 0; i < arg.size(); ++i) {
        // A '%' at the very end of the argument is kept literally.
        if (arg[i] != '%' || i + 1 == arg.size()) {
            text += arg[i];
            continue;
        }
        char code = arg[++i];
        if (code == '%') text += '%';
        else if (code == 'f' || code == 'u') text += file;
        // Every other code (%i, %c, %k and the deprecated ones) is dropped.
    }
    // An argument that expanded to nothing, such as a lone "%i", is left out, while an argument
    // that was empty from the start (written "") is kept.
    if (!text.empty() || arg.empty()) out.push_back(text);
}

}  // namespace

std::string SendToFolder() { return EditorDataFolder() + "SendTo/"; }

std::vector<TSendToTarget> ListSendToTargets(const std::string& folder) {
    std::vector<TSendToTarget> targets;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return targets;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // The name must be longer than the suffix, so a file called just ".desktop" is skipped.
        if (name.size() <= 8 || name.substr(name.size() - 8) != ".desktop") continue;
        auto text = common::ReadFileBytes(common::IncludeTrailingSlash(folder) + name);
        // Unreadable files are skipped without a message.
        if (!text) continue;
        TEntry entry = ReadEntry(*text);
        if (entry.type != "Application" || entry.hidden || entry.exec.empty()) continue;
        // The shown name falls back from Name[ja] to Name and then to the file name.
        std::string shown = !entry.nameJa.empty() ? entry.nameJa : !entry.name.empty() ? entry.name : name;
        targets.push_back({shown, entry.icon, entry.exec});
    }
    closedir(dir);
    // std::string comparison orders the UTF-8 names byte by byte.
    std::sort(targets.begin(), targets.end(),
              [](const TSendToTarget& a, const TSendToTarget& b) { return a.name < b.name; });
    return targets;
}

std::vector<std::vector<std::string>> SendToCommands(const std::string& exec, const std::vector<std::string>& files) {
    std::vector<std::string> args;
    // Gives no commands for an unclosed quote, a blank command line or an empty file list.
    if (!SplitExec(exec, args) || args.empty() || files.empty()) return {};
    // `many` and `single` record which kind of file code appears. When both appear, `many` wins:
    // one command is built and its %f is filled with the first file.
    bool many = false, single = false;
    for (const std::string& arg : args) {
        if (arg == "%F" || arg == "%U") many = true;
        else if (arg.find("%f") != std::string::npos || arg.find("%u") != std::string::npos) single = true;
    }
    std::vector<std::vector<std::string>> commands;
    auto build = [&](const std::string& file) {
        std::vector<std::string> command;
        for (const std::string& arg : args) ExpandArgument(arg, files, file, command);
        // Without any file code the files are appended, e.g. "viewer -r" with a.txt and b.txt
        // gives viewer -r a.txt b.txt.
        if (!many && !single) command.insert(command.end(), files.begin(), files.end());
        // A command whose program argument expanded to empty is dropped.
        if (!command.empty() && !command.front().empty()) commands.push_back(std::move(command));
    };
    if (single && !many) {
        // Example: "conv %f out" with a and b gives the two commands conv a out and conv b out.
        for (const std::string& file : files) build(file);
    } else {
        build(files.front());
    }
    return commands;
}

}  // namespace platform
