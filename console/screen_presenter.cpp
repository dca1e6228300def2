#include "console/screen_presenter.h"

#include <utility>

#include "console/small_window_notice.h"
#include "console/window_fit.h"

namespace console {

void screen_presenter::present(device& d, const screen_model& screen) {
    const std::optional<window_size> size = d.measure();
    if (!size) return;  // the bells wait for the screen to be shown again
    // A window of another size, or whose content is lost, is cleared and drawn in full.
    const bool repaint = !measured_ || size->content_lost || size->columns != measured_->columns ||
                         size->rows != measured_->rows;
    measured_ = size;
    const std::optional<int> first_row = first_row_shown(size->columns, size->rows);
    if (!first_row) {
        bells_ = 0;  // nobody sees what they would be for
        if (notice_shown_ && !repaint) return;
        notice_shown_ = true;
        shown_.forget();
        d.show_text(small_window_notice(d.window_name(), size->columns, size->rows));
        d.prompt_lands(where_the_prompt_lands(shown_, true), screen_height);
        d.show();
        return;
    }
    if (repaint || notice_shown_ || *first_row != first_row_) {
        shown_.forget();
        notice_shown_ = false;
        first_row_ = *first_row;
    }
    draw_screen(shown_, screen, first_row_, d);
    if (bells_ > 0) d.ring(std::exchange(bells_, 0));
    // Whether the last row is blank decides where the prompt lands: told for the frame before
    // the device shows it, so that a crash meanwhile leaves the cursor right too.
    d.prompt_lands(where_the_prompt_lands(shown_, false), screen_height - first_row_ + 1);
    d.show();
}

}  // namespace console
