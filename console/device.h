// What the console needs from the device that shows its screen and gives its keys: raw work
// only. The terminal (console/terminal/) and the Windows console (console/windows/) are two;
// tests put their own in its place. A device for another system goes in a room of its own
// beside them, with the session that opens it (session.h).
//
// The rules are the console's, written once above the devices (screen_presenter.h): whether
// the window shows the screen or the notice (window_fit.h), when it is cleared and drawn in
// full, which cells changed (shown_cells.h), where the cursor waits, which bells ring, where
// the shell's prompt lands, and which reason to end stands (program_ending.h). A device
// measures, clears, writes runs of cells and text, places its cursor and rings, as told.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/key.h"
#include "console/screen_model.h"
#include "console/shown_cells.h"
#include "system/exit_status.h"

namespace console {

// A window's size in cells; 0 x 0 where the device cannot tell.
struct window_size {
    int columns = 0;
    int rows = 0;
    // Its content is unknown since it was last measured (it was moved, or another program
    // had it): it is cleared and drawn in full.
    bool content_lost = false;
};

enum class input_wait { until_input, not_at_all };
enum class ctrl_c_key { is_a_key, ends };

class device {
public:
    virtual ~device() = default;
    device() = default;
    device(const device&) = delete;
    device& operator=(const device&) = delete;

    // The window's size, once what the device was told meanwhile is answered (a resize, a
    // stop); none while it shows nothing (given back at a stop).
    virtual std::optional<window_size> measure() = 0;
    // Blank, light grey on black, the whole window.
    virtual void clear() = 0;
    // The whole window blank, `utf8` written from its top-left corner, wrapped at its width.
    virtual void show_text(std::string_view utf8) = 0;
    // `cells` from (column, row) of the window, 1-based, to the right.
    virtual void write_run(int column, int row, std::span<const cell> cells) = 0;
    // The visible cursor to (column, row) of the window.
    virtual void place_cursor(int column, int row) = 0;
    virtual void ring(int bells) = 0;
    // Where the shell's prompt is to land when the device is given back, the row of the
    // window that shows the screen's last.
    virtual void prompt_lands(prompt_place where, int last_row) = 0;
    // What the calls since the last wrote is shown now, where a device holds it back.
    virtual void show() = 0;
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
    // What the notice asks the user to enlarge, in the genitive ("terminala", "konsoli").
    virtual std::string_view window_name() const = 0;
};

}  // namespace console
