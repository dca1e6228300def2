// A picture of a terminal's screen as SVG: each cell's background as a coloured rectangle,
// its glyph as monospace text in its foreground colour, in the PC's sixteen text colours.
#pragma once

#include <string>

#include "tests/support/vterm_screen.h"

namespace pictures {

std::string screen_svg(const test_support::vterm_screen& screen);

}  // namespace pictures
