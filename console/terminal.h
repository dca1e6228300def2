// The real terminal behind the console: raw mode, the screen sent as escape sequences and
// UTF-8, keys decoded, resizes and signals answered. Only this file's .cpp touches the tty.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend.h"
#include "character_set.h"
#include "key_decoder.h"
#include "renderer.h"
#include "screen_glyphs.h"
#include "terminal_controls.h"

namespace console {

class terminal final : public backend {
public:
    // The controlling terminal, in raw mode: the standard input when it is one, otherwise
    // /dev/tty; drawn with the sequences its terminfo entry gives, in the locale's character
    // set. Nothing when there is no terminal to read keys from, or it cannot place its
    // cursor; `why_not` then says so in a line for the user, in that character set.
    static std::unique_ptr<terminal> open(std::string& why_not);
    ~terminal() override;  // gives the terminal back as it was found
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    void present(screen_model& model) override;
    key read_key(screen_model& model) override;
    void wait_readable(int fd, screen_model& model) override;
    [[noreturn]] void end_program(int status) override;

    // True when the standard input is this terminal (typed lines are then echoed).
    bool reads_standard_input() const { return input_fd_ == 0; }

private:
    terminal(int input_fd, int output_fd, bool owns_input, bool owns_output, terminal_controls controls,
             const character_set& characters);
    struct saved_state;

    // Every way out comes here; the second and later calls do nothing.
    void restore();
    // All of `bytes` to the terminal; a terminal that is gone ends the program.
    void write_all(std::string_view bytes);
    // Signals noted by the handlers, without waiting: a termination signal ends the
    // program, a resize is measured and marks the screen for a full repaint.
    void answer_signals();
    // Waits for key bytes (briefly, when a sequence has begun) and feeds them to decoder_.
    void read_key_bytes();
    void measure();
    bool large_enough() const;

    int input_fd_;
    int output_fd_;
    bool owns_input_;
    bool owns_output_;
    std::unique_ptr<saved_state> saved_;
    const terminal_controls controls_;
    const character_set characters_;
    const screen_glyphs glyphs_;
    renderer renderer_;
    key_decoder decoder_;
    int columns_ = 0;  // 0: the size is unknown, and taken as large enough
    int rows_ = 0;
    bool repaint_ = false;         // the terminal's content is unknown: clear and draw in full
    bool showing_notice_ = false;  // the terminal is too small and says so
    bool restored_ = false;
};

}  // namespace console
