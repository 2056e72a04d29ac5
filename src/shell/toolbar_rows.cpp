/*
 * Splits toolbars into rows by adding widths until the next one would pass `available`.
 */
#include "shell/toolbar_rows.h"

#include <cstddef>

namespace shell {

std::vector<int> ToolbarRowStarts(const std::vector<int>& widths, int available) {
    std::vector<int> starts;
    int used = 0;
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
        const int width = widths[static_cast<std::size_t>(i)];
        // `used > 0` keeps an empty row from being started. With widths {100, 80, 50} and
        // available 150, the result is {1}: 100+80 overflows, 80+50 fits.
        if (used > 0 && used + width > available) {
            starts.push_back(i);
            used = 0;
        }
        used += width;
    }
    return starts;
}

}  // namespace shell
