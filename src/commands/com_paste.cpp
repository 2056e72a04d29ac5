/*
 * Builds commands that fill a record list when they are made and insert it at the caret through
 * TComInput. TComPaste takes a list handed over or reads the clipboard, preferring the private
 * format to its text. TComPasteHtml passes its source to one process-wide fragment builder.
 * TComDirectPaste copies a given list. TComMove wraps an unrun TComDelete of the selection, runs
 * it, then reinserts the deleted records at the target, shifted back by the removed length.
 */
#include "commands/com_paste.h"

#include "platform/services.h"
#include "view/html_control.h"

namespace commands {

// ================= pasting records =================

TComPasteRecords::TComPasteRecords(TCommandList& list, int code) : TComInput(list, code) {
    // The list is bound to the page being edited before any record goes in.
    records_.Owner = Ctl().PageItem;
    fixedSize_ = 22;
}

int32_t TComPasteRecords::Size() const { return TComInput::Size() + records_.TotalSize(); }

int TComPasteRecords::Insert() {
    TEditOps ops = Ops();
    // The records go in at the caret offset, and the length of the range they took is returned.
    return ops.InsertRecordsAt(ops.CaretOffset(), records_).Length();
}

// ================= the clipboard =================

void PlainTextToRecords(const std::string& text, int codePage, bool noHalf, TCbrdList& out) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // A lone LF gains a CR in front, so "a\nb" becomes "a\r\nb", while "a\r\nb" and a bare CR
        // pass through unchanged.
        if (ch == '\n' && (i == 0 || text[i - 1] != '\r'))
            lines += '\r';
        else
            lines += ch;
    }
    out.AppendPlainText(lines, codePage, noHalf);
}

TComPaste::TComPaste(TCommandList& list, const TCbrdList* read) : TComPasteRecords(list, cmPaste) {
    if (read != nullptr) {
        records_.Assign(*read);
        return;
    }
    view::THtmlControl& c = Ctl();
    platform::IClipboard* clipboard = platform::Services().clipboard;
    if (clipboard == nullptr) return;
    const int codePage = c.Settings.CodePage;
    const bool noHalf = c.Flags.HalfKanaToFull;
    if (clipboard->HasFormat(kCbrdFormat)) {
        records_.PasteFromClipboard(*clipboard, codePage, noHalf);
    } else if (auto text = clipboard->GetText()) {
        PlainTextToRecords(*text, codePage, noHalf, records_);
    }
}

// ================= HTML =================

namespace {
TFragmentBuilder& Builder() {
    // One builder for the whole process, made on first use and empty until one is installed;
    // without one the HTML commands keep no records.
    static TFragmentBuilder builder;
    return builder;
}
}  // namespace

void SetFragmentBuilder(TFragmentBuilder builder) { Builder() = std::move(builder); }
bool HasFragmentBuilder() { return static_cast<bool>(Builder()); }

TComPasteHtml::TComPasteHtml(TCommandList& list, int code, const std::string& source)
    : TComPasteRecords(list, code) {
    if (!Builder()) return;
    Builder()(Ctl(), source, code == cmPasteFile, records_);
    // A fragment never ends its column: the paragraph after the caret keeps
    // its own attributes.
    if (records_.Count() > 0)
        if (auto* last = dynamic_cast<TCbrdReturn*>(records_.Items(records_.Count() - 1));
            last != nullptr && last->BreakKind == 0)
            last->BreakKind = 1;
}

// ================= direct paste =================

TComDirectPaste::TComDirectPaste(TCommandList& list, const TCbrdList& records)
    : TComPasteRecords(list, cmDirectPaste) {
    records_.Assign(records);
}

// ================= moving =================

TComMove::TComMove(TCommandList& list, int targetOffset) : TComBasic(list), target_(targetOffset) {
    SetCode(cmMove);
    if (!Ctl().HasSelection() || Ctl().IsCellSelection()) return;
    auto del = std::make_unique<TComDelete>(list);
    const TOffsetRange range = del->Range();
    // The delete is made, not run, and kept only when it is valid and the target lies outside the
    // selection, both ends counted as inside.
    if (!del->Valid() || (target_ >= range.Start && target_ <= range.End)) return;
    delete_ = std::move(del);
}

int32_t TComMove::Size() const { return delete_ != nullptr ? delete_->Size() : 21; }

void TComMove::Execute(bool first) {
    if (delete_ == nullptr) return;
    delete_->Execute(first);
    // The deletion moved every later offset back by its length.
    const TOffsetRange range = delete_->Range();
    // Example: a selection from 10 to 15 and a target of 20 gives 15 after the deletion, while a
    // target of 5 stays 5.
    const int target = target_ > range.End ? target_ - range.Length() : target_;
    TEditOps ops = Ops();
    // The target paragraph's attributes are kept so Undo can give them back once the moved records
    // leave.
    targetParagraph_ = ops.ParagraphAt(target);
    TCbrdList records;
    records.Owner = Ctl().PageItem;
    records.Assign(delete_->Records());
    moved_ = ops.InsertRecordsAt(target, records);
    if (!moved_.Empty()) ops.SelectRange(moved_.Start, moved_.End);
}

void TComMove::Undo() {
    if (delete_ == nullptr) return;
    TEditOps ops = Ops();
    // The moved copy leaves first, at the offsets it had after the deletion, and only then does
    // the delete's undo put the selection back.
    ops.DeleteRange(moved_);
    ops.SetParagraphAt(moved_.Start, targetParagraph_);
    delete_->Undo();
}

}  // namespace commands
