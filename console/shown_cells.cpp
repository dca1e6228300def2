/*
 * Judges from the cells last shown whether a row looks blank, and picks the prompt's place from
 * that.
 */
#include "console/shown_cells.h"

#include "console/cell_glyph.h"

namespace console {

bool shown_cells::shows_blank_row(int row) const {
    if (!known_) return false;
    for (int column = 1; column <= screen_width; ++column) {
        const cell& c = cells_[cell_index(column, row)];
        // The foreground is not compared, since a blank glyph shows none of it.
        if (c.background != 0 || cell_glyph(c.character) != U' ') return false;
    }
    return true;
}

prompt_place where_the_prompt_lands(const shown_cells& shown, bool notice_shown) {
    if (notice_shown) return prompt_place::fresh_line;
    if (shown.shows_blank_row(screen_height)) return prompt_place::start_of_last_row;
    return prompt_place::fresh_line_after_last_cell;
}

}  // namespace console
