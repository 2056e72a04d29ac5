#include "document/glyph_records.h"

#include "document/chars.h"
#include "document/objects.h"
#include "document/rows.h"

namespace document {

std::unique_ptr<TGlyph> CreateGlyphFor(const commands::TCbrd& record, TGlyphControl& control) {
    switch (record.GetKind()) {
        case 0: return std::make_unique<TChar>(control);
        case 2: return std::make_unique<TImg>(control);
        case 3: return std::make_unique<THorzLine>(control);
        case 4: return std::make_unique<TMark>(control);
        case 5: return std::make_unique<TTagGlyph>(control);
        case 6: return std::make_unique<TEmbed>(control);
        case 20: return std::make_unique<TApplet>(control);
        case 21: return std::make_unique<TMarqueeBegin>(control);
        case 22: return std::make_unique<TMarqueeEnd>(control);
        default: return nullptr;
    }
}

void ColumnToRecords(const TColumn& column, commands::TCbrdList& list) {
    const TGlyph* last = column.LastChild() != nullptr ? column.LastChild()->LastChild() : nullptr;
    for (const TGlyph* g = column.FirstChild() != nullptr ? column.FirstChild()->FirstChild() : nullptr;
         g != nullptr; g = g->NextLeaf()) {
        g->ToClipboard(list);
        if (g == last) break;
    }
}

namespace {

void ReadReturn(TColumn& column, commands::TCbrdList& list, const commands::TCbrdReturn& record) {
    TRow* row = column.RowAt(column.ChildCount() - 1);
    if (record.BreakKind == bkEndOfColumn) {
        row->FinalReturn()->FromClipboard(list);
        return;
    }
    const int at = row->ChildCount() - 1;
    column.SplitRow(column.ChildCount() - 1, at, bkEndOfParagraph);
    row->FinalReturn()->FromClipboard(list);
}

}  // namespace

void AppendRecords(TColumn& column, commands::TCbrdList& list) {
    while (commands::TCbrd* record = list.Next()) {
        if (record->GetKind() == 1) {
            list.Back();
            ReadReturn(column, list, static_cast<commands::TCbrdReturn&>(*record));
            continue;
        }
        auto glyph = CreateGlyphFor(*record, column.Control());
        if (glyph == nullptr) continue;
        TRow* row = column.RowAt(column.ChildCount() - 1);
        TGlyph* placed = glyph.get();
        row->Insert(row->ChildCount() - 1, std::move(glyph));
        list.Back();
        placed->FromClipboard(list);
    }
}

}  // namespace document
