// Brings a terminal from what it shows to what the screen model holds, sending only the
// cells that differ, then places the visible cursor at the model's cursor.
#pragma once

#include <array>
#include <string>

#include "screen_model.h"

namespace console {

class renderer {
public:
    // The bytes that update the terminal to `model`, and the model as now shown. The first
    // frame, and the first after invalidate(), repaints every cell.
    std::string frame(const screen_model& model);
    // The terminal's content is unknown (a resize, a notice drawn over it).
    void invalidate() { shown_valid_ = false; }

private:
    // Writes one cell, first moving the terminal's cursor there and setting its colours
    // when they are not already right.
    void put_cell(std::string& out, int column, int row, const cell& c);
    void move_to(std::string& out, int column, int row);
    void set_colours(std::string& out, int foreground, int background);

    std::array<cell, screen_cells> shown_{};
    bool shown_valid_ = false;
    // Where the terminal's cursor is (0 when unknown) and which colours it writes in
    // (-1 when unknown).
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    int foreground_ = -1;
    int background_ = -1;
};

}  // namespace console
