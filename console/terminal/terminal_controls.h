// The control sequences the program sends to the terminal, each with one name.
//
// The built-in set, as ANSI (ECMA-48) terminals with DEC's private modes take them; it is
// used for every terminal whose cursor addressing is the ANSI one, and when the terminal's
// description is unknown:
//
//   name            bytes                 what it does
//   wrap_off        ESC [ ? 7 l           writing the last column leaves the cursor there
//   wrap_on         ESC [ ? 7 h           writing the last column wraps to the next row
//   cursor_hidden   ESC [ ? 2 5 l         the cursor is not shown while cells are drawn
//   cursor_shown    ESC [ ? 2 5 h         the cursor is shown again
//   clear           ESC [ 2 J             every cell blank in the current background
//   home            ESC [ H               the cursor to the top left cell
//   move_to         ESC [ row ; column H  the cursor to a cell, both counted from 1
//   attributes_off  ESC [ 0 m             the terminal's own colours, no bold
//   colours         ESC [ 0;1;fg;bg m     both colours in one sequence (SGR): 0 resets,
//                                         1 is bold, fg 30-37 or 90-97, bg 40-47
//   reverse         ESC [ 7 m             foreground and background swapped
//   text_sets       ESC ( B SI            the ASCII set in G0, and G0 shifted in: bytes
//                                         show as themselves whatever set a program
//                                         before left the terminal in
//
// A terminal whose cursor addressing is not the ANSI one gets each sequence from its own
// description, and so does a terminal whose colour sequences are not the ANSI ones.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

namespace ansi {

inline constexpr std::string_view wrap_off = "\x1b[?7l";
inline constexpr std::string_view wrap_on = "\x1b[?7h";
inline constexpr std::string_view cursor_hidden = "\x1b[?25l";
inline constexpr std::string_view cursor_shown = "\x1b[?25h";
inline constexpr std::string_view clear = "\x1b[2J";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view attributes_off = "\x1b[0m";
inline constexpr std::string_view reverse = "\x1b[7m";
inline constexpr std::string_view text_sets = "\x1b(B\x0f";
// move_to and colours are built from these parts.
inline constexpr std::string_view control_sequence = "\x1b[";
inline constexpr char parameter_separator = ';';
inline constexpr char move_to_end = 'H';
inline constexpr char colours_end = 'm';
inline constexpr int reset_parameter = 0;
inline constexpr int bold_parameter = 1;
inline constexpr int foreground_base = 30;         // + the ANSI colour 0-7
inline constexpr int bright_foreground_base = 90;  // + the ANSI colour of 8-15, less 8
inline constexpr int background_base = 40;

// The colours sequence of `parameters`, in that order: ESC [ p;p;...;p m.
std::string colour_sequence(std::span<const int> parameters);

}  // namespace ansi

// The sequences of one terminal. A sequence the terminal lacks is empty.
struct terminal_controls {
    std::string wrap_off;
    std::string wrap_on;
    std::string cursor_hidden;
    std::string cursor_shown;
    std::string clear;
    std::string home;
    std::string attributes_off;
    std::string bold;
    std::string reverse;
    // Leaves whatever character set the terminal was left in for its own text set.
    std::string text_sets;
    // The cursor to each cell of the 80x25 screen, row by row.
    std::vector<std::string> moves;

    // How many colours the terminal has. Below 16, the PC colours 8-15 are shown as bold
    // 0-7, as on a 16-colour console; below 8 (a monochrome terminal, which is sent no
    // colour at all, so never in the ANSI sequence), a cell whose background is not black
    // is shown in reverse video.
    int colours = 256;
    // Both colours go in one ANSI sequence (see the table); otherwise as the sequences below.
    bool ansi_colours = true;
    // The sequence for each ANSI colour number: foreground 0-15 (8-15 only with 16 colours
    // or more), background 0-7.
    std::array<std::string, 16> foreground;
    std::array<std::string, 8> background;

    // The terminal's line-drawing set: how to enter and leave it, and the byte that shows
    // each VT100 line-drawing character ('q' a horizontal line, 'l' a top left corner...),
    // 0 where it has none. Empty sequences: no line-drawing set.
    std::string line_drawing_on;
    std::string line_drawing_off;
    std::array<char, 128> line_drawing{};
    // Sent once before the line-drawing set is first used, where the terminal needs it.
    std::string line_drawing_enable;

    bool monochrome() const { return colours < 8; }
    bool has_line_drawing() const { return !line_drawing_on.empty() && !line_drawing_off.empty(); }
    // The cursor to a cell of the screen, 1-based.
    const std::string& move_to(int column, int row) const;
};

// The built-in set of the table above, with 256 colours and no line-drawing set.
const terminal_controls& ansi_controls();
// The same terminal sent no colour at all, as one that has none: a cell whose background is
// not black shows in reverse video, a bright colour in bold.
terminal_controls without_colours(terminal_controls controls);

// The bytes that take the terminal back to light grey on black without bold: a reset of
// the attributes and both colours.
std::string plain_colours(const terminal_controls& controls);

// Whether a description's cursor addressing and colour sequences are the ANSI ones: its move
// to every cell of the screen, and its sequence for every colour it has.
bool ansi_moves(const std::vector<std::string>& moves);
bool ansi_colour_sequences(const std::array<std::string, 16>& foreground, const std::array<std::string, 8>& background,
                           int colours);

}  // namespace console
