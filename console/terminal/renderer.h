// Brings a terminal from what it shows to what the screen model holds, sending the runs of
// cells that differ (shown_cells), then places the visible cursor at the model's cursor.
#pragma once

#include <string>

#include "console/screen_model.h"
#include "console/shown_cells.h"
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
    void invalidate() { shown_.forget(); }
    // The screen's rows from `first_row` on are shown, from the terminal's first row down
    // (window_fit.h); a change repaints.
    void show_from_row(int first_row);
    // The terminal's row that shows the screen's `row`.
    int terminal_row(int row) const { return row - first_row_ + 1; }
    // What the terminal shows.
    const shown_cells& shown() const { return shown_; }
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

    shown_cells shown_;
    int first_row_ = 1;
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
