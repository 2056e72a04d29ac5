// The history of a command list: position, redo tail, the size bound,
// captions, failures, and the code table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_codes.h"

namespace {

using commands::TCommand;
using commands::TCommandError;
using commands::TCommandList;
using commands::TCommandParams;

// A command that edits a shared text: appends on execute, removes on undo.
struct TJournal {
    // text is the state the commands edit; the counters record each hook call.
    std::string text;
    int refreshes = 0;
    int modified = 0;
    int focus = 0;
};

// Size returns what the test gives, so the tests control the history bound directly; failExecute
// and failUndo make Execute or Undo throw before touching the text, and Execute is also what a
// redo runs.
class TAppend : public TCommand {
public:
    TAppend(TJournal& j, char ch, int32_t size) : j_(j), ch_(ch), size_(size) {}
    int32_t Size() const override { return size_; }
    std::string GetName() const override { return std::string("add ") + ch_; }
    void Execute(bool) override {
        if (failExecute) throw std::runtime_error("execute failed");
        j_.text += ch_;
    }
    void Undo() override {
        if (failUndo) throw std::logic_error("can't delete!");
        j_.text.pop_back();
    }
    const char* ClassName() const override { return "TAppend"; }
    bool failExecute = false;
    bool failUndo = false;

private:
    TJournal& j_;
    char ch_;
    int32_t size_;
};

// Counts each hook call in the journal, so tests can check how often the list refreshes and marks
// the page changed.
class THooks : public commands::TCommandHooks {
public:
    explicit THooks(TJournal& j) : j_(j) {}
    void Focus() override { ++j_.focus; }
    void Refresh() override { ++j_.refreshes; }
    void Modified() override { ++j_.modified; }

private:
    TJournal& j_;
};

class CommandListTest : public ::testing::Test {
protected:
    TJournal journal;
    TCommandList list{nullptr};

    void SetUp() override {
        // The hooks are in place before any command runs, so every run, undo and redo is counted.
        list.SetHooks(std::make_unique<THooks>(journal));
        list.SetFactory(nullptr);
    }
    // Keeps a raw pointer after the list takes ownership; tests use it only while the command is
    // still in the history.
    TAppend* Run(char ch, int32_t size = 100) {
        auto command = std::make_unique<TAppend>(journal, ch, size);
        TAppend* raw = command.get();
        list.Run(std::move(command));
        return raw;
    }
};

TEST_F(CommandListTest, UndoAndRedoMoveThePositionAndReplayTheText) {
    for (char ch : std::string("abcde")) Run(ch);
    EXPECT_EQ(journal.text, "abcde");
    list.Undo();
    list.Undo();
    EXPECT_EQ(journal.text, "abc");
    EXPECT_EQ(list.Position(), 3);
    EXPECT_TRUE(list.CanRedo());
    list.Redo();
    EXPECT_EQ(journal.text, "abcd");
    // A new command drops what could have been redone.
    Run('x');
    // After two undos and one redo the position is 4 with "e" as the redo tail; running "x" drops
    // "e", leaving a, b, c, d, x: 5 commands of 100 each, 500 in all.
    EXPECT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.CanRedo());
    EXPECT_EQ(list.TotalSize(), 500);
    for (int i = 0; i < 5; ++i) list.Undo();
    EXPECT_EQ(journal.text, "");
    EXPECT_FALSE(list.CanUndo());
}

// Position 3 after two undos; "z" drops d and e, so a, b, c, z remain.
TEST_F(CommandListTest, AfterUndoingTwoOfFiveANewCommandLeavesFour) {
    for (char ch : std::string("abcde")) Run(ch);
    list.Undo();
    list.Undo();
    Run('z');
    EXPECT_EQ(list.Count(), 4);
    EXPECT_FALSE(list.CanRedo());
    EXPECT_EQ(journal.text, "abcz");
}

TEST_F(CommandListTest, UndoOnAFreshListDoesNothing) {
    EXPECT_NO_THROW(list.Undo());
    EXPECT_NO_THROW(list.Redo());
    EXPECT_EQ(list.Position(), 0);
    EXPECT_EQ(journal.modified, 0);
    EXPECT_EQ(list.UndoCaption(), "");
    EXPECT_EQ(list.RedoCaption(), "");
}

TEST_F(CommandListTest, EveryChangeRefreshesAndMarksThePageChanged) {
    Run('a');
    list.Undo();
    list.Redo();
    // One refresh and one change mark each for the run, the undo and the redo.
    EXPECT_EQ(journal.refreshes, 3);
    EXPECT_EQ(journal.modified, 3);
}

TEST_F(CommandListTest, CaptionsNameTheCommandsToUndoAndRedo) {
    Run('a');
    Run('b');
    list.Undo();
    // The caption is the command's GetName in brackets, after two spaces.
    EXPECT_EQ(list.UndoCaption(), "  [add a]");
    EXPECT_EQ(list.RedoCaption(), "  [add b]");
}

