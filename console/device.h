// What the console needs from the device that shows its screen and gives its keys. The
// terminal (console/terminal/) is one; tests put their own in its place. A device for another
// system goes in a room of its own beside console/terminal/, with the session that opens it
// (session.h).
//
// The console binds the device to its one screen when it attaches it: from then on the device
// shows that screen, read only, and is handed the bells written on it (ring) before each call.
//
// The rules are the console's, and every device takes them from it rather than deciding them
// again: what a cell shows (cell_glyph.h), which rows a window shows and what keys do under the
// notice (window_fit.h), which cells changed and where the shell's prompt lands
// (shown_cells.h), and which reason to end stands (program_ending.h).
#pragma once

#include <optional>

#include "console/key.h"
#include "console/screen_model.h"
#include "system/exit_status.h"

namespace console {

enum class input_wait { until_input, not_at_all };
enum class ctrl_c_key { is_a_key, ends };

class device {
public:
    virtual ~device() = default;
    device() = default;
    device(const device&) = delete;
    device& operator=(const device&) = delete;

    // Shows the screen now (only what changed) and rings the bells handed to it meanwhile.
    virtual void present() = 0;
    // Bells written on the screen, for the next present.
    virtual void ring(int bells) = 0;
    // A key the device has taken and not given yet, if any.
    virtual std::optional<key> next_key() = 0;
    // Takes what has come: keys (for next_key), resizes and signals; with input_wait::until_input
    // it first waits for some (or for the rest of a key begun), and for `fd` too when it is not
    // -1 (a pipe or file on the standard input): true when `fd` can be read. Where `ctrl_c`
    // is ctrl_c_key::ends, a Ctrl-C asks for the end instead of being a key; under the notice
    // it always does (window_fit.h).
    virtual bool take_input(int fd, input_wait wait, ctrl_c_key ctrl_c) = 0;
    // The status the program is to end with, once a signal, a key or the device gone has
    // asked for its end (program_ending.h).
    virtual std::optional<zk_system::exit_status> ending() const = 0;
    // Gives the device back as it was found, then ends the process with `status` through
    // zk_system::end_process, the one way the process ends.
    [[noreturn]] virtual void end_program(zk_system::exit_status status) = 0;

protected:
    // The screen to show: the console's, while this device is attached; null otherwise, and
    // then nothing is shown. The console holds the binding (console.cpp), so that a device
    // keeps no state of the seam's own.
    const screen_model* bound_screen() const;
};

}  // namespace console
