/*
 * Builds the table commands from a code and its parameters. Most are constructed and then passed
 * through IfValid, which drops any whose Valid() answers false. Table insertion instead checks its
 * size before anything is built. Cell and table changes first require Settings to hold a record of
 * the matching type. Sort keys are decoded from Codes here before the sort command is made.
 */
#include "commands/com_table_factory.h"

#include "commands/com_table.h"
#include "commands/com_table_input.h"

namespace commands {

namespace {

template <class T>
std::unique_ptr<TCommand> IfValid(std::unique_ptr<T> command) {
    // A command failing its own precondition is destroyed here, and the caller sees null, as it
    // does for an unknown code.
    if (!command->Valid()) return nullptr;
    return command;
}

// Sort keys as pairs of codes: index, descending (0 or 1).
std::vector<TTableSortKey> SortKeys(const TCommandParams& params) {
    std::vector<TTableSortKey> keys;
    // Pairs are read only while two codes remain, so a trailing odd code is ignored: Codes {2, 1,
    // 0} gives one key, index 2 descending.
    for (size_t i = 0; i + 1 < params.Codes.size(); i += 2)
        keys.push_back({params.Codes[i], params.Codes[i + 1] != 0});
    return keys;
}

}  // namespace

std::unique_ptr<TCommand> CreateTableCommand(TCommandList& list, int code, const TCommandParams& params) {
    switch (code) {
        case cmInputTable:
            if (!TComInputTable::ValidSize(params.Value, params.Value2)) return nullptr;
            return std::make_unique<TComInputTable>(list, params.Value, params.Value2);
        case cmUniteCell:
            return IfValid(std::make_unique<TComUniteCell>(list, params.Value));
        case cmUnuniteCell:
            return IfValid(std::make_unique<TComUnuniteCell>(list, params.Value));
        case cmChangeCell: {
            const auto* cell = dynamic_cast<const TCbrdCell*>(params.Settings.get());
            if (cell == nullptr) return nullptr;
            return IfValid(std::make_unique<TComChangeCell>(list, *cell, params.Value));
        }
        case cmChangeTable: {
            const auto* table = dynamic_cast<const TCbrdTable*>(params.Settings.get());
            if (table == nullptr) return nullptr;
            return IfValid(std::make_unique<TComChangeTable>(list, *table));
        }
        case cmTableAddRow:
            return IfValid(std::make_unique<TComTableAddRow>(list, params.Value, params.Value2));
        case cmTableAddCol:
            return IfValid(std::make_unique<TComTableAddCol>(list, params.Value, params.Value2));
        case cmTableDelCol:
            // Column and row deletion share one class; the flag selects rows when true.
            return IfValid(std::make_unique<TComTableDel>(list, false));
        case cmTableDelRow:
            return IfValid(std::make_unique<TComTableDel>(list, true));
        case cmTableSort: {
            std::vector<TTableSortKey> keys = SortKeys(params);
            // Types below 2 ignore Codes and sort on index 0 alone, descending when Value2 is
            // nonzero.
            if (params.Value < 2) keys = {{0, params.Value2 != 0}};
            return IfValid(std::make_unique<TComTableSort>(list, params.Value, std::move(keys)));
        }
        case cmTableMove:
            return IfValid(std::make_unique<TComTableMove>(list, params.Value));
        case cmTablePaste:
            return IfValid(std::make_unique<TComTablePaste>(list, params.Value, params.Records));
        default:
            return nullptr;
    }
}

}  // namespace commands
