// What a device shows of the screen, cell by cell: the one place that finds the cells changed
// since, for every device, and that knows whether the last row shows blank, and so where the
// shell's prompt lands when the program ends.
#pragma once

#include <array>
#include <span>

#include "console/screen_model.h"

namespace console {

class shown_cells {
public:
    // The device's content is unknown (at the start, after a resize, under a notice): every
    // cell is a change.
    void forget() { known_ = false; }
    bool known() const { return known_; }

    // Hands `write` each run of cells that differ from what is shown, rows `first_row` to the
    // last, each row left to right, as (column, row, cells); from then on those cells are
    // shown.
    template <class run_writer>
    void bring_up_to(const screen_model& screen, int first_row, run_writer&& write) {
        for (int row = first_row; row <= screen_height; ++row) {
            int column = 1;
            while (column <= screen_width) {
                if (known_ && screen.at(column, row) == cells_[cell_index(column, row)]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column <= screen_width && (!known_ || screen.at(column, row) != cells_[cell_index(column, row)])) {
                    cells_[cell_index(column, row)] = screen.at(column, row);
                    ++column;
                }
                write(first, row, std::span<const cell>(&screen.at(first, row), static_cast<std::size_t>(column - first)));
            }
        }
        known_ = true;
    }

    // Whether `row` is known to show blank: its glyphs blanks, on black.
    bool shows_blank_row(int row) const;

private:
    std::array<cell, screen_cells> cells_{};
    bool known_ = false;
};

// Where the shell's prompt is to land once the device is given back. The last screen stays
// where it was drawn: the prompt takes its last row when that is blank, and starts on a fresh
// line below it otherwise; under the notice, on a fresh line after it.
enum class prompt_place { fresh_line, start_of_last_row, fresh_line_after_last_cell };
prompt_place where_the_prompt_lands(const shown_cells& shown, bool notice_shown);

}  // namespace console
