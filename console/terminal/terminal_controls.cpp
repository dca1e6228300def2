/*
 * Builds the built-in ANSI control sequences once, on first use, and compares a terminal's own
 * sequences with them. The terminfo reader stores the answers in terminal_controls, where
 * ansi_colours then decides how plain_colours spells its reset. The moves are kept as a flat list,
 * so every builder of that list must use the same cell order.
 */
#include "console/terminal/terminal_controls.h"

#include "console/screen_model.h"

namespace console {

namespace {

// The arguments come column first but the sequence wants the row first: column 5, row 2 gives ESC
// [ 2;5 H.
std::string ansi_move(int column, int row) {
    std::string move(ansi::control_sequence);
    move += std::to_string(row);
    move += ansi::parameter_separator;
    move += std::to_string(column);
    move += ansi::move_to_end;
    return move;
}

std::string ansi_colour(int parameter) { return ansi::colour_sequence(std::array{parameter}); }

terminal_controls make_ansi_controls() {
    terminal_controls c;
    c.wrap_off = ansi::wrap_off;
    c.wrap_on = ansi::wrap_on;
    c.cursor_hidden = ansi::cursor_hidden;
    c.cursor_shown = ansi::cursor_shown;
    c.clear = ansi::clear;
    c.home = ansi::home;
    c.attributes_off = ansi::attributes_off;
    c.bold = ansi_colour(ansi::bold_parameter);
    c.reverse = ansi::reverse;
    c.text_sets = ansi::text_sets;
    // Row by row, as read_controls lists a description's moves; in another order ansi_moves would
    // never find them equal.
    for (int row = 1; row <= screen_height; ++row)
        for (int column = 1; column <= screen_width; ++column) c.moves.push_back(ansi_move(column, row));
    // Each pass fills a dark colour and its bright partner: i = 4 gives foreground 4 as 34,
    // foreground 12 as 94 and background 4 as 44.
    for (int i = 0; i < 8; ++i) {
        c.foreground[static_cast<std::size_t>(i)] = ansi_colour(ansi::foreground_base + i);
        c.foreground[static_cast<std::size_t>(i) + 8] = ansi_colour(ansi::bright_foreground_base + i);
        c.background[static_cast<std::size_t>(i)] = ansi_colour(ansi::background_base + i);
    }
    return c;
}

}  // namespace

std::string ansi::colour_sequence(std::span<const int> parameters) {
    std::string sequence(control_sequence);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) sequence += parameter_separator;
        sequence += std::to_string(parameters[i]);
    }
    sequence += colours_end;
    return sequence;
}

// The index is unchecked, so moves must already be filled; a default-made terminal_controls has
// none.
const std::string& terminal_controls::move_to(int column, int row) const {
    return moves[cell_index(column, row)];
}

const terminal_controls& ansi_controls() {
    static const terminal_controls controls = make_ansi_controls();
    return controls;
}

terminal_controls without_colours(terminal_controls controls) {
    controls.colours = 0;
    // Left true, this would make plain_colours send colour parameters regardless of the emptied
    // arrays.
    controls.ansi_colours = false;
    controls.foreground = {};
    controls.background = {};
    return controls;
}

std::string plain_colours(const terminal_controls& controls) {
    constexpr int grey = 7;
    constexpr int black = 0;
    // The reset goes first, since after the colours it would undo them.
    if (!controls.ansi_colours) return controls.attributes_off + controls.foreground[grey] + controls.background[black];
    return ansi::colour_sequence(
        std::array{ansi::reset_parameter, ansi::foreground_base + grey, ansi::background_base + black});
}

bool ansi_moves(const std::vector<std::string>& moves) { return moves == ansi_controls().moves; }

bool ansi_colour_sequences(const std::array<std::string, 16>& foreground, const std::array<std::string, 8>& background,
                           int colours) {
    const terminal_controls& ansi = ansi_controls();
    // A monochrome terminal's arrays are left empty, so it fails here.
    for (std::size_t i = 0; i < 8; ++i)
        if (foreground[i] != ansi.foreground[i] || background[i] != ansi.background[i]) return false;
    if (colours < 16) return true;
    for (std::size_t i = 8; i < 16; ++i)
        if (foreground[i] != ansi.foreground[i]) return false;
    return true;
}

}  // namespace console
