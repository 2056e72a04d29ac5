/*
 * Keeps the single installed layer in a function-local static, which each install replaces. The
 * deleter calls destroy only for a non-null list while a destroy function is installed.
 */
#include "view/command_hook.h"

#include <utility>

namespace view {

namespace {
TCommandLayer& InstalledLayer() {
    static TCommandLayer layer;
    return layer;
}
}  // namespace

void InstallCommandLayer(TCommandLayer layer) { InstalledLayer() = std::move(layer); }

const TCommandLayer& CommandLayer() { return InstalledLayer(); }

void TCommandListDeleter::operator()(commands::TCommandList* list) const {
    if (list != nullptr && CommandLayer().destroy) CommandLayer().destroy(list);
}

}  // namespace view
