/*
 * Builds the UTF-8 form of all 256 cell bytes once, on the first call, and then answers from that
 * table.
 */
#include "cp852.h"

namespace console {

namespace {

struct cell_glyphs {
    std::array<std::string, 256> utf8;
    cell_glyphs() {
        for (std::size_t b = 0; b < 256; ++b) append_utf8(utf8[b], cp852_glyphs[b]);
        // Replaces what the loop stored, so it has to follow it.
        utf8[0xF0].assign(1, '-');
        utf8[0xFF].assign(1, ' ');
    }
};

}  // namespace

// The view points into a static table that is not changed after it is built, so callers may keep
// it.
std::string_view cp852_cell_utf8(std::uint8_t byte) {
    static const cell_glyphs glyphs;
    return glyphs.utf8[byte];
}

}  // namespace console
