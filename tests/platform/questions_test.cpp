/*
 * Covers two windowless implementations of the questions interface. TBatchQuestions never waits.
 * Each Ask returns the safe answer, or the most cautious answer the buttons offer when the safe
 * one is not among them. Every question, notice, input or picker writes one "caption: text →
 * answer" log line with line breaks flattened, and inputs and pickers answer Cancel.
 * TScriptedQuestions answers from queues filled beforehand and falls back to the safe answer once
 * they are empty. It records every call with its arguments and whether a scripted answer was used.
 */
#include <gtest/gtest.h>

#include "platform/doubles/scripted_questions.h"
#include "platform/questions.h"

using platform::TAnswer;
using platform::TBatchQuestions;
using platform::TButtons;
using platform::TIcon;
using platform::TScriptedQuestions;

namespace {

// Gathers the log lines. Questions() captures this, so the TLogged must outlive the object it
// returns.
struct TLogged {
    std::vector<std::string> lines;
    TBatchQuestions Questions() {
        return TBatchQuestions([this](const std::string& line) { lines.push_back(line); });
    }
};

}  // namespace

TEST(BatchQuestions, TakesTheSafeAnswerAndLogsOneLinePerQuestion) {
    TLogged log;
    TBatchQuestions q = log.Questions();
    // A non-empty caption is logged as a prefix followed by ": ", and the CRLF becomes one space.
    EXPECT_EQ(q.Ask("ﾌｧｲﾙ \"a.pgj\"　の内容が変更されています\r\n保存しますか？", "Pagoreen", TButtons::YesNoCancel,
                    TIcon::Warning, TAnswer::No),
              TAnswer::No);
    EXPECT_EQ(q.Ask("上書きしますか？", "", TButtons::YesNo, TIcon::Question, TAnswer::No), TAnswer::No);
    EXPECT_EQ(q.Ask("ﾌｧｲﾙがありません", "", TButtons::AbortRetryIgnore, TIcon::Error, TAnswer::Ignore),
              TAnswer::Ignore);
    // Show is logged with answer OK. The text is not formatted, so "%s" stays literal, and the two
    // CRLFs become two spaces.
    q.Show("%s\r\n\r\nﾌｧｲﾙがありません", "", TIcon::Warning);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Pagoreen: ﾌｧｲﾙ \"a.pgj\"　の内容が変更されています 保存しますか？ → No",
                             "上書きしますか？ → No",
                             "ﾌｧｲﾙがありません → Ignore",
                             "%s  ﾌｧｲﾙがありません → OK",
                         }));
}

TEST(BatchQuestions, ASafeAnswerTheButtonsDoNotOfferBecomesTheMostCautiousOffered) {
    struct TCase {
        TButtons buttons;
        TAnswer safe;
        TAnswer expected;
    };
    // For example, YesNo lacks Cancel and gives No, AbortRetryIgnore lacks No and gives Ignore, Ok
    // offers only Ok, and a safe Ok that OkCancel offers stays Ok.
    const TCase cases[] = {
        {TButtons::YesNo, TAnswer::Cancel, TAnswer::No},
        {TButtons::YesNoCancel, TAnswer::Ignore, TAnswer::Cancel},
        {TButtons::Ok, TAnswer::Cancel, TAnswer::Ok},
        {TButtons::AbortRetryIgnore, TAnswer::No, TAnswer::Ignore},
        {TButtons::RetryCancel, TAnswer::Yes, TAnswer::Cancel},
        {TButtons::OkCancel, TAnswer::Ok, TAnswer::Ok},
        {TButtons::YesNoAllAbort, TAnswer::Cancel, TAnswer::NoToAll},
        {TButtons::OkCancelIgnore, TAnswer::No, TAnswer::Cancel},
    };
    TLogged log;
    TBatchQuestions q = log.Questions();
    for (const TCase& c : cases) {
        EXPECT_EQ(q.Ask("?", "", c.buttons, TIcon::None, c.safe), c.expected)
            << platform::AnswerName(c.safe) << " " << static_cast<int>(c.buttons);
    }
}

TEST(BatchQuestions, InputsAndPickersAnswerCancelAndAreLogged) {
    TLogged log;
    TBatchQuestions q = log.Questions();
    EXPECT_FALSE(q.InputBox("名前", "新しい名前", "a").has_value());
    EXPECT_FALSE(q.PickOpenFile("開く", "Pagoreen ﾌﾟﾛｼﾞｪｸﾄ (*.pgj)|*.pgj", "/tmp").has_value());
    EXPECT_FALSE(q.PickSaveFile("保存", "*.pgj|*.pgj", "/tmp", "a.pgj").has_value());
    EXPECT_FALSE(q.PickFolder("出力先を選択", "/tmp").has_value());
    EXPECT_TRUE(q.PickOpenFiles("ﾌｧｲﾙ追加", "", "/tmp").empty());
    ASSERT_EQ(log.lines.size(), 5u);
    for (const std::string& line : log.lines) EXPECT_TRUE(line.ends_with(" → Cancel")) << line;
    // Entry 3 is the folder picker, logged as its title followed by ": " and the start folder.
    EXPECT_EQ(log.lines[3], "出力先を選択: /tmp → Cancel");
}

