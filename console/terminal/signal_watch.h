// The signals the terminal answers. Their handlers only note them in a pipe that every wait
// watches; the crash signals (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) cannot wait for that,
// and their handler gives the terminal back itself, from settings prepared in advance,
// before the process ends by the same signal.
#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

namespace console::signal_watch {

// Opens the pipe and installs the handlers; false when the pipe cannot be made.
bool start();
// The actions found before, the pipe closed.
void stop();

// Readable while a noted signal waits to be taken.
int pipe_fd();
// The next noted signal, without waiting.
std::optional<int> take();

// What a crash gives back: `sequence` written to `output_fd`, then `settings` on
// `input_fd`. Until disarm(), a crash does that before it ends the process.
void arm(int input_fd, const termios& settings, int output_fd, std::string_view sequence);
// The terminal is given back already: a crash has nothing to do.
void disarm();

// Stops the process as `sig`'s default action does (SIGTSTP, SIGTTOU); returns once it is
// continued, the handler in place again.
void stop_by(int sig);

}  // namespace console::signal_watch
