/*
 * Redraws the line from its starting cell at each call and leaves the cursor just after the text.
 */
#include "console/input/line_echo.h"

#include <algorithm>

namespace console {

line_echo::line_echo(screen_model& screen)
    : screen_(screen),
      x_(screen.wherex()),
      y_(screen.wherey()),
      room_(static_cast<std::size_t>(std::max(0, screen.current_window().right - screen.cursor_column()))) {}

void line_echo::show(std::string_view shown) {
    const std::size_t count = std::min(shown.size(), room_);
    screen_.gotoxy(x_, y_);
    screen_.write(shown.substr(shown.size() - count));
    // Blanks what a longer text left: after 5 cells, a text of 3 writes 2 blanks.
    for (std::size_t i = count; i < shown_; ++i) screen_.put(' ');
    shown_ = count;
    screen_.gotoxy(x_ + static_cast<int>(count), y_);
}

}  // namespace console