TEST(ScriptedQuestions, AnswersInOrderThenSafeAndRecordsEverything) {
    // The constructor queues Yes as the first answer. The chain then queues Cancel as an answer
    // and two input replies, "新しい名前" and nullopt.
    TScriptedQuestions q{TAnswer::Yes};
    q.Answer(TAnswer::Cancel).Reply("新しい名前").Reply(std::nullopt);

    EXPECT_EQ(q.Ask("一", "c1", TButtons::YesNo, TIcon::Question, TAnswer::No), TAnswer::Yes);
    // Show is recorded but uses up no scripted answer, so the next Ask still gets Cancel.
    q.Show("警告", "c2", TIcon::Warning);
    EXPECT_EQ(q.Ask("二", "c3", TButtons::OkCancel, TIcon::None, TAnswer::Ok), TAnswer::Cancel);
    // The answer queue is empty by now, so the safe No comes back, unscripted.
    EXPECT_EQ(q.Ask("三", "c4", TButtons::YesNoCancel, TIcon::Warning, TAnswer::No), TAnswer::No);
    EXPECT_EQ(q.InputBox("名前", "入力", "旧"), std::optional<std::string>("新しい名前"));
    // The picker uses up the queued nullopt reply, which is recorded as a scripted Cancel.
    EXPECT_FALSE(q.PickOpenFile("開く", "a (*.pgj)|*.pgj", "/d").has_value());
    EXPECT_FALSE(q.PickFolder("出力先を選択", "/e").has_value());

    const auto& a = q.Asked();
    ASSERT_EQ(a.size(), 7u);
    // Pickers have no message text, so their entries are empty strings.
    EXPECT_EQ(q.Texts(), (std::vector<std::string>{"一", "警告", "二", "三", "入力", "", ""}));
    EXPECT_EQ(a[0].caption, "c1");
    EXPECT_EQ(a[0].buttons, TButtons::YesNo);
    EXPECT_TRUE(a[0].scripted);
    EXPECT_EQ(a[1].kind, TScriptedQuestions::TKind::Show);
    EXPECT_EQ(a[1].icon, TIcon::Warning);
    EXPECT_EQ(a[3].answer, TAnswer::No);
    EXPECT_FALSE(a[3].scripted) << "the script had run out";
    EXPECT_EQ(a[3].safe, TAnswer::No);
    EXPECT_EQ(a[4].name, "旧");
    EXPECT_EQ(a[5].filter, "a (*.pgj)|*.pgj");
    EXPECT_EQ(a[5].folder, "/d");
    EXPECT_TRUE(a[5].scripted) << "a scripted Cancel";
    EXPECT_EQ(a[5].answer, TAnswer::Cancel);
    EXPECT_FALSE(a[6].scripted);
    // Both queues were used up exactly.
    EXPECT_EQ(q.PendingAnswers(), 0u);
    EXPECT_EQ(q.PendingReplies(), 0u);
}

TEST(ScriptedQuestions, MultiFilePickerReturnsTheQueuedFilesOrNoneForCancel) {
    TScriptedQuestions q;
    // The second, empty list scripts a cancel for the second picker call.
    q.ReplyFiles({"/d/a.txt", "/d/b c.txt", "/d/日本.txt"}).ReplyFiles({});
    EXPECT_EQ(q.PickOpenFiles("追加", "", "/d"), (std::vector<std::string>{"/d/a.txt", "/d/b c.txt", "/d/日本.txt"}));
    EXPECT_TRUE(q.PickOpenFiles("追加", "", "/d").empty());
    EXPECT_TRUE(q.PickOpenFiles("追加", "", "/e").empty());  // the script has run out
    const auto& a = q.Asked();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].kind, TScriptedQuestions::TKind::PickOpenFiles);
    EXPECT_EQ(a[0].files.size(), 3u);
    // A non-empty list is recorded as Ok and an empty one as Cancel.
    EXPECT_EQ(a[0].answer, TAnswer::Ok);
    EXPECT_EQ(a[1].answer, TAnswer::Cancel);
    EXPECT_TRUE(a[1].scripted);
    EXPECT_FALSE(a[2].scripted);
    EXPECT_EQ(a[2].folder, "/e");
}

// A named default button is what a person's Enter would pick; a run without
// a window still takes the safe answer, and the test double records it.
TEST(Questions, NamedDefaultButtonIsRecordedButNeverAnswersABatchRun) {
    TLogged log;
    TBatchQuestions batch = log.Questions();
    // The last argument names Yes as the default button. The batch run ignores it and returns the
    // safe No.
    EXPECT_EQ(batch.Ask("削除しますか？", "", TButtons::YesNo, TIcon::Question, TAnswer::No, TAnswer::Yes), TAnswer::No);

    TScriptedQuestions scripted;
    scripted.Ask("削除しますか？", "", TButtons::YesNo, TIcon::Question, TAnswer::No, TAnswer::No);
    scripted.Ask("上書きしますか？", "", TButtons::YesNo, TIcon::Question, TAnswer::No);
    ASSERT_EQ(scripted.Asked().size(), 2u);
    // The named default is recorded, or nullopt when none was given.
    EXPECT_EQ(scripted.Asked()[0].defaultButton, std::optional<TAnswer>(TAnswer::No));
    EXPECT_EQ(scripted.Asked()[1].defaultButton, std::nullopt);
}
