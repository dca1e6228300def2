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
    std::array<cell, screen_width * screen_height> shown_{};
    bool shown_valid_ = false;
};

}  // namespace console
