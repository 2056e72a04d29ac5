/*
 * Runs the automatic upload of one profile with no window. RunBatch removes the dry-run option and
 * picks the start mode. It then runs the update, answers with an exit code, or returns none so
 * that the caller opens the manual window. RunBatchUpdate installs the batch services for its
 * whole duration, dials up if a connection is set, runs the item manager, lists failures and files
 * left behind on standard error, and finally hangs up. While the manager runs, questions are
 * echoed to standard error and also to its trace.
 */
#include "uploader/batch_run.h"

#include <algorithm>
#include <iterator>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/convert.h"
#include "common/format.h"
#include "common/inifile.h"
#include "platform/dialup.h"
#include "platform/questions.h"
#include "platform/services.h"
#include "uploader/dialup_session.h"
#include "uploader/item_manager.h"
#include "uploader/loglist.h"
#include "uploader/profile.h"
#include "uploader/vtftp.h"

namespace uploader {

namespace {

// Local time to the minute, for the start and end lines.
std::string NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
    return text;
}

// Each line is flushed at once, so it is already written when the next line goes out on either
// stream.
void Line(std::FILE* to, const std::string& text) {
    std::fprintf(to, "%s\n", text.c_str());
    std::fflush(to);
}

// The services of a run without windows, for as long as it lasts.
class TBatchServices {
public:
    // Keeps the services that were installed before; the destructor puts them back, so every
    // return from RunBatchUpdate restores them.
    explicit TBatchServices(platform::IQuestions& questions)
        : previous_(platform::InstallServices({.questions = &questions, .dialup = &dialup_})) {}
    ~TBatchServices() { platform::InstallServices(previous_); }

private:
    // Declared before previous_, so it is constructed before previous_'s initializer installs its
    // address.
    platform::TNullDialup dialup_;
    platform::TServices previous_;
};

// An empty entry means no dial-up is set and counts as success; a line already connected is
// reused, otherwise the entry is dialed.
bool DialUp(const std::string& entry, std::FILE* err) {
    if (entry.empty()) return true;
    TDialupSession session(*platform::Services().dialup);
    if (session.SetEntry(entry) && (session.Connected() || session.Dial())) return true;
    Line(err, "skyferry: ダイアルアップ接続に失敗しました (" + common::SjisToUtf8(entry) + ")");
    return false;
}

// Rule 0 leaves the line up and 1 hangs up without asking; any other rule asks first, with No as
// the default answer.
void HangUp(const std::string& entry, int rule) {
    if (entry.empty() || rule == 0) return;
    TDialupSession session(*platform::Services().dialup);
    if (!session.SetEntry(entry) || !session.Connected()) return;
    if (rule == 1) {
        session.HangUp();
        return;
    }
    const platform::TAnswer answer = platform::Services().questions->Ask(
        "ダイアルアップ接続を切断しますか？", "Skyferry", platform::TButtons::YesNo, platform::TIcon::Question,
        platform::TAnswer::No);
    if (answer == platform::TAnswer::Yes) session.HangUp();
}

void List(std::FILE* err, const char* title, const std::vector<std::string>& items) {
    for (const std::string& item : items) Line(err, std::string("skyferry: ") + title + ": " + item);
}

}  // namespace

bool BatchRequested() {
    const char* value = std::getenv("SKYFERRY_BATCH");
    return value && std::strcmp(value, "1") == 0;
}

bool DryRunRequested(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), kDryRunOption) != args.end();
}

