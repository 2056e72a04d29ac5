/*
 * Sets up an editor control on one page of a small project (a home, two pages and a picture
 * written to a temporary folder), then drives it only through its command list and reads the
 * result back. SetUp installs the test question, clipboard and services objects, registers the
 * commands and builds the project; TearDown destroys the control before putting the earlier
 * services back. Open turns a fixture page file into records with ReadPageFile, stores them as the
 * page body and loads a fresh control, so it must run before any helper that goes through C() or
 * List(). The helpers translate between document offsets, glyphs and row text so that tests can
 * state the page in short strings.
 */
#pragma once
// An editor control on a page of a real project (a home, the page, a
// picture file), its command list installed, and small pages read from
// tests/fixtures/commands/pages. Every edit goes through the command list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_layer.h"
#include "common/codepage.h"
#include "common/convert.h"
#include "document/tree_check.h"
#include "platform/doubles/fixed_canvas.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd_list.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

namespace edit_test {

using commands::TCbrdList;
using commands::TCommandParams;
using document::TGlyph;

// Converts UTF-8 test text with common::Utf8ToSjis into the encoding the control stores; the byte
// walks below read that text with codepage 932.
inline std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// Reads a page file into records (see the comment at the top of each page
// file). `imageId` is the picture every {img} shows; links go to `linkId`.
inline void ReadPageFile(const std::string& path, int32_t imageId, int32_t linkId, TCbrdList& out) {
    // A missing fixture is only reported, not fatal, and the caller then gets an empty record
    // list.
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> lines;
    // Blank lines and lines starting with '#' are skipped, so fixture files can carry their own
    // notes.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    // Style, colour and link state live outside the line loop, so a {b}, {red} or {a} left open
    // carries on into the following paragraphs until it is toggled again.
    uint8_t style = 0;
    int32_t color = -1;
    bool linked = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::istringstream head(lines[n]);
        // The defaults stand when a line gives fewer numbers: paragraph type 1, alignment 0, list
        // level 0.
        int type = 1, align = 0, level = 0;
        head >> type >> align >> level;
        std::string content;
        // The rest of the line after the three numbers is the content; the single space that
        // separates them is dropped next.
        std::getline(head, content);
        if (!content.empty() && content[0] == ' ') content.erase(0, 1);
        // The content is converted before it is scanned, so brace tokens are found in the
        // converted bytes and each character record holds a code in that encoding.
        const std::string text = Sjis(content);
        for (size_t pos = 0; pos < text.size();) {
            if (text[pos] == '{') {
                const size_t close = text.find('}', pos);
                const std::string token = text.substr(pos + 1, close - pos - 1);
                pos = close + 1;
                // An unknown token adds nothing, and its text is not inserted either.
                if (token == "br") {
                    auto r = std::make_unique<commands::TCbrdReturn>(&out);
                    r->BreakKind = 2;
                    out.Add(std::move(r));
                } else if (token == "b") {
                    // Toggles bit 0x01, which the tests read as bold.
                    style ^= 0x01;
                } else if (token == "red") {
                    // Toggles between no colour (-1) and 0x0000FF.
                    color = color == -1 ? 0x0000FF : -1;
                } else if (token == "a") {
                    linked = !linked;
                } else if (token == "img") {
                    auto r = std::make_unique<commands::TCbrdImg>(&out);
                    r->ItemId = imageId;
                    out.Add(std::move(r));
                } else if (token == "hr") {
                    out.Add(std::make_unique<commands::TCbrdHr>(&out));
                } else if (token.rfind("mark:", 0) == 0) {
                    auto r = std::make_unique<commands::TCbrdMark>(&out);
                    // The anchor name is whatever follows "mark:", for example {mark:top} gives
                    // "top".
                    r->Name = token.substr(5);
                    out.Add(std::move(r));
                } else if (token.rfind("tag:", 0) == 0) {
                    auto r = std::make_unique<commands::TCbrdTag>(&out);
                    r->Text = token.substr(4);
                    out.Add(std::move(r));
                }
                continue;
            }
            // CharLength tells one byte from two; a two-byte character is packed first byte high,
            // so bytes hi and lo give the code hi * 256 + lo.
            const size_t len = common::CharLength(text, pos, 932);
            auto ch = std::make_unique<commands::TCbrdChar>(&out);
            ch->Code = len == 2 ? static_cast<uint16_t>(static_cast<unsigned char>(text[pos]) << 8 |
                                                        static_cast<unsigned char>(text[pos + 1]))
                                : static_cast<unsigned char>(text[pos]);
            ch->Style = style;
            ch->Color = color;
            // Linked characters all point at the same item, `linkId`.
            if (linked) ch->MutableLink().ItemId = linkId;
            out.Add(std::move(ch));
            pos += len;
        }
        auto end = std::make_unique<commands::TCbrdReturn>(&out);
        // Every line ends in a return: kind 1 except the last, which gets kind 0. Three lines
        // therefore give kinds 1, 1, 0, and RowText shows these as "<p>", "<p>" and "<end>".
        end->BreakKind = n + 1 == lines.size() ? 0 : 1;
        end->ParagraphType = static_cast<uint8_t>(type);
        end->Align = static_cast<uint8_t>(align);
        end->ListLevel = level;
        out.Add(std::move(end));
    }
}

