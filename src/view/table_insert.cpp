// Layout of tables that records have just built.
#include <algorithm>

#include "view/html_control.h"

namespace view {

void THtmlControl::LayOutNewTables(const std::vector<document::TGlyph*>& tables) {
    for (document::TGlyph* table : tables) {
        bool nested = false;
        for (const document::TGlyph* t = table->EnclosingTable(); t != nullptr && !nested; t = t->EnclosingTable())
            nested = std::find(tables.begin(), tables.end(), t) != tables.end();
        // A nested one is laid out with the table that holds it.
        if (!nested) table->RelayoutAll();
    }
}

}  // namespace view