int RunBatchUpdate(const std::string& settingsPath, const std::string& dataFolder, const std::string& profile,
                   TBatchStreams streams, bool dryRun) {
    // Non-null only while the manager runs; the callback checks it because questions can also come
    // before and after the run.
    TItemManager* running = nullptr;
    platform::TBatchQuestions questions([&](const std::string& line) {
        Line(streams.err, line);
        if (running) running->WriteTrace(common::Utf8ToSjis(line));
    });
    TBatchServices services(questions);

    const common::TIniFile settings(settingsPath, kSettingsFileMode);
    const TCommonSettings common = ReadCommonSettings(settings.Snapshot(), TProfileReader::Auto);
    // A failed dial-up ends with status 1 before the start line is printed.
    if (!DialUp(common.RasCon, streams.err)) return 1;

    const std::string name = common::SjisToUtf8(profile);
    Line(streams.out, common::Format(">>>>>%s:開始(%s)", {name, NowText()}));
    if (dryRun) Line(streams.out, kDryRunHeading);
    ListLayout() = ReadListLayout(settings, profile);
    TLogList record(dataFolder);
    TVtFtp ftp;
    ftp.IsJapan = true;
    TItemManager manager(profile, settingsPath, ftp, record, nullptr, dryRun);
    // Stays 1 when the manager is not ready.
    int status = 1;
    if (!manager.Ready()) {
        Line(streams.err, "skyferry: 接続できません");
    } else {
        running = &manager;
        manager.LogLines = [&](const std::string& line) { Line(streams.out, line); };
        // Protocol lines go to the trace with passwords masked.
        ftp.OnDisplay = [&](TVtFtp&, const std::string& line) { manager.WriteTrace(MaskPasswordLine(line)); };
        const bool ok = manager.Run();
        // The measured offset is saved only after a successful real run, so a dry run leaves the
        // settings untouched.
        if (ok && !dryRun) manager.SaveMeasuredOffset();
        if (ftp.Connected()) ftp.Disconnect();
        // Detaching here means the hang-up question asked later is not written to the manager's
        // trace.
        ftp.OnDisplay = nullptr;
        running = nullptr;
        List(streams.err, "失敗", manager.Failures());
        List(streams.err, "上書きしなかったﾌｧｲﾙ", manager.Unsent());
        List(streams.err, "削除しなかったﾌｧｲﾙ", manager.Undeleted());
        // A stop with no recorded failure still leaves an explanatory line on standard error.
        if (!ok && manager.Failures().empty()) Line(streams.err, "skyferry: 中断しました");
        // Status 0 needs a successful run with nothing unsent or undeleted; one file declined for
        // overwrite makes it 1.
        status = ok && manager.Unsent().empty() && manager.Undeleted().empty() ? 0 : 1;
    }
    Line(streams.out, common::Format(">>>>>%s:終了(%s)", {name, NowText()}));
    // The hang-up step runs even when the manager was not ready.
    HangUp(common.RasCon, common.RasDis);
    return status;
}

std::optional<int> RunBatch(const std::vector<std::string>& args, const std::string& dataFolder,
                            TBatchStreams streams) {
    const bool dryRun = DryRunRequested(args);
    std::vector<std::string> rest;
    // The option may stand anywhere among the arguments; removing it keeps ChooseStart from seeing
    // it.
    std::copy_if(args.begin(), args.end(), std::back_inserter(rest), [](const std::string& a) { return a != kDryRunOption; });
    const TStartChoice choice = ChooseStart(rest, dataFolder);
    RestrictSettingsFile(choice.settingsPath);
    switch (choice.window) {
        case TStartChoice::Automatic:
            return RunBatchUpdate(choice.settingsPath, dataFolder, choice.profile, streams, dryRun);
        case TStartChoice::None:
            return 0;
        case TStartChoice::Manual:
            // Without a dry run, none tells the caller to open the manual window; a dry run needs
            // -a<profile>, so this exits with 2.
            if (!dryRun) return std::nullopt;
            std::fprintf(streams.err, "skyferry: %s goes with -a<profile> only\n", kDryRunOption);
            return 2;
        // Nobody can pick a profile in a batch run, so this falls through to the unknown-profile
        // message.
        case TStartChoice::ProfileDialog:
            break;
    }
    // Nobody is there to pick a profile.
    std::fprintf(streams.err, "skyferry: no profile \"%s\" with a host in %s\n", choice.asked.c_str(),
                 choice.settingsPath.c_str());
    return 2;
}

}  // namespace uploader
