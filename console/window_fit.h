// How the screen fits the window of the device it is shown on, and what keys do while it does
// not: the same rules for every device.
#pragma once

#include <optional>

#include "console/key.h"
#include "console/key_codes.h"
#include "console/screen_model.h"
#include "system/exit_status.h"

namespace console {

// The first of the screen's rows that a window of `columns` x `rows` shows, the rest below it
// in order: 1 for a window as large as the screen or larger, or of a size the device cannot
// tell (0 x 0); 2 for one a row short, the default of most terminals, since the screen's
// first row holds nothing the user needs (black on the opening and closing screens, the outer
// frame's top edge on the main form); none for a smaller window, which shows the notice.
constexpr std::optional<int> first_row_shown(int columns, int rows) {
    if (columns == 0 || rows == 0) return 1;
    if (columns < screen_width || rows < screen_height - 1) return std::nullopt;
    return rows < screen_height ? 2 : 1;
}

// Ctrl-C, which ends the program as an interrupt wherever the program reads no key of its own.
constexpr bool is_interrupt(const key& k) { return !k.extended && k.code == key_code::ctrl_c; }

// What a key typed while the notice hides the screen does: Ctrl-C ends the program as an
// interrupt and Esc as the program's own way out does, so that a window that cannot grow
// still lets the user leave; any other key answers nothing the user could see, and is
// dropped.
constexpr std::optional<zk_system::exit_status> ending_under_notice(const key& k) {
    if (is_interrupt(k)) return zk_system::exit_status::interrupted;
    if (!k.extended && k.code == key_code::escape) return zk_system::exit_status::success;
    return std::nullopt;
}

}  // namespace console
