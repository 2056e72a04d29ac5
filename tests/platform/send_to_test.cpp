// The send-to targets: which desktop entries of the folder are offered, and
// the argument lists their command lines give for the chosen files.
#include <gtest/gtest.h>

#include "platform/send_to.h"
#include "support/temp_dir.h"

namespace {

using Commands = std::vector<std::vector<std::string>>;

TEST(SendTo, CommandLinesBecomeArgumentListsForTheFiles) {
    const std::vector<std::string> files{"/s/a b.gif", "/s/c.gif"};
    struct Case {
        const char* exec;
        Commands commands;
    } cases[] = {
        {"gimp %U", {{"gimp", "/s/a b.gif", "/s/c.gif"}}},
        {"viewer --open %F --new", {{"viewer", "--open", "/s/a b.gif", "/s/c.gif", "--new"}}},
        // One file a start.
        {"edit %f", {{"edit", "/s/a b.gif"}, {"edit", "/s/c.gif"}}},
        {"edit --file=%u", {{"edit", "--file=/s/a b.gif"}, {"edit", "--file=/s/c.gif"}}},
        // Without a file code the files go last; other codes are dropped.
        {"mailer %i %c -x", {{"mailer", "-x", "/s/a b.gif", "/s/c.gif"}}},
        // Quoting as desktop entries write it; "%%" is a percent sign.
        {R"("/opt/My Tool/run" "say \"hi\"" 100%% %F)",
         {{"/opt/My Tool/run", "say \"hi\"", "100%", "/s/a b.gif", "/s/c.gif"}}},
        // A shell is never involved: its characters stay plain arguments.
        {"sh -c 'rm x';%F", {{"sh", "-c", "'rm", "x';", "/s/a b.gif", "/s/c.gif"}}},
        {"", {}},
        {"\"unclosed %F", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SendToCommands(c.exec, files), c.commands) << c.exec;
    EXPECT_TRUE(platform::SendToCommands("gimp %U", {}).empty());
}

TEST(SendTo, TheFolderOffersItsApplicationsByName) {
    testing_support::TempDir dir;
    dir.write("b.desktop", "[Desktop Entry]\nType=Application\nName=Beta\nName[ja]=ベータ\nIcon=beta\nExec=beta %F\n");
    dir.write("a.desktop", "# comment\r\n[Desktop Entry]\r\nName = Alpha\r\nType=Application\r\nExec=alpha\r\n");
    dir.write("hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nExec=h\nNoDisplay=true\n");
    dir.write("link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=http://x/\n");
    dir.write("noexec.desktop", "[Desktop Entry]\nType=Application\nName=None\n");
    dir.write("other.desktop", "[Desktop Action x]\nExec=x\n[Desktop Entry]\nType=Application\nName=Other\nExec=o\n");
    dir.write("readme.txt", "[Desktop Entry]\nType=Application\nName=Text\nExec=t\n");
    std::vector<std::string> shown;
    for (const platform::TSendToTarget& t : platform::ListSendToTargets(dir.path())) shown.push_back(t.name + "=" + t.exec);
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha=alpha", "Other=o", "ベータ=beta %F"}));
    EXPECT_TRUE(platform::ListSendToTargets(dir.file("missing")).empty());
}

}  // namespace
