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
    // Waits for the next key. Shows the screen first.
    virtual key read_key() = 0;
    // Shows the screen, then waits until `fd` (a pipe or file on the standard input) can be
    // read, answering resizes and signals meanwhile.
    virtual void wait_readable(int fd) = 0;
    // For long work between two waits, without waiting: answers signals and resizes and
    // shows the screen; keys typed meanwhile are kept for later key reads. The status the
    // program is to end with, once a signal or a Ctrl-C has asked for its end: the caller
    // stops its work and ends the program with it.
    virtual std::optional<zk_system::exit_status> check_for_end() = 0;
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
