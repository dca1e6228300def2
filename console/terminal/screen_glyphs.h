// What the terminal is sent for each cell byte: its code page 852 glyph in the terminal's
// character set, always one column wide.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/terminal/terminal_controls.h"
#include "text/character_set.h"

namespace console {

struct screen_glyph {
    std::string bytes;
    bool line_drawing = false;  // bytes of the terminal's line-drawing set
};

using screen_glyphs = std::array<screen_glyph, 256>;

// The glyphs as UTF-8.
const screen_glyphs& utf8_glyphs();

// The glyphs in `set`: UTF-8 as above, or for a one-byte set each glyph's own byte where the
// set has it; frames and bars from the terminal's line-drawing set where it has one and as
// + - | = where not; any other glyph the set lacks as the set writes it (a letter as its
// plain letter, the rest as the stand-in byte).
screen_glyphs glyphs_for(const text::character_set& set, const terminal_controls& controls);

}  // namespace console
