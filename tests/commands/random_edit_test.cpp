// Seeded random editing sessions on small pages: typing, input-method
// text, Return, deletes across rows and paragraphs, cuts, pastes, moves,
// element inserts and changes, with undo and redo in between. The stored
// stream is kept after every command; every undo must give back the stream
// of the step before byte for byte, every redo the stream of the step
// after, and the tree must keep its shape throughout. After every step the
// positions the edits left must equal those of a fresh load of the same
// stream: row-by-row relayout has to agree with a whole layout.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "commands/command_codes.h"
#include "commands/edit_fixture.h"
#include "document/rows.h"

namespace {

using namespace edit_test;
using namespace commands;

struct TSession {
    const char* page;
    uint32_t seed;
};
// Named by page and seed (the default printer would read the padding).
[[maybe_unused]] void PrintTo(const TSession& s, std::ostream* os) { *os << s.page << " seed " << s.seed; }

// Every placed box of the body, one line per glyph, for comparing layouts.
void DumpBoxes(const TGlyph& g, const std::string& path, std::vector<std::string>& out) {
    std::ostringstream line;
    line << path << " class " << static_cast<int>(g.Class()) << " at " << g.Left() << "," << g.Top() << " size "
         << g.Width() << "x" << g.Height();
    if (const auto* row = dynamic_cast<const document::TRow*>(&g)) {
        line << " lines";
        for (int first : row->Lines) line << " " << first;
        line << " limits " << row->LineLeft() << ".." << row->LineRight();
    }
    // Children first: the first difference found is the innermost.
    for (int i = 0; i < g.ChildCount(); ++i) DumpBoxes(*g.ChildAt(i), path + "/" + std::to_string(i), out);
    out.push_back(line.str());
}

std::vector<std::string> Boxes(const view::THtmlControl& control) {
    std::vector<std::string> out;
    DumpBoxes(*control.Body, "body", out);
    return out;
}

class RandomEditTest : public EditTest, public ::testing::WithParamInterface<TSession> {
protected:
    std::mt19937 rng;
    std::vector<std::string> streams;  // streams[i]: the page after i commands
    std::ostringstream log;
    bool haveCopy = false;

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    int AnyOffset() { return Pick(0, Positions() - 1); }
    void RandomCaret() { Caret(AnyOffset()); }
    // A selection of up to `span` positions, or the caret alone.
    void RandomSelection(int span) {
        const int a = AnyOffset();
        const int b = span > 0 ? std::min(Positions() - 1, a + Pick(1, span)) : a;
        if (a == b) {
            Caret(a);
            return;
        }
        if (Chance(50))
            SelectRange(a, b);
        else
            SelectRange(b, a);  // anchor after the caret
    }
    // Offset of a random glyph of a class; -1 when the page has none.
    int RandomOf(document::TGlyphClass cls) {
        std::vector<int> found;
        for (int i = 0; i < Positions(); ++i)
            if (At(i)->Class() == cls) found.push_back(i);
        return found.empty() ? -1 : found[static_cast<size_t>(Pick(0, static_cast<int>(found.size()) - 1))];
    }
    // The first box where the edited page differs from a fresh load of its
    // stream; empty when they agree.
    std::string LayoutMismatch() {
        const std::string saved = page->body;
        page->body = Stream();
        // Its own metrics: a control keeps the font it selected last.
        platform::TFixedMetrics freshMetrics;
        view::THtmlControl fresh(freshMetrics);
        fresh.Factory = &factory;
        fresh.LoadPage(page->Id());
        page->body = saved;
        const auto edited = Boxes(C());
        const auto loaded = Boxes(fresh);
        std::string rows;
        for (int i = 0; i < Rows(); ++i) {
            const auto& row = Row(i);
            const auto& other = *fresh.Body->RowAt(i);
            rows += "\nrow " + std::to_string(i) + " (" + std::to_string(row.ParagraphType()) + " " +
                    std::to_string(row.StoredAlign()) + " " + std::to_string(row.ListLevel()) + "; loaded " +
                    std::to_string(other.ParagraphType()) + " " + std::to_string(other.StoredAlign()) + " " +
                    std::to_string(other.ListLevel()) + "): " + RowText(i);
        }
        for (size_t i = 0; i < std::min(edited.size(), loaded.size()); ++i)
            if (edited[i] != loaded[i]) return "edited " + edited[i] + "\nloaded " + loaded[i] + rows;
        if (edited.size() != loaded.size()) return "box counts differ" + rows;
        return {};
    }

