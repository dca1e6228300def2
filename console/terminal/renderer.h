// Brings a terminal from what it shows to what the screen model holds, sending only the
// cells that differ, then places the visible cursor at the model's cursor.
#pragma once

#include <array>
#include <string>

#include "console/screen_model.h"
#include "console/terminal/screen_glyphs.h"
#include "console/terminal/terminal_controls.h"

namespace console {

class renderer {
public:
    // Draws with the terminal's sequences and glyphs, which must outlive the renderer; by
    // default the built-in ANSI sequences and UTF-8.
    explicit renderer(const terminal_controls& controls = ansi_controls(), const screen_glyphs& glyphs = utf8_glyphs());

    // The bytes that update the terminal to `model`, and the model as now shown. The first
    // frame, and the first after invalidate(), repaints every cell.
    std::string frame(const screen_model& model);
    // The terminal's content is unknown (a resize, a notice drawn over it).
    void invalidate() { shown_valid_ = false; }
    // Whether the terminal is known to show `row` of the screen all blank: spaces on black.
    bool shows_blank_row(int row) const;
    // Some glyphs are drawn from the terminal's line-drawing set.
    bool uses_line_drawing() const { return uses_line_drawing_; }

private:
    // Writes one cell, first moving the terminal's cursor there and setting its colours
    // and character set when they are not already right.
    void put_cell(std::string& out, int column, int row, const cell& c);
    void move_to(std::string& out, int column, int row);
    void set_colours(std::string& out, int foreground, int background);
    void set_line_drawing(std::string& out, bool on);

    const terminal_controls& controls_;
    const screen_glyphs& glyphs_;
    const std::string plain_colours_;
    const bool uses_line_drawing_;

    std::array<cell, screen_cells> shown_{};
    bool shown_valid_ = false;
    // Where the terminal's cursor is (0 when unknown), which colours it writes in (-1 when
    // unknown), whether in bold or reverse video, and whether in its line-drawing set.
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    int foreground_ = -1;
    int background_ = -1;
    bool bold_ = false;
    bool reverse_ = false;
    enum class line_drawing_state { unknown, on, off } line_drawing_ = line_drawing_state::unknown;
};

}  // namespace console
