// A raw record stream built into a page body: whatever records the stream
// holds, the body must keep its shape (every row ending with one return,
// the column's end only on its last row, one paragraph one set of
// attributes), measure and paint in every target mode, write back records
// that rebuild the same body, and leave the decoration and link pools
// empty once it is gone.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/glyph_control.h"
#include "document/glyph_records.h"
#include "document/rows.h"
#include "document/tree_check.h"
#include "platform/doubles/fixed_canvas.h"
#include "records/cbrd_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    commands::TCbrdList list;
    list.LoadFromBytes(bytes);

    platform::TFixedMetrics metrics;
    document::TGlyphControl control(metrics);
    {
        auto body = document::TColumn::CreateBody(control);
        document::AppendRecords(*body, list);
        if (!document::CheckTree(*body).empty()) std::abort();

        // Measuring, painting and the i-mode check in every target mode.
        struct TQuiet : document::TMobileReport {
            void Report(const document::TGlyph&, const std::string&) override {}
        } report;
        platform::TFixedCanvas canvas;
        control.SetCanvas(&canvas);
        control.ViewRect = {0, 0, 100000, 100000};
        for (int target : {0, 1, 2}) {
            control.Settings.TargetMode = target;
            for (int r = 0; r < body->ChildCount(); ++r) body->RowAt(r)->MeasureChars();
            body->Paint();
            body->CheckMobile(report);
        }
        control.Settings.TargetMode = 0;
        control.SetCanvas(nullptr);

        commands::TCbrdList written;
        document::ColumnToRecords(*body, written);
        auto again = document::TColumn::CreateBody(control);
        written.Rewind();
        document::AppendRecords(*again, written);
        commands::TCbrdList rewritten;
        document::ColumnToRecords(*again, rewritten);
        if (rewritten.SaveToBytes() != written.SaveToBytes()) std::abort();
    }
    if (control.Decorates().Count() != 0 || control.Links().Count() != 0) std::abort();
    return 0;
}