    std::string RandomWord() {
        static const char* const words[] = {"a", "top", "bottom", "x1", "sec", "日本"};
        return Sjis(words[Pick(0, 5)]);
    }

    // Runs a command; when it ran, its stream is the next state.
    void Command(int code, const TCommandParams& p = {}) {
        log << " " << CommandClassName(code);
        if (!List().Execute(code, p)) {
            log << "(none)";
            return;
        }
        streams.resize(static_cast<size_t>(List().Position()));
        streams.push_back(Stream());
        ASSERT_EQ(static_cast<int>(streams.size()) - 1, List().Position());
    }
    void UndoChecked() {
        if (!List().CanUndo()) return;
        log << " undo";
        List().Undo();
        ASSERT_EQ(Stream(), streams[static_cast<size_t>(List().Position())]) << "undo to " << List().Position();
    }
    void RedoChecked() {
        if (!List().CanRedo()) return;
        log << " redo";
        List().Redo();
        ASSERT_EQ(Stream(), streams[static_cast<size_t>(List().Position())]) << "redo to " << List().Position();
    }

    void Step() {
        TCommandParams p;
        const int kind = Pick(0, 19);
        log << "/" << kind;
        switch (kind) {
            case 0:
            case 1:
                RandomSelection(Chance(80) ? 0 : 4);
                p.Value = Pick(0x20, 0x7E);
                Command(cmInputAscii, p);
                break;
            case 2:
                RandomCaret();
                p.Value = 0x82A0 + 2 * Pick(0, 40);  // hiragana
                Command(cmInputAscii, p);
                break;
            case 3:
                RandomSelection(Chance(70) ? 0 : 3);
                p.Codes = {0x93FA, 0x967B, static_cast<uint16_t>(Pick('a', 'z'))};  // 日本 and a letter
                Command(cmInputWords, p);
                break;
            case 4:
            case 5:
                RandomSelection(Chance(80) ? 0 : 3);
                p.Value = Chance(50) ? 1 : Pick(2, 5);
                Command(cmInputReturn, p);
                break;
            case 6:
            case 7:
                RandomSelection(Chance(40) ? 0 : 30);  // the Delete key, or a selection across rows
                Command(cmDelete);
                break;
            case 8: {
                // Backspace: one glyph back, then Delete.
                const int at = AnyOffset();
                if (at == 0) break;
                Caret(at - 1);
                Command(cmDelete);
                break;
            }
            case 9:
                RandomSelection(20);
                if (!C().HasSelection()) break;
                haveCopy = true;
                Command(cmCut);
                break;
            case 10:
                RandomSelection(20);
                if (!C().HasSelection()) break;
                C().Copy();
                haveCopy = true;
                break;
            case 11:
            case 12:
                if (!haveCopy || Chance(20)) clipboard.SetData({{"", Chance(50) ? "ab\ncd" : "x\r\n\r\ny"}});
                RandomSelection(Chance(70) ? 0 : 5);
                Command(cmPaste);
                break;
            case 13: {
                RandomSelection(15);
                if (!C().HasSelection()) break;
                p.Value = AnyOffset();
                Command(cmMove, p);
                break;
            }
            case 14: {
                RandomSelection(Chance(80) ? 0 : 3);
                static const int inserts[] = {cmInputHr, cmInputImg, cmInputMark, cmInputTag};
                const int code = inserts[Pick(0, 3)];
                p.Value = image->Id();
                p.Text = code == cmInputTag ? "<!-- " + RandomWord() + " -->" : RandomWord();
                Command(code, p);
                break;
            }
            case 15: {
                const int at = RandomOf(document::TGlyphClass::HorzLine);
                if (at < 0) break;
                Caret(at);
                auto hr = std::make_shared<TCbrdHr>();
                hr->Width = Pick(-100, 500);
                hr->Size = Pick(0, 8);
                hr->NoShade = static_cast<uint8_t>(Pick(0, 1));
                hr->Align = static_cast<uint8_t>(Pick(0, 4));
                p.Settings = hr;
                Command(cmChangeHr, p);
                break;
            }
            case 16: {
                const int at = RandomOf(document::TGlyphClass::Img);
                if (at < 0) break;
                Caret(at);
                auto img = std::make_shared<TCbrdImg>();
                img->ItemId = image->Id();
                img->Align = static_cast<uint8_t>(Pick(1, 6));
                img->Width = Pick(0, 60);
                img->Height = Pick(0, 60);
                img->Border = Pick(-1, 3);
                img->Alt = RandomWord();
                p.Settings = img;
                Command(cmChangeImg, p);
                break;
            }
            case 17: {
                const bool mark = Chance(50);
                const int at = RandomOf(mark ? document::TGlyphClass::Mark : document::TGlyphClass::Tag);
                if (at < 0) break;
                Caret(at);
                p.Text = mark ? RandomWord() : "<b>" + RandomWord() + "</b>";
                Command(mark ? cmChangeMark : cmChangeTag, p);
                break;
            }
            case 18: {
                const int at = RandomOf(document::TGlyphClass::Return);
                if (at < 0) break;
                Caret(at);
                p.Value = Pick(1, 5);
                Command(cmChangeRetType, p);
                break;
            }
            case 19:
                for (int n = Pick(1, 3); n > 0; --n) UndoChecked();
                if (Chance(50)) RedoChecked();
                break;
        }
    }
};

TEST_P(RandomEditTest, UndoAndRedoReplayEveryStoredStream) {
    const TSession session = GetParam();
    rng.seed(session.seed);
    Open(session.page);
    streams.push_back(Stream());
    log << session.page << " seed " << session.seed << ":";
    for (int step = 0; step < 120; ++step) {
        log << " #" << step;
        SCOPED_TRACE(log.str());
        Step();
        if (HasFatalFailure()) return;
        const auto faults = TreeFaults();
        ASSERT_TRUE(faults.empty()) << faults.front();
        const std::string mismatch = LayoutMismatch();
        ASSERT_TRUE(mismatch.empty()) << log.str() << "\n" << mismatch;
    }
    SCOPED_TRACE(log.str());
    // The history bound must not have dropped anything on pages this small.
    ASSERT_EQ(List().Count(), static_cast<int>(streams.size()) - 1);
    ASSERT_EQ(Stream(), streams[static_cast<size_t>(List().Position())]);
    const std::string last = streams.back();
    while (List().CanUndo()) {
        UndoChecked();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Stream(), streams.front());
    while (List().CanRedo()) {
        RedoChecked();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Stream(), last);
    EXPECT_TRUE(TreeFaults().empty());
    // What was edited loads again as it was saved.
    C().ClosePage();
    OpenStored();
    EXPECT_EQ(Stream(), last);
}

std::vector<TSession> Sessions() {
    std::vector<TSession> sessions;
    for (const char* page : {"plain.page", "decorated.page", "objects.page"})
        for (uint32_t seed = 1; seed <= 8; ++seed) sessions.push_back({page, seed * 7919});
    return sessions;
}

INSTANTIATE_TEST_SUITE_P(Pages, RandomEditTest, ::testing::ValuesIn(Sessions()),
                         [](const ::testing::TestParamInfo<TSession>& info) {
                             std::string name = info.param.page;
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::to_string(info.param.seed);
                         });

}  // namespace
