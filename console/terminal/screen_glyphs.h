// What the terminal is sent for each cell's character: its glyph (cell_glyph.h) in the
// terminal's character set, always one column wide.
#pragma once

#include <string>

#include "console/terminal/terminal_controls.h"
#include "text/character_set.h"

namespace console {

struct screen_glyph {
    std::string bytes;
    bool line_drawing = false;  // bytes of the terminal's line-drawing set
    friend bool operator==(const screen_glyph&, const screen_glyph&) = default;
};

class screen_glyphs {
public:
    // The glyphs in `set`, with `controls`' line-drawing set; both outlive the glyphs.
    screen_glyphs(const text::character_set& set, const terminal_controls& controls);
    screen_glyphs(const text::character_set&& set, const terminal_controls& controls) = delete;
    screen_glyphs(const text::character_set& set, const terminal_controls&& controls) = delete;

    // In UTF-8 the glyph's own bytes; in a one-byte set the glyph's own byte where the set has
    // it, frames and bars from the terminal's line-drawing set where it has one and as
    // + - | = # where not, and any other glyph the set lacks as the set writes it (a letter as
    // its plain letter, the rest as the stand-in byte).
    screen_glyph of(char32_t cell_character) const;
    // Some glyphs are drawn from the terminal's line-drawing set.
    bool uses_line_drawing() const { return uses_line_drawing_; }

private:
    const text::character_set& set_;
    const terminal_controls& controls_;
    bool uses_line_drawing_;
};

// The glyphs in UTF-8, with the built-in ANSI sequences.
const screen_glyphs& utf8_glyphs();

}  // namespace console
