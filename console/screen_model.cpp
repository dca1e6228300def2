/*
 * Turns written bytes into cells of a 1-based grid, confined to the current window. The cursor is
 * held relative to that window, and cursor_column() and cursor_row() add its origin to find the
 * cell. write() feeds put(), which acts on control bytes itself and passes the rest to
 * put_character(); both end in keep_cursor_inside(), so the cursor is within the window between
 * calls. Bells are only counted until take_bells() collects them.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "text/cp852.h"

namespace console {
namespace {

// The cell at (column, row) of the screen, as an iterator into its cells.
auto cell_at(auto& cells, int column, int row) {
    return cells.begin() + static_cast<std::ptrdiff_t>(cell_index(column, row));
}

}  // namespace

screen_model::screen_model() = default;

void screen_model::window(int left, int top, int right, int bottom) {
    if (left < 1 || left > right || right > screen_width) return;
    if (top < 1 || top > bottom || bottom > screen_height) return;
    window_ = {left, top, right, bottom};
    // x_ and y_ are relative to the window, so the old values could lie outside a smaller one.
    x_ = 1;
    y_ = 1;
}

void screen_model::clrscr() {
    const cell blank{U' ', foreground_, background_};
    for (int row = window_.top; row <= window_.bottom; ++row) {
        const auto first = cell_at(cells_, window_.left, row);
        std::fill(first, first + window_.width(), blank);
    }
    x_ = 1;
    y_ = 1;
}

void screen_model::gotoxy(int x, int y) {
    if (x < 1 || x > window_.width() || y < 1 || y > window_.height()) return;
    x_ = x;
    y_ = y;
}

void screen_model::textcolor(int colour) { foreground_ = static_cast<std::uint8_t>(colour & 0x0F); }

void screen_model::textbackground(int colour) { background_ = static_cast<std::uint8_t>(colour & 0x07); }

void screen_model::put(std::uint8_t byte) {
    switch (byte) {
        case 7: ++bells_; break;
        // Moves without erasing, and stops at the left edge instead of going up a row.
        case 8:
            if (x_ > 1) --x_;
            break;
        case 10: ++y_; break;
        case 13: x_ = 1; break;
        default:
            // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
            put_character(text::cp852_glyphs[byte]);
            return;
    }
    keep_cursor_inside();
}

void screen_model::put_character(char32_t character) {
    cells_[cell_index(cursor_column(), cursor_row())] = {character, foreground_, background_};
    ++x_;
    keep_cursor_inside();
}

// Callers move the cursor by at most one cell, so one wrap and one scroll are enough: a character
// put at (80, 25) of the full screen gives (81, 25), then (1, 26), then a scroll and (1, 25).
void screen_model::keep_cursor_inside() {
    if (x_ > window_.width()) {
        x_ = 1;
        ++y_;
    }
    if (y_ > window_.height()) {
        // Only the window's own rectangle moves; the cells beside it stay.
        const int width = window_.width();
        // Top to bottom, so that each row is copied before it is overwritten; a window one row
        // high is only blanked.
        for (int row = window_.top; row < window_.bottom; ++row) {
            const auto below = cell_at(cells_, window_.left, row + 1);
            std::copy(below, below + width, cell_at(cells_, window_.left, row));
        }
        const auto bottom = cell_at(cells_, window_.left, window_.bottom);
        std::fill(bottom, bottom + width, cell{U' ', foreground_, background_});
        --y_;
    }
}

void screen_model::write(std::string_view bytes) {
    for (const char byte : bytes) put(static_cast<std::uint8_t>(byte));
}

const cell& screen_model::at(int column, int row) const { return cells_[cell_index(column, row)]; }

int screen_model::cursor_column() const { return window_.left + x_ - 1; }

int screen_model::cursor_row() const { return window_.top + y_ - 1; }

int screen_model::wherex() const { return x_; }

int screen_model::wherey() const { return y_; }

int screen_model::take_bells() { return std::exchange(bells_, 0); }

}  // namespace console
