// The terminal's control sequences as the system's terminfo describes the terminal that
// TERM names.
#pragma once

#include "console/terminal/terminal_controls.h"

namespace console {

struct terminfo_description {
    // The terminal can place its cursor on any cell (a terminal that cannot, or prints on
    // paper, cannot show the screen).
    bool addresses_cursor = true;
    // Its sequences; the built-in ANSI ones when TERM is unset or names no terminal terminfo
    // knows.
    terminal_controls controls;
};

// `fd` is the terminal, for terminfo's own look at it.
terminfo_description read_terminfo(int fd);

}  // namespace console
