// A row of a screen model read back as the code page 852 bytes its cells' characters stand
// for, the way tests compare what was drawn with the code page 852 text they expect.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen_model.h"
#include "text/cp852.h"

namespace test_support {

// The byte whose character a cell holds: a printable one before the PC glyphs of 0-31, so that
// a blank is 32 and § is 0xF5; '?' for a character code page 852 lacks.
inline char cell_byte(const console::cell& c) {
    for (int byte = 32; byte < 256 + 32; ++byte)
        if (text::cp852_glyphs[static_cast<std::uint8_t>(byte)] == c.character) return static_cast<char>(byte);
    return '?';
}

// The bytes of row `row` from column `from` to `to`, both included; none when `to` < `from`.
inline std::string row_bytes(const console::screen_model& screen, int row, int from = 1,
                             int to = console::screen_width) {
    std::string bytes;
    for (int column = from; column <= to; ++column) bytes += cell_byte(screen.at(column, row));
    return bytes;
}

}  // namespace test_support
