// pagoreen-cli: what scripts and checks need of the editor, without windows.
// Questions take their safe answers; failures exit non-zero with the text.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "html/html_import.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/project.h"
#include "publish/ftp_image_out.h"
#include "publish/uploader_profile.h"
#include "records/records_dump.h"
#include "shell/settings.h"
#include "shell/version.h"
#include "site/links.h"
#include "site/page_output.h"

namespace {

// Printed to stderr with exit code 2 on any malformed command line, and to stdout for --help.
const char* kUsage =
    "usage: pagoreen-cli COMMAND [ARGS]\n"
    "  dump PROJECT.pgj     print NextId and every item with its fields\n"
    "       --records       and below each page its body, one record a line\n"
    "  import PROJECT.pgj PATH...\n"
    "                       take files and folders into the project below its\n"
    "                       first home, as a drop on the file list, and save it;\n"
    "                       a missing project is created with one home\n"
    "       --as-pages      HTML files over 200 KB become pages too (without it\n"
    "                       they become file items, the safe answer)\n"
    "  html PROJECT.pgj PAGE\n"
    "                       print the page's HTML as its output file holds it;\n"
    "                       PAGE is the item id, the address below its home,\n"
    "                       or the page's name when no other page has it\n"
    "  output PROJECT.pgj HOME\n"
    "                       write the home's upload image into its output\n"
    "                       folder and its profile into the uploader's\n"
    "                       settings file (the uploader is not started);\n"
    "                       HOME is the home's id or name\n"
    "       --folder DIR    first make DIR the home's output folder (kept in\n"
    "                       the project)\n"
    "  --version            print the version\n"
    "  --help               this text\n";

using TArgs = std::vector<std::string>;

// Text for one line of output: UTF-8 with control characters escaped.
std::string Printable(const std::string& utf8) {
    // Each control byte becomes a visible escape, so one item always stays on one output line and
    // tab-separated fields stay separable; bytes of 0x20 and above, UTF-8 continuation bytes
    // included, pass unchanged.
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // Any other byte below 0x20 becomes a hex escape, for example 0x01 gives "\x01"
                // and 0x1B gives "\x1B".
                if (static_cast<unsigned char>(c) < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Names are stored as Shift_JIS; this converts to UTF-8 first, then escapes for printing.
std::string FromSjis(const std::string& sjis) { return Printable(common::SjisToUtf8(sjis)); }

// Accumulates the tab-prefixed key=value fields of one dump line; RunDump appends text_ after the
// fixed columns.
class TLine {
public:
    void Field(const char* key, const std::string& utf8) { text_ += std::string("\t") + key + "=" + Printable(utf8); }
    void Sjis(const char* key, const std::string& sjis) { Field(key, common::SjisToUtf8(sjis)); }
    void Number(const char* key, long long value) { Field(key, std::to_string(value)); }
    // %.17g prints enough digits for the double to read back exactly, so two dumps differ only
    // when the stored day value differs.
    void Days(const char* key, double days) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", days);
        Field(key, buf);
    }
    std::string text_;
};

// Adds the fields of whichever item type matches; the home, page and file branches are tried in
// that order and at most one applies, so items of other types add nothing here.
void DumpKindFields(const project::TItem& item, TLine& line) {
    using namespace project;
    if (auto* home = dynamic_cast<const TItemHome*>(&item)) {
        line.Field("output", home->outputFolder);
        line.Sjis("host", home->host);
        line.Sjis("user", home->user);
        // A secret: only whether there is one.
        line.Field("password", home->password.empty() ? "" : "********");
        line.Sjis("remote", home->remoteFolder);
        line.Sjis("port", home->port);
        line.Number("flagA", home->flagA);
        line.Days("timeB", home->timeB);
        line.Number("overwrite", home->overwriteMode);
        line.Number("flagC", home->flagC);
        line.Number("delete", home->deleteMode);
        line.Sjis("mail", home->mail);
    } else if (auto* page = dynamic_cast<const TItemPage*>(&item)) {
        line.Sjis("title", page->title);
        line.Number("frame", page->framePage);
        line.Number("needsOutput", page->GetNeedsOutput());
        line.Number("htmlSize", page->cachedHtmlSize);
        line.Days("modified", page->lastModified);
        line.Number("body", static_cast<long long>(page->body.size()));
        line.Number("frameSet", static_cast<long long>(page->frameSet.size()));
    } else if (auto* file = dynamic_cast<const TItemFile*>(&item)) {
        line.Field("source", file->GetSourcePath());
        line.Sjis("comment", file->comment);
    }
}

// "--records": each page's body as one line per record below the page.
void DumpBody(const project::TItem& item) {
    auto* page = dynamic_cast<const project::TItemPage*>(&item);
    if (!page || page->body.empty()) return;
    // DumpStoredRecords clears this when the stored body could not be read to its end; the lines
    // it did read are still printed first.
    bool complete = true;
    for (const std::string& line : commands::DumpStoredRecords(page->body, commands::kCbrdDataVersion, &complete)) {
        std::printf("\t%s\n", line.c_str());
    }
    if (!complete) std::printf("\t(damaged)\n");
}

// --records may appear anywhere among the arguments; exactly one other argument, the project path,
// must remain.
int RunDump(const TArgs& allArgs) {
    bool records = false;
    TArgs args;
    for (const std::string& arg : allArgs) {
        if (arg == "--records") records = true;
        else args.push_back(arg);
    }
    if (args.size() != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A project, not a bare factory: its page code brings old pages up to
    // date and keeps item ids inside pages right.
    project::TProject project;
    project::TItemFactory& factory = project.Factory();
    factory.LoadFromFile(args[0], true);
    std::printf("NextId=%d\n", factory.NextId());
    for (int i = 0; i < factory.Count(); ++i) {
        const project::TItem& item = *factory.Items(i);
        TLine line;
        line.Sjis("url", item.UrlField());
        line.Number("uses", item.UseCount());
        // Permission printed as three upper-case hex digits, zero-padded: 0x1A4 gives "1A4", 0x5
        // gives "005".
        char perm[16];
        std::snprintf(perm, sizeof perm, "%03X", static_cast<unsigned>(item.Permission()));
        line.Field("perm", perm);
        line.Number("excluded", item.Excluded());
        DumpKindFields(item, line);
        // Columns are id, kind number, parent id (-1 for an item without a parent) and name,
        // followed by the TLine fields.
        std::printf("%d\t%d\t%d\t%s%s\n", item.Id(), static_cast<int>(item.Kind()),
                    item.Parent() ? item.Parent()->Id() : -1, FromSjis(item.Name()).c_str(), line.text_.c_str());
        if (records) DumpBody(item);
    }
    return 0;
}

// Returns the first home in the factory's item order, or null when the project has none.
project::TItem* FirstHome(project::TItemFactory& factory) {
    for (int i = 0; i < factory.Count(); ++i) {
        if (factory.Items(i)->Kind() == project::TItemKind::Home) return factory.Items(i);
    }
    return nullptr;
}

// A new project has one home named after the project file.
project::TItem* NewHomeFor(project::TItemFactory& factory, const std::string& projectPath) {
    // The name comes from the file name without folder or extension: "/w/site.pgj" gives "site".
    std::string stem = std::filesystem::path(projectPath).stem().string();
    auto name = common::Utf8ToSjisExact(stem);
    // Utf8ToSjisExact gives no value when a character has no Shift_JIS form, so the project is
    // refused rather than given a home with replaced characters.
    if (!name) throw common::TUserError("\"" + stem + "\"\r\n\r\nShift_JISで表せない文字を含むため使えません");
    project::TItemHome* home = factory.NewHome();
    home->SetName(*name);
    return home;
}

int RunImport(const TArgs& allArgs) {
    TArgs args;
    bool asPages = false;
    for (const std::string& arg : allArgs) {
        if (arg == "--as-pages") asPages = true;
        else args.push_back(arg);
    }
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Paths are made absolute and normalized before use: "./a/../p.pgj" run from "/w" becomes
    // "/w/p.pgj".
    const std::string projectPath = std::filesystem::absolute(args[0]).lexically_normal().string();
    std::vector<std::string> paths;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string path = std::filesystem::absolute(args[i]).lexically_normal().string();
        // Every path is checked before the project is touched, so a mistyped path exits with 1 and
        // nothing is saved.
        if (!common::FileExists(path) && !common::DirectoryExists(path)) {
            std::fprintf(stderr, "pagoreen-cli: no such file or folder: %s\n", args[i].c_str());
            return 1;
        }
        paths.push_back(path);
    }
    project::TProject project;
    project::TItemFactory& factory = project.Factory();
    // A missing project file is not an error: the factory stays empty and NewHomeFor gives it its
    // one home below.
    if (common::FileExists(projectPath)) factory.LoadFromFile(projectPath, true);
    factory.SetProjectFile(projectPath);
    project::TItem* home = FirstHome(factory);
    if (!home) home = NewHomeFor(factory, projectPath);
    // Without --as-pages this is set to false, so a stored true value is overridden by every
    // import.
    factory.Options().largeFilesAsPages = asPages;

    html::THtmlImporter importer(factory);
    html::TDropResult result = importer.TakeDroppedFiles(home, paths);
    // The stored use counts are what dump shows: count them as a refresh does.
    project::TLinkMaintenance(factory).RefreshUseCounts();
    // The project may be new in a folder that does not exist yet; its folder is created before the
    // save.
    common::ForceDirectories(common::ExtractFilePath(projectPath));
    factory.SaveToFile(projectPath);
    std::printf("taken=%d failed=%d\n", result.taken, result.failed);
    if (result.substituted > 0) {
        std::fprintf(stderr, "pagoreen-cli: %d characters had no Shift_JIS form and were replaced\n",
                     result.substituted);
    }
    // The project is saved even when some files failed; only the exit code reports the failures.
    return result.failed > 0 ? 1 : 0;
}

// The address of a page below its home: "docs/a.htm".
std::string AddressInHome(const project::TItem& page) {
    // A page that is its own root compares against an empty home address and keeps its whole
    // address; otherwise a leading home address is cut off, so home "h/" and page "h/docs/a.htm"
    // give "docs/a.htm".
    const std::string url = page.GetUrl();
    const project::TItem* home = page.Root();
    const std::string homeUrl = home != &page ? home->GetUrl() : std::string();
    return url.compare(0, homeUrl.size(), homeUrl) == 0 ? url.substr(homeUrl.size()) : url;
}

// PAGE as an id, an address below the home, or a name only one page has.
project::TItemPage* FindPage(project::TItemFactory& factory, const std::string& key) {
    std::vector<project::TItemPage*> pages;
    for (int i = 0; i < factory.Count(); ++i)
        if (auto* page = dynamic_cast<project::TItemPage*>(factory.Items(i))) pages.push_back(page);
    char* end = nullptr;
    // The key counts as an id only when strtol consumed all of it: "12" looks for id 12, while
    // "12a" leaves end at 'a' and goes on to the address and name matches.
    const long id = std::strtol(key.c_str(), &end, 10);
    // Without the empty check, "" would leave end at the terminator and be taken as id 0.
    if (!key.empty() && *end == '\0')
        for (auto* page : pages)
            if (page->Id() == id) return page;
    // Addresses are compared both as given and with spaces escaped by EscapeSpaces, so either
    // spelling of an address with spaces finds the page.
    const std::string sjis = common::Utf8ToSjis(key);
    for (auto* page : pages)
        if (AddressInHome(*page) == sjis || AddressInHome(*page) == project::EscapeSpaces(sjis)) return page;
    // A name is accepted only when exactly one page has it; a second match throws instead of
    // picking one.
    project::TItemPage* named = nullptr;
    for (auto* page : pages) {
        if (page->Name() != sjis) continue;
        if (named) throw common::TUserError("pagoreen-cli: more than one page is named \"" + key + "\"");
        named = page;
    }
    return named;
}

// Exit 0 even when items are missing or characters were replaced; those warnings go to stderr so
// stdout holds only the page's bytes.
int RunHtml(const TArgs& args) {
    if (args.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    project::TProject project;
    project::TItemFactory& factory = project.Factory();
    factory.LoadFromFile(args[0], true);
    project::TItemPage* page = FindPage(factory, args[1]);
    if (!page) {
        std::fprintf(stderr, "pagoreen-cli: no page \"%s\" in %s\n", args[1].c_str(), args[0].c_str());
        return 1;
    }
    // Settings were read in main before this runs, so the output takes the same layout options the
    // editor uses.
    const shell::TSettings& settings = shell::Settings();
    project::TOutputOptions options;
    options.retCode = settings.retCode;
    options.tagLayout = settings.tagLayout;
    options.absUrl = settings.absUrl;
    const project::THtmlText html = project::BuildHtml(factory, *page, false, true, options);
    // Written as raw bytes in the page's own charset, not converted to UTF-8 like the dump output.
    std::fwrite(html.bytes.data(), 1, html.bytes.size(), stdout);
    if (!html.missingItems.empty()) {
        std::fprintf(stderr, "%s\n",
                     project::MissingItemsMessage(page->Name(), static_cast<int>(html.missingItems.size())).c_str());
    }
    if (html.substituted > 0) {
        std::fprintf(stderr, "pagoreen-cli: %d characters had no form in the page's charset and were replaced\n",
                     html.substituted);
    }
    return 0;
}

// Same id-then-name order as FindPage, but a name shared by several homes gives the first one in
// item order without an error.
project::TItemHome* FindHome(project::TItemFactory& factory, const std::string& key) {
    std::vector<project::TItemHome*> homes;
    for (int i = 0; i < factory.Count(); ++i)
        if (auto* home = dynamic_cast<project::TItemHome*>(factory.Items(i))) homes.push_back(home);
    char* end = nullptr;
    const long id = std::strtol(key.c_str(), &end, 10);
    if (!key.empty() && *end == '\0')
        for (auto* home : homes)
            if (home->Id() == id) return home;
    const std::string sjis = common::Utf8ToSjis(key);
    for (auto* home : homes)
        if (home->Name() == sjis) return home;
    return nullptr;
}

int RunOutput(const TArgs& allArgs) {
    TArgs args;
    std::string folder;
    for (size_t i = 0; i < allArgs.size(); ++i) {
        // --folder takes the next argument as its value; a trailing --folder has none and stays in
        // args, which then fails the count check.
        if (allArgs[i] == "--folder" && i + 1 < allArgs.size()) folder = allArgs[++i];
        else args.push_back(allArgs[i]);
    }
    // A folder value starting with "--" is another option taken by mistake, as in "--folder
    // --records", and is refused.
    if (args.size() != 2 || (!folder.empty() && folder.rfind("--", 0) == 0)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    project::TProject project;
    project::TItemFactory& factory = project.Factory();
    factory.LoadFromFile(args[0], true);
    project::TItemHome* home = FindHome(factory, args[1]);
    if (!home) {
        std::fprintf(stderr, "pagoreen-cli: no home \"%s\" in %s\n", args[1].c_str(), args[0].c_str());
        return 1;
    }
    if (!folder.empty()) {
        // Kept in the project like the home's property dialog keeps it; the
        // image writer still refuses system folders.
        home->outputFolder = std::filesystem::absolute(folder).lexically_normal().string();
        // The project is saved right away, so the new output folder is kept even if the image run
        // below fails.
        factory.SaveToFile(args[0]);
    }
    const shell::TSettings& settings = shell::Settings();
    publish::TImageSettings image;
    image.ftpRemove = settings.ftpRemove;
    image.warnWideNames = true;
    image.programFolder = platform::ProgramFolder();
    image.output.retCode = settings.retCode;
    image.output.tagLayout = settings.tagLayout;
    image.output.absUrl = settings.absUrl;
    publish::TImageEvents events;
    events.message = [](const std::string& text) { std::fprintf(stderr, "%s\n", Printable(text).c_str()); };
    // Questions raised during the run are answered through the installed platform services;
    // messages are escaped and printed to stderr.
    publish::TFtpImageOut out(factory, *platform::Services().questions, image, events);
    const publish::TImageReport report = out.Run(*home);
    // When the output folder is refused, nothing more happens: no save and no profile write.
    if (report.folderRefused) return 1;
    // Pages written are no longer marked for output; keeping that in the
    // project lets the next run write only what changed since.
    if (report.written > 0) factory.SaveToFile(args[0]);
    publish::TProfileCommon common;
    common.asciiExtensions = shell::ReadAsciiExtensions(platform::TRegistry());
    common.latitude = settings.ftpMin;
    // The uploader's profile is written after every run that got this far, even one that reported
    // errors.
    publish::WriteProfileFile(publish::UploaderSettingsPath(), *home, common);
    std::printf("removed=%d copied=%d written=%d errors=%d\n", report.removed, report.copied, report.written,
                report.errors);
    // Exit 1 when any error occurred or the run did not complete, even though files may have been
    // written.
    return report.errors > 0 || !report.complete ? 1 : 0;
}

struct TCommand {
    const char* name;
    int (*run)(const TArgs& args);
};

// Matched by exact name in order, with a linear scan.
constexpr TCommand kCommands[] = {
    {"dump", RunDump},
    {"import", RunImport},
    {"html", RunHtml},
    {"output", RunOutput},
};

}  // namespace

int main(int argc, char** argv) {
    // No command prints the usage to stderr and exits 2; --help or -h prints it to stdout and
    // exits 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    // --version needs no settings, so it answers before they are read.
    if (command == "--version") {
        std::printf("%s %s (project file %d)\n", shell::kProgramName, shell::kVersionText, shell::kProjectFileVersion);
        return 0;
    }
    for (const TCommand& c : kCommands) {
        if (command != c.name) continue;
        try {
            // The options the editor keeps ("RetCode", "TagLayout" ...) shape the output here too.
            shell::ReadSettings(platform::TRegistry(), shell::Settings());
            // The remaining arguments, after the command name, are copied into the vector each
            // command parses.
            return c.run(TArgs(argv + 2, argv + argc));
        } catch (const common::TUserError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pagoreen-cli: %s\n", e.what());
            return 1;
        }
    }
    // An unknown command exits 2, the same code as a malformed command line.
    std::fprintf(stderr, "pagoreen-cli: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return 2;
}
