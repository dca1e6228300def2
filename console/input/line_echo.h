// A line of input shown at the cursor as it grows: from where the line began to the current
// window's right edge, without ever moving the cursor past that edge. The last cell stays
// unwritten, and a longer line shows its tail.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/screen_model.h"

namespace console {

class line_echo {
public:
    explicit line_echo(screen_model& screen);

    // `shown` holds one byte for each character of the line, as its cell shows it.
    void show(std::string_view shown);

private:
    screen_model& screen_;
    int x_;
    int y_;
    std::size_t room_;
    std::size_t shown_ = 0;
};

}  // namespace console
