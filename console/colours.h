// The screen's colours by name, as a cell holds them: a text colour 0-15, a background 0-7.
// Those the program draws with; its tests name them the same way.
#pragma once

namespace console {

enum colour : int {
    black = 0,
    blue = 1,
    green = 2,
    cyan = 3,
    red = 4,
    brown = 6,
    light_grey = 7,
    dark_grey = 8,
    light_green = 10,
    light_red = 12,
    yellow = 14,
    white = 15,
};

}  // namespace console
