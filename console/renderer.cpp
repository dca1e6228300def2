#include "renderer.h"

#include "cell_glyphs.h"

namespace console {

namespace {

// The ANSI colour number of each of the eight PC colours: the PC order has blue and red,
// cyan and brown swapped against ANSI's.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string renderer::frame(const screen_model& model) {
    std::string out;
    const bool repaint = !shown_valid_;
    if (repaint) {
        // Wrapping off, so that the last cell never scrolls; the clear in black, so that a
        // larger terminal shows black beyond the screen whatever its theme.
        out += "\x1b[?7l\x1b[?25l\x1b[0;37;40m\x1b[2J";
        foreground_ = 7;
        background_ = 0;
        cursor_column_ = 0;
    }
    for (int row = 1; row <= screen_height; ++row) {
        for (int column = 1; column <= screen_width; ++column) {
            const cell& wanted = model.at(column, row);
            cell& shown = shown_[cell_index(column, row)];
            if (!repaint && wanted == shown) continue;
            if (out.empty()) out += "\x1b[?25l";
            put_cell(out, column, row, wanted);
            shown = wanted;
        }
    }
    shown_valid_ = true;
    const bool drew = !out.empty();
    move_to(out, model.cursor_column(), model.cursor_row());
    if (drew) out += "\x1b[?25h";
    return out;
}

void renderer::put_cell(std::string& out, int column, int row, const cell& c) {
    move_to(out, column, row);
    set_colours(out, c.foreground & 15, c.background & 7);
    out += cp852_cell_utf8(c.byte);
    // With wrapping off the cursor stays on the last column, but a terminal that still wraps
    // would be waiting to; a move before the next write is right for both.
    cursor_column_ = column == screen_width ? 0 : column + 1;
}

void renderer::move_to(std::string& out, int column, int row) {
    if (column == cursor_column_ && row == cursor_row_) return;
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
    cursor_column_ = column;
    cursor_row_ = row;
}

void renderer::set_colours(std::string& out, int foreground, int background) {
    if (foreground == foreground_ && background == background_) return;
    // Both colours every time: the terminal's own defaults are never what the screen means.
    const int fg = foreground < 8 ? 30 + ansi_colour[foreground] : 90 + ansi_colour[foreground - 8];
    out += "\x1b[";
    out += std::to_string(fg);
    out += ';';
    out += std::to_string(40 + ansi_colour[background]);
    out += 'm';
    foreground_ = foreground;
    background_ = background;
}

}  // namespace console
