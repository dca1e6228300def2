// The signals the terminal answers. Their handlers only note them in a pipe that every wait
// watches; the crash signals (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) cannot wait for that,
// and their handler gives the terminal back itself, from settings prepared in advance,
// before the process ends by the same signal. A signal that ends the program also sets a
// deadline: a program still running when it passes is stuck in a call that does not return
// (a file that never delivers, a terminal that stopped reading), and the deadline's handler
// gives the terminal back as a crash does and ends the process with the signal's status.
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

// How long an ending signal leaves the program to end by its own way, in milliseconds.
inline constexpr int ending_deadline_ms = 100;

// True once a signal that ends the program has been noted: a write that it interrupted is
// not waited for again.
bool ending_noted();

// What a crash or a passed deadline gives back: as much of `sequence` as `output_fd` takes
// without waiting, then `settings` on `input_fd`. Until disarm(), a crash does that before it
// ends the process.
void arm(int input_fd, const termios& settings, int output_fd, std::string_view sequence);
// The terminal is given back already: a crash has nothing to do.
void disarm();

// Interrupts the job in the foreground of the terminal on `fd` as the interrupt key does on
// a terminal that is not raw: SIGINT to each of its processes, this one included, which ends
// by SIGINT's default action. Returns (and nothing is sent) where whoever started the program
// had SIGINT ignored, or this process is not in that job.
void interrupt_foreground_job(int fd);

// Stops the process as `sig`'s default action does (SIGTSTP, SIGTTOU); returns once it is
// continued, the handler in place again.
void stop_by(int sig);

}  // namespace console::signal_watch
