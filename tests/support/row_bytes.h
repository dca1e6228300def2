// A row of a screen model read back as the bytes its cells hold, the way tests compare what
// was drawn with the code page 852 text they expect.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace test_support {

// The bytes of row `row` from column `from` to `to`, both included; none when `to` < `from`.
inline std::string row_bytes(const console::screen_model& screen, int row, int from = 1,
                             int to = console::screen_width) {
    std::string bytes;
    for (int column = from; column <= to; ++column) bytes += static_cast<char>(screen.at(column, row).byte);
    return bytes;
}

}  // namespace test_support