// The bound is 0x40000 in total: four of 0x10000 fit exactly, and one byte more drops the oldest
// (0x30001 left). A lone 0x50000 stays as the newest; adding 10 pushes it out. With 100 then
// 0x40000 the total 0x40064 is over, so the 100 goes.
TEST_F(CommandListTest, HistoryBoundDropsTheOldestButKeepsTheNewest) {
    struct TCase {
        std::vector<int32_t> sizes;
        int32_t count, total;
    };
    const TCase cases[] = {
        {{0x10000, 0x10000, 0x10000, 0x10000}, 4, 0x40000},        // exactly at the bound: all kept
        {{0x10000, 0x10000, 0x10000, 0x10000, 1}, 4, 0x30001},     // one byte over: the oldest goes
        {{0x50000}, 1, 0x50000},                                  // alone and over: kept
        {{0x50000, 10}, 1, 10},                                   // the next command pushes it out
        {{100, 0x40000}, 1, 0x40000},                             // a large newest pushes out the rest
    };
    for (const TCase& c : cases) {
        list.Clear();
        journal.text.clear();
        char ch = 'a';
        for (int32_t size : c.sizes) Run(ch++, size);
        EXPECT_EQ(list.Count(), c.count) << c.sizes.size();
        EXPECT_EQ(list.TotalSize(), c.total) << c.sizes.size();
        // After runs alone, the position is always at the end of the history.
        EXPECT_EQ(list.Position(), list.Count());
    }
}

// The exception passes through Run; the failed command is not added, and the text is unchanged
// because the throw comes before the append.
TEST_F(CommandListTest, AFailedCommandIsNeitherKeptNorCounted) {
    Run('a', 50);
    auto command = std::make_unique<TAppend>(journal, 'b', 70);
    command->failExecute = true;
    EXPECT_THROW(list.Run(std::move(command)), std::runtime_error);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.TotalSize(), 50);
    EXPECT_EQ(list.Position(), 1);
    list.Undo();
    EXPECT_EQ(journal.text, "");
}

TEST_F(CommandListTest, AFailedUndoOrRedoRaisesAnErrorNamingTheClassAndClearsTheHistory) {
    // false makes undoing "b" fail; true undoes "b" and then makes its redo fail in Execute.
    for (bool redo : {false, true}) {
        list.Clear();
        journal.text.clear();
        Run('a');
        TAppend* b = Run('b');
        if (redo) {
            list.Undo();
            b->failExecute = true;
        } else {
            b->failUndo = true;
        }
        try {
            redo ? list.Redo() : list.Undo();
            FAIL() << "no error";
        } catch (const TCommandError& e) {
            // rfind with start 0 returns 0 only if the message starts with "Error at " and the
            // ClassName result.
            EXPECT_EQ(std::string(e.what()).rfind("Error at TAppend", 0), 0u) << e.what();
        }
        // What the remaining commands captured no longer matches the page.
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.TotalSize(), 0);
        EXPECT_FALSE(list.CanUndo());
        EXPECT_FALSE(list.CanRedo());
    }
}

TEST_F(CommandListTest, UnknownCodesDoNothing) {
    // A factory that makes no command for any code: Execute returns false and records nothing,
    // even for 17, which is in the code table.
    list.SetFactory([](TCommandList&, int, const TCommandParams&) -> std::unique_ptr<TCommand> { return nullptr; });
    for (int code : {-1, 69, 1000, 17}) EXPECT_FALSE(list.Execute(code));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(journal.modified, 0);
}

// Codes outside the table, such as 69 and -1, give empty class names and captions.
TEST(CommandCodes, NamesAndClassesOfTheCodeTable) {
    struct TCase {
        int code;
        const char* className;
        const char* name;
    };
    const TCase cases[] = {
        {0, "TComInputAscii", "文字入力"},
        {1, "TComInputWords", "文字入力"},
        {2, "TComInputReturn", "改行"},
        {4, "TComFontHeight", "文字ｻｲｽﾞの変更"},
        {15, "TComDelete", "削除"},
        {28, "TComTableAddRow", "(表)行の追加"},
        {34, "TComCut", "切り取り"},
        {36, "TComPasteFile", "貼り付け"},
        {55, "TComInputInputCheck", "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝの挿入"},
        {67, "TComDirectPaste", "置き換え"},
        {68, "TComTablePaste", "ｾﾙ貼り付け"},
        {69, "", ""},
        {-1, "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_STREQ(commands::CommandClassName(c.code), c.className) << c.code;
        EXPECT_EQ(commands::CommandName(c.code), c.name) << c.code;
    }
}

}  // namespace
