#include "console/terminal/signal_watch.h"

#include "system/pipe_ends.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "system/fault_signals.h"
#include "system/owned_descriptor.h"
#include "system/process_end.h"

namespace console::signal_watch {
namespace {

// Signals the program answers at its next wait: a resize, a stop and a continue, and every
// other signal whose default action would end the process without a word to the terminal.
// The real-time signals are added at start, as their numbers are known only then. Those
// that only some systems have are each behind their own guard.
constexpr std::array noted_signals = {
    SIGWINCH, SIGTSTP, SIGCONT, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM,  SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};


// The pipe the handlers note signals in: read by every wait, written by the handlers.
zk_system::owned_descriptor noted_end;
zk_system::owned_descriptor noting_end;
std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> installed{};

// What the crash handler writes and sets: two slots, so that a new sequence is prepared in
// the slot not in use and then switched to in one step.
struct crash_restore {
    int input_fd = -1;
    int output_fd = -1;
    termios settings{};
    std::array<std::array<char, 64>, 2> sequence{};
    std::array<std::size_t, 2> length{};
    std::atomic<int> slot{0};
    std::atomic<bool> armed{false};
};
crash_restore crash;

// The first signal that asked for the end, 0 while none has: the deadline ends the process
// with its status.
std::atomic<int> first_ending{0};

bool asks_for_end(int sig) { return sig != SIGWINCH && sig != SIGTSTP && sig != SIGCONT; }

// Async-signal-safe calls only: fcntl, write, tcsetattr. The output is made non-blocking for
// the write, so that a terminal that stopped reading cannot hold the way out; its file
// status is shared with whoever else has the terminal open, and is put back.
void give_back_prepared() {
    if (!crash.armed.exchange(false)) return;
    const int slot = crash.slot.load();
    const char* bytes = crash.sequence[static_cast<std::size_t>(slot)].data();
    std::size_t left = crash.length[static_cast<std::size_t>(slot)];
    const int status = ::fcntl(crash.output_fd, F_GETFL);
    if (status >= 0) ::fcntl(crash.output_fd, F_SETFL, status | O_NONBLOCK);
    while (left > 0) {
        const ssize_t n = ::write(crash.output_fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    if (status >= 0) ::fcntl(crash.output_fd, F_SETFL, status);
    while (::tcsetattr(crash.input_fd, TCSANOW, &crash.settings) != 0 && errno == EINTR) {
    }
}

// The deadline passed with the program still running: async-signal-safe calls only.
void end_at_deadline() {
    give_back_prepared();
    zk_system::end_process_at_once(zk_system::ended_by_signal(first_ending.load()));
}

void note(int sig) {
    const int saved_errno = errno;
    // An alarm after an ending signal is the deadline (setitimer's); before one, it is
    // somebody else's, and ends the program as any other signal would.
    if (sig == SIGALRM && first_ending.load() != 0) end_at_deadline();
    const auto byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t written = ::write(noting_end.get(), &byte, 1);
    int none = 0;
    if (asks_for_end(sig) && first_ending.compare_exchange_strong(none, sig)) {
        itimerval deadline{};
        deadline.it_value.tv_usec = static_cast<suseconds_t>(ending_deadline_ms) * 1000;
        ::setitimer(ITIMER_REAL, &deadline, nullptr);
    }
    errno = saved_errno;
}

// The signal's default action from now on; the action it had goes to `previous` when asked
// for. Async-signal-safe.
void take_default_action(int sig, struct sigaction* previous = nullptr) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(sig, &default_action, previous);
}

// The mask of `sig` alone. Async-signal-safe.
sigset_t only(int sig) {
    sigset_t mask{};
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    return mask;
}

// Async-signal-safe calls only: those of give_back_prepared, sigaction, raise.
void give_back_and_crash(int sig) {
    give_back_prepared();
    // The default action, once this handler returns: the core dump and the shell's message.
    take_default_action(sig);
    ::raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that waits (a read of a file, a write to the terminal) returns
    // when a signal comes, so that the program can answer it.
    action.sa_flags = 0;
    struct sigaction& previous = previous_actions[static_cast<std::size_t>(sig)];
    if (::sigaction(sig, &action, &previous) != 0) return;
    installed[static_cast<std::size_t>(sig)] = true;
    // A signal ignored by whoever started the program (nohup, a background job of a shell
    // without job control) stays ignored; the resize and the continue are always answered.
    if (previous.sa_handler == SIG_IGN && sig != SIGWINCH && sig != SIGCONT) ::sigaction(sig, &previous, nullptr);
}

}  // namespace

bool start() {
    if (noted_end) return true;
    int ends[2];
    if (!zk_system::open_pipe(ends, true)) return false;
    noted_end = zk_system::owned_descriptor(ends[0]);
    noting_end = zk_system::owned_descriptor(ends[1]);
    for (const int sig : noted_signals) install(sig, note);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, note);
#endif
    // A fault cannot wait for a wait: the terminal is given back in the handler.
    for (const int sig : zk_system::fault_signals) install(sig, give_back_and_crash);
    return true;
}

void stop() {
    for (std::size_t sig = 0; sig < installed.size(); ++sig) {
        if (!installed[sig]) continue;
        ::sigaction(static_cast<int>(sig), &previous_actions[sig], nullptr);
        installed[sig] = false;
    }
    disarm();
    noted_end.close();
    noting_end.close();
}

int pipe_fd() { return noted_end.get(); }

std::optional<int> take() {
    unsigned char sig = 0;
    for (;;) {
        const ssize_t n = ::read(noted_end.get(), &sig, 1);
        if (n == 1) return sig;
        if (n < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

void arm(int input_fd, const termios& settings, int output_fd, std::string_view sequence) {
    const int slot = 1 - crash.slot.load();
    auto& bytes = crash.sequence[static_cast<std::size_t>(slot)];
    const std::size_t length = std::min(sequence.size(), bytes.size());
    std::copy_n(sequence.begin(), length, bytes.begin());
    crash.length[static_cast<std::size_t>(slot)] = length;
    crash.input_fd = input_fd;
    crash.output_fd = output_fd;
    crash.settings = settings;
    crash.slot.store(slot);
    crash.armed.store(true);
}

void disarm() { crash.armed.store(false); }

bool ending_noted() { return first_ending.load() != 0; }

void interrupt_foreground_job(int fd) {
    const pid_t job = ::tcgetpgrp(fd);
    if (job < 0 || job != ::getpgrp()) return;
    // Ignored at the start, SIGINT was left ignored (see install).
    struct sigaction now {};
    if (::sigaction(SIGINT, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
    take_default_action(SIGINT);
    const sigset_t interrupt = only(SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    ::killpg(job, SIGINT);  // this process ends here, with the rest of its job
}

void stop_by(int sig) {
    struct sigaction mine {};
    take_default_action(sig, &mine);
    const sigset_t stop = only(sig);
    sigset_t before{};
    ::pthread_sigmask(SIG_UNBLOCK, &stop, &before);
    ::raise(sig);  // the process stops here until it is continued
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(sig, &mine, nullptr);
}

}  // namespace console::signal_watch
