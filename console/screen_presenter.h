// How the screen reaches a device's window: the one place that decides between the screen and
// the notice, when the window is cleared and drawn in full, which bells ring and where the
// shell's prompt is to land; the device only does the raw work it is told (device.h).
#pragma once

#include <algorithm>
#include <optional>
#include <span>

#include "console/device.h"
#include "console/screen_model.h"
#include "console/shown_cells.h"

namespace console {

// Draws `screen`, its rows from `first_row` on, in a window that shows what `shown` holds:
// cleared first where that is unknown, then the runs of cells that changed, then the cursor.
template <class raw_device>
void draw_screen(shown_cells& shown, const screen_model& screen, int first_row, raw_device& d) {
    if (!shown.known()) d.clear();
    shown.bring_up_to(screen, first_row, [&](int column, int row, std::span<const cell> run) {
        d.write_run(column, row - first_row + 1, run);
    });
    // A cursor on a row not shown waits at the top of those shown.
    const int column = std::clamp(screen.cursor_column(), 1, screen_width);
    const int row = std::clamp(screen.cursor_row(), first_row, screen_height);
    d.place_cursor(column, row - first_row + 1);
}

class screen_presenter {
public:
    // Bells written on the screen, rung when it is next shown.
    void add_bells(int bells) { bells_ += bells; }
    // Shows `screen` on `d` now, only what changed, or the notice where the window is too
    // small for it (window_fit.h).
    void present(device& d, const screen_model& screen);

private:
    shown_cells shown_;
    std::optional<window_size> measured_;  // none before the first present
    int first_row_ = 1;
    bool notice_shown_ = false;
    int bells_ = 0;
};

}  // namespace console
