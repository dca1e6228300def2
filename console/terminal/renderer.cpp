#include "console/terminal/renderer.h"

#include <array>
#include <cstddef>
#include <span>


namespace console {

namespace {

// The ANSI colour number of each of the eight PC colours: the PC order has blue and red,
// cyan and brown swapped against ANSI's.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

renderer::renderer(const terminal_controls& controls, const screen_glyphs& glyphs)
    : controls_(controls),
      glyphs_(glyphs),
      plain_colours_(plain_colours(controls)),
      uses_line_drawing_(glyphs.uses_line_drawing()) {}

void renderer::clear(std::string& out) {
    // Wrapping off, so that the last cell never scrolls; the clear in black, so that a
    // larger terminal shows black beyond the screen whatever its theme.
    out += controls_.wrap_off;
    out += controls_.cursor_hidden;
    out += plain_colours_;
    out += controls_.clear;
    if (uses_line_drawing_) out += controls_.line_drawing_enable;
    foreground_ = 7;
    background_ = 0;
    bold_ = false;
    reverse_ = false;
    line_drawing_ = line_drawing_state::unknown;
    cursor_column_ = 0;
}

void renderer::write_run(std::string& out, int column, int row, std::span<const cell> cells) {
    if (out.empty()) out += controls_.cursor_hidden;
    for (const cell& c : cells) put_cell(out, column++, row, c);
}

void renderer::place_cursor(std::string& out, int column, int row) {
    const bool drew = !out.empty();
    move_to(out, column, row);
    if (drew) out += controls_.cursor_shown;
}

void renderer::put_cell(std::string& out, int column, int row, const cell& c) {
    move_to(out, column, row);
    set_colours(out, c.foreground & 15, c.background & 7);
    const screen_glyph glyph = glyphs_.of(c.character);
    if (uses_line_drawing_) set_line_drawing(out, glyph.line_drawing);
    out += glyph.bytes;
    // With wrapping off the cursor stays on the last column, but a terminal that still wraps
    // would be waiting to; a move before the next write is right for both.
    cursor_column_ = column == screen_width ? 0 : column + 1;
}

void renderer::move_to(std::string& out, int column, int row) {
    if (column == cursor_column_ && row == cursor_row_) return;
    out += controls_.move_to(column, row);
    cursor_column_ = column;
    cursor_row_ = row;
}

void renderer::set_colours(std::string& out, int foreground, int background) {
    if (foreground == foreground_ && background == background_) return;
    // Few colours: the bright ones are the dark ones in bold; none: a background other than
    // black is reverse video. Only a reset of every attribute leaves bold or reverse.
    const bool bold = foreground >= 8 && controls_.colours < 16;
    const bool reverse = background != 0 && controls_.monochrome();
    const bool reset = (bold_ && !bold) || (reverse_ && !reverse);
    const bool add_bold = bold && (reset || !bold_);
    const bool add_reverse = reverse && (reset || !reverse_);
    const int fg = foreground < 8 || bold ? ansi_colour[foreground & 7] : 8 + ansi_colour[foreground - 8];
    const int bg = ansi_colour[background];
    if (controls_.ansi_colours) {
        // Both colours every time: the terminal's own defaults are never what the screen means.
        std::array<int, 4> parameters{};
        std::size_t count = 0;
        if (reset) parameters[count++] = ansi::reset_parameter;
        if (add_bold) parameters[count++] = ansi::bold_parameter;
        parameters[count++] = fg < 8 ? ansi::foreground_base + fg : ansi::bright_foreground_base + fg - 8;
        parameters[count++] = ansi::background_base + bg;
        out += ansi::colour_sequence(std::span(parameters).first(count));
    } else {
        if (reset) {
            out += controls_.attributes_off;
            line_drawing_ = line_drawing_state::unknown;  // many terminals' reset leaves it too
        }
        if (add_bold) out += controls_.bold;
        if (add_reverse) out += controls_.reverse;
        out += controls_.foreground[static_cast<std::size_t>(fg)];
        out += controls_.background[static_cast<std::size_t>(bg)];
    }
    foreground_ = foreground;
    background_ = background;
    bold_ = bold;
    reverse_ = reverse;
}

void renderer::set_line_drawing(std::string& out, bool on) {
    const line_drawing_state wanted = on ? line_drawing_state::on : line_drawing_state::off;
    if (line_drawing_ == wanted) return;
    out += on ? controls_.line_drawing_on : controls_.line_drawing_off;
    line_drawing_ = wanted;
}

}  // namespace console
