// The real terminal behind the console: raw mode, the screen sent as escape sequences and
// UTF-8, keys decoded, resizes and signals answered. Only this file's .cpp touches the tty.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <termios.h>

#include "console/device.h"
#include "console/line_editing.h"
#include "console/program_ending.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/renderer.h"
#include "console/terminal/screen_glyphs.h"
#include "console/terminal/terminal_controls.h"
#include "system/owned_descriptor.h"
#include "system/result.h"
#include "text/character_set.h"

namespace console {

class terminal final : public device {
public:
    // The controlling terminal, in raw mode: the standard input when it is one, otherwise
    // /dev/tty; drawn with the sequences its terminfo entry gives, in the locale's character
    // set. Fails when there is no terminal to read keys from, or it cannot place its cursor,
    // with a line for the user that says so, in that character set.
    static zk_system::result<std::unique_ptr<terminal>, std::string> open();
    ~terminal() override;  // gives the terminal back as it was found
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    std::optional<window_size> measure() override;
    void clear() override;
    void show_text(std::string_view utf8) override;
    void write_run(int column, int row, std::span<const cell> cells) override;
    void place_cursor(int column, int row) override;
    void ring(int bells) override { out_.append(static_cast<std::size_t>(bells), '\a'); }
    void prompt_lands(prompt_place where, int last_row) override;
    void show() override;
    std::optional<key> next_key() override;
    bool take_input(int fd, input_wait wait, ctrl_c_key ctrl_c) override;
    std::optional<zk_system::exit_status> ending() const override { return ending_.status(); }
    [[noreturn]] void end_program(zk_system::exit_status status) override;
    std::string_view window_name() const override { return "terminala"; }

    // True when the standard input is this terminal (typed lines are then echoed).
    bool reads_standard_input() const { return input_fd_ == 0; }
    // The erase, kill and word-erase characters of the settings it had when it was found.
    line_editing editing_keys() const;
    // The character set the terminal types and shows in.
    const text::character_set& characters() const { return characters_; }

private:
    // The descriptors opened for it, if any, and those it reads and writes (theirs, or the
    // standard input and output).
    struct descriptors {
        zk_system::owned_descriptor opened_input;
        zk_system::owned_descriptor opened_output;
        int input_fd;
        int output_fd;
    };
    terminal(descriptors fds, terminal_controls controls, const text::character_set& characters);
    // open()'s work, once the stack has the room it needs; a frame of its own, kept out of
    // open() itself, where the room is looked for.
    [[gnu::noinline]] static zk_system::result<std::unique_ptr<terminal>, std::string> open_with_room();
    struct saved_state;

    // The one place that puts the terminal in raw mode and in its own text set: at the
    // start and after a stop. False when the terminal takes no settings.
    bool take();
    // The terminal's settings, retried when a signal interrupts; false when it refuses them.
    bool set_settings(const termios& settings) const;
    // The one place that gives it back as it was found, on every way out and at a stop;
    // a terminal given back already is left alone.
    void restore();
    // What restore() writes: the attributes off (the terminal's own colours, no bold), the
    // cursor shown, wrapping on, the line-drawing set left where it was used, and the cursor
    // where the prompt is to land (prompt_lands).
    std::string restoring_sequence() const;
    // All of `bytes` to the terminal; a terminal that is gone asks for the end with a failure.
    void write_all(std::string_view bytes);
    // Signals noted by the handlers, without waiting: a resize is measured and marks the
    // screen for a full repaint, a stop gives the terminal back and stops, a continue takes
    // it again; a signal that ends the program is kept in ending_.
    void answer_signals();
    void end_with(zk_system::exit_status status);
    // Waits for key bytes (briefly, when a sequence has begun), and for `other_fd` too when
    // it is not -1; true when `other_fd` can be read. Where `ctrl_c_ends`, a Ctrl-C asks for
    // the end.
    bool wait_for_input(int other_fd, bool ctrl_c_ends);
    // What the terminal has sent, read without waiting, into decoder_. Where `ctrl_c_ends`,
    // and under the notice, a Ctrl-C among it asks for the end as an interruption instead.
    void take_key_bytes(short events, bool ctrl_c_ends);
    // Under the notice, the keys decoded so far answered as window_fit.h says: dropped, but
    // for those that end the program.
    void answer_keys_under_notice();
    // The window's size into columns_ and rows_.
    void measure_window();
    // The first of the screen's rows the terminal shows; none when it shows the notice.
    std::optional<int> first_row_shown() const;
    bool in_foreground() const;

    // Closed last, once the terminal is given back: /dev/tty, when the standard input or the
    // standard output is no terminal.
    zk_system::owned_descriptor opened_input_;
    zk_system::owned_descriptor opened_output_;
    int input_fd_;
    int output_fd_;
    std::unique_ptr<saved_state> saved_;
    const terminal_controls controls_;
    const text::character_set characters_;
    const screen_glyphs glyphs_;
    renderer renderer_;
    key_decoder decoder_;
    // How long a sequence that has begun waits for its remaining bytes (ESCDELAY).
    const int escape_delay_ms_;
    int columns_ = 0;  // 0: the size is unknown, and taken as large enough
    int rows_ = 0;
    bool repaint_ = false;  // the terminal's content is unknown: clear and draw in full
    bool held_ = false;     // in raw mode, showing the screen
    bool output_gone_ = false;
    std::string out_;  // written since the last show()
    prompt_place prompt_ = prompt_place::fresh_line_after_last_cell;
    int last_row_ = screen_height;  // the terminal's row that shows the screen's last
    program_ending ending_;
};

}  // namespace console
