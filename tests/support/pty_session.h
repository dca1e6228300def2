// A program run in a pseudo-terminal of its own, the way a user would run it: what it writes
// lands in a vterm_screen, keys go in as the bytes a terminal sends, and the tests wait until
// the screen shows what they expect (never for a fixed time).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vterm_screen.h"

namespace test_support {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds default_deadline = 10s;

// How a program ended: a normal exit with its status, or a signal that killed it.
struct process_end {
    bool exited = false;
    int status = -1;  // the exit status, when exited
    int signal = 0;   // the signal that killed it, when not
    friend bool operator==(const process_end&, const process_end&) = default;
};
process_end exited_with(int status);
process_end killed_by(int sig);
std::ostream& operator<<(std::ostream& out, const process_end& end);

// Where the program's standard input comes from; the pty itself by default.
enum class pty_input { terminal, file, pipe };

struct pty_options {
    std::vector<std::string> arguments;
    int columns = console::screen_width;
    int rows = console::screen_height;
    pty_input standard_input = pty_input::terminal;
    std::string input_file;  // with pty_input::file
    std::string output_file;  // when set, the standard output goes there instead of the pty
    // Variables set for the program ("NAME=value"), or unset ("NAME"), over its defaults:
    // the test's own environment with TERM=xterm-256color and LANG=C.UTF-8, and no LANGUAGE
    // nor any LC_* (tests/support/locale_environment.h).
    std::vector<std::string> environment;
    // Whether the kernel lays the program's memory out at random, as it does by default. Off for
    // a program whose loader must find fixed addresses free before anything else is mapped; the
    // programs it starts inherit the fixed layout.
    bool randomized_layout = true;
};

class pty_session {
public:
    using input = pty_input;
    using options = pty_options;

    explicit pty_session(const std::string& program, const options& how = {});
    // A program still running is killed.
    ~pty_session();
    pty_session(const pty_session&) = delete;
    pty_session& operator=(const pty_session&) = delete;

    // Bytes typed at the terminal in one burst, as a paste; what the program writes meanwhile is read.
    void send(std::string_view bytes);
    // With input::pipe: bytes for the program's standard input, and its end.
    void write_input(std::string_view bytes);
    void close_input();
    // The terminal window takes a new size; the program gets SIGWINCH.
    void resize(int columns, int rows);
    void signal(int sig);
    // Bytes another program on the terminal writes to it, as one the shell runs while the
    // program is stopped; they reach the screen before whatever the program writes next.
    void write_from_elsewhere(std::string_view bytes);
    // The terminal goes away (its window closed): the pty's master side is closed.
    void hang_up();

    // Reads what the program writes until `condition` holds for the screen, the program has
    // ended and it still does not, or the deadline passes. Whether it holds.
    bool wait_until(const std::function<bool(const vterm_screen&)>& condition,
                    std::chrono::milliseconds deadline = default_deadline);
    // Shorthand: some row shows `text`.
    bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = default_deadline);
    // Reads everything the program writes until it has ended. Nothing when the deadline
    // passes first.
    std::optional<process_end> wait_exit(std::chrono::milliseconds deadline = default_deadline);
    // Waits for the program's end without reading a byte of it, as a terminal that has
    // stopped reading (a frozen link, a paused pane). Nothing when the deadline passes first.
    std::optional<process_end> wait_exit_unread(std::chrono::milliseconds deadline = default_deadline);

    const vterm_screen& screen() const { return screen_; }
    // Every row, for a failure message.
    std::string screen_dump() const;
    // Every byte the program has written so far.
    const std::string& output() const { return output_; }
    // The terminal's settings now (the program's side of the pty), and as they were before
    // the program started.
    termios settings() const;
    const termios& settings_at_start() const { return settings_at_start_; }
    // Whether the program's side of the terminal is closed: the program has ended, or is ending.
    bool terminal_closed() const { return hung_up_; }
    // The program's process, for what /proc tells about it.
    pid_t pid() const { return child_; }

private:
    // Reads what is there within `timeout`; false once the program's side is closed.
    bool pump(std::chrono::milliseconds timeout);

    int master_ = -1;
    int input_pipe_ = -1;
    pid_t child_ = -1;
    bool hung_up_ = false;
    std::optional<process_end> end_;
    vterm_screen screen_;
    std::string output_;
    termios settings_at_start_{};
};

// True when both hold the same modes and control characters.
bool same_settings(const termios& a, const termios& b);

// A program run without any terminal: a new session with no controlling terminal, the
// standard input from /dev/null (or a file), the outputs caught.
struct detached_run {
    std::optional<process_end> end;  // nothing when it did not end within the deadline
    std::string standard_output;
    std::string standard_error;
};
// The program runs with the arguments and environment of `how`, the standard input from its
// input file with pty_input::file, for at most `deadline`.
detached_run run_without_terminal(const std::string& program, const pty_options& how = {},
                                  std::chrono::milliseconds deadline = default_deadline);

}  // namespace test_support