// A minimal GIF header of 20 x 10 pixels: enough for the picture's size.
inline std::string TinyGif() {
    // Both pieces are built with explicit lengths because they hold NUL bytes, which would
    // otherwise end the string early.
    return std::string("GIF89a\x14\x00\x0a\x00\x80\x00\x00", 13) + std::string("\0\0\0\xff\xff\xff;", 7);
}

class EditTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    platform::TScriptedQuestions questions;
    platform::TMemoryClipboard clipboard;
    // Holds the services that were installed before SetUp, so TearDown can put them back.
    platform::TServices previous;
    platform::TFixedMetrics metrics;
    project::TItemFactory factory;
    project::TItemHome* home = nullptr;
    project::TItemPage* page = nullptr;
    project::TItemPage* other = nullptr;
    project::TItemImage* image = nullptr;
    std::unique_ptr<view::THtmlControl> control;
    // Counts the calls of the control's OnProjectChanged callback; it is never reset by Open.
    int projectChanges = 0;

    void SetUp() override {
        // InstallServices returns the set it replaces; the test question and clipboard objects
        // stay installed for the whole test.
        previous = platform::InstallServices({&questions, &clipboard, nullptr, nullptr});
        commands::InstallCommands();
        home = factory.NewHome();
        page = factory.NewPage(home);
        page->SetName(Sjis("index.html"));
        other = factory.NewPage(home);
        other->SetName(Sjis("other.html"));
        const std::string gif = dir.path() + "/pic.gif";
        // The picture item reads its size from this file, so it has to exist on disk before the
        // image item is pointed at it.
        std::ofstream(gif, std::ios::binary) << TinyGif();
        image = factory.NewImage(home);
        image->SetSourcePath(gif);
    }
    void TearDown() override {
        // The control is destroyed first, so the page is written back while the test services are
        // still installed.
        control.reset();
        platform::InstallServices(previous);
    }

    // Opens the page with the records of a fixture page file.
    void Open(const std::string& pageFile) {
        // The record list is built for this page's id before the fixture file fills it.
        TCbrdList list(page->Id());
        ReadPageFile(std::string(PAGOREEN_FIXTURES) + "/commands/pages/" + pageFile, image->Id(), other->Id(),
                     list);
        control.reset();  // closing writes the page back: before the new body
        // The records become the stored page body, which LoadPage reads back in OpenStored.
        page->body = list.SaveToStream();
        OpenStored();
    }
    void OpenStored() {
        // Resetting here too lets OpenStored be called on its own: the old control closes and
        // writes back before the new one loads the body.
        control.reset();
        control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = &factory;
        // Bumped every time the control reports a change to the project.
        control->OnProjectChanged = [this] { ++projectChanges; };
        control->LoadPage(page->Id());
    }

    view::THtmlControl& C() { return *control; }
    commands::TCommandList& List() { return *control->Commands; }
    std::string Stream() { return control->SaveToStream(); }
    // Execute returns false when the code makes no command, and nothing is recorded in that case.
    bool Run(int code, const TCommandParams& params = {}) { return List().Execute(code, params); }
    // Each character becomes its own command with code 0, its value being the packed character
    // code, so "abc" adds three entries to the history.
    bool Type(const std::string& utf8) {
        const std::string text = Sjis(utf8);
        bool ran = true;
        for (size_t pos = 0; pos < text.size();) {
            const size_t len = common::CharLength(text, pos, 932);
            TCommandParams p;
            p.Value = len == 2 ? (static_cast<unsigned char>(text[pos]) << 8 | static_cast<unsigned char>(text[pos + 1]))
                               : static_cast<unsigned char>(text[pos]);
            // Run comes first in the expression so that every character is still typed after a
            // failure; the result is false if any of them failed.
            ran = Run(0, p) && ran;
            pos += len;
        }
        return ran;
    }

    int Offset(const TGlyph* g) { return control->DocumentOffset(g); }
    TGlyph* At(int offset) { return control->GlyphAtOffset(offset); }
    int Positions() { return control->Body->PositionCount(); }
    // Moves the caret onto the glyph at `offset` and collapses the selection there. A failed
    // ASSERT only leaves this helper, not the whole test.
    void Caret(int offset) {
        TGlyph* g = At(offset);
        ASSERT_NE(g, nullptr) << offset;
        control->SetCurrent(g);
        control->Select(g, false);
    }
    // Selects [from, to) with the caret at `to`.
    void SelectRange(int from, int to) {
        TGlyph* a = At(from);
        TGlyph* b = At(to);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        control->SetCurrent(b);
        // The selection is anchored at `from` and then extended to `to`.
        control->Select(a, false);
        control->Select(b, true);
    }

    // Row i as UTF-8 text: characters, "<br>"/"<p>"/"<end>" for the
    // returns, "[img]", "[hr]", "[mark]", "[tag]" for the rest.
    std::string RowText(int i) {
        std::string out;
        const TGlyph* row = control->Body->ChildAt(i);
        for (int k = 0; row != nullptr && k < row->ChildCount(); ++k) {
            const TGlyph* g = row->ChildAt(k);
            switch (g->Class()) {
                case document::TGlyphClass::Char: out += common::SjisToUtf8(g->CharText()); break;
                case document::TGlyphClass::Return:
                    // Kind 0 is the page's final return, kind 1 ends a paragraph, and any other
                    // kind shows as a line break.
                    out += g->BreakKind() == 0 ? "<end>" : g->BreakKind() == 1 ? "<p>" : "<br>";
                    break;
                case document::TGlyphClass::Img: out += "[img]"; break;
                case document::TGlyphClass::HorzLine: out += "[hr]"; break;
                case document::TGlyphClass::Mark: out += "[mark]"; break;
                case document::TGlyphClass::Tag: out += "[tag]"; break;
                default: out += "[?]"; break;
            }
        }
        return out;
    }
    std::string Text() {
        std::string out;
        // Joins the text of all rows in order.
        for (int i = 0; i < control->Body->ChildCount(); ++i) out += RowText(i);
        return out;
    }
    int Rows() { return control->Body->ChildCount(); }
    const document::TRow& Row(int i) { return *control->Body->RowAt(i); }
    // An empty result means CheckTree found nothing wrong with the body.
    std::vector<std::string> TreeFaults() { return document::CheckTree(*control->Body); }
};

}  // namespace edit_test
