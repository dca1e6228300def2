// The Windows console behind the console: the screen written as cells of the console's own
// screen buffer, keys taken from its input records, the window's size and its changes, and
// Ctrl-C, Ctrl-Break and the window's end answered. Only this file's .cpp touches the console.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/device.h"
#include "console/program_ending.h"
#include "console/screen_model.h"
#include "console/shown_cells.h"
#include "console/windows/console_key_events.h"
#include "system/result.h"

namespace console {

class console_window final : public device {
public:
    // The console of this process, its input without echo, lines or Ctrl-C of its own; when the
    // process has no console, a line for the user that says so, in UTF-8.
    static zk_system::result<std::unique_ptr<console_window>, std::string> open();
    ~console_window() override;  // gives the console back as it was found

    std::optional<window_size> measure() override;
    void clear() override;
    void show_text(std::string_view utf8) override;
    void write_run(int column, int row, std::span<const cell> cells) override;
    void place_cursor(int column, int row) override;
    void ring(int bells) override;
    void prompt_lands(prompt_place where, int last_row) override;
    void show() override {}  // every call wrote at once
    std::optional<key> next_key() override;
    bool take_input(int fd, input_wait wait, ctrl_c_key ctrl_c) override;
    std::optional<zk_system::exit_status> ending() const override { return ending_.status(); }
    [[noreturn]] void end_program(zk_system::exit_status status) override;
    std::string_view window_name() const override { return "konsoli"; }

    // True when the standard input is this console (typed lines are then echoed).
    bool reads_standard_input() const { return reads_standard_input_; }

private:
    struct console_state;  // the console's handles and what it was found as
    explicit console_window(std::unique_ptr<console_state> state);

    // The one place that gives the console back as it was found, on every way out; a console
    // given back already is left alone.
    void restore();
    void end_with(zk_system::exit_status status);
    // The window's place in the screen buffer and its size; a change marks the screen for a
    // full repaint.
    void measure_window();
    // The console's cursor to (column, row) of the window, 1-based, whether or not it is
    // there already.
    void move_cursor(int column, int row);
    // Waits up to `timeout_ms` (-1: as long as it takes) for input records and control
    // events, and takes what has come. Where `ctrl_c_ends`, a Ctrl-C asks for the end.
    void wait_for_input(int timeout_ms, bool ctrl_c_ends);
    void take_records(bool ctrl_c_ends);
    void take_key(const key& k, bool ctrl_c_ends);

    std::unique_ptr<console_state> state_;
    console_key_reader keys_typed_;
    std::deque<key> keys_;
    int cursor_column_ = 0;  // where the console's cursor was put, 0 when unknown
    int cursor_row_ = 0;
    int left_ = 0;  // the window's top-left cell in the screen buffer, 0-based
    int top_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    bool repaint_ = true;  // the window's content is unknown: clear it and draw in full
    bool held_ = false;    // in the program's modes, showing the screen
    prompt_place prompt_ = prompt_place::fresh_line_after_last_cell;
    int last_row_ = screen_height;  // the window's row that shows the screen's last
    bool reads_standard_input_ = false;
    program_ending ending_;
};

}  // namespace console
