/*
 * Starts a program in a new session, either on a pseudo-terminal or with its outputs on pipes, and
 * follows it until it ends. The arguments and environment are prepared before the fork, and the
 * parent then closes its copies of the child's descriptors so that it can see the output end. For
 * a pty session, the waits and send go through pump, which reads the master, keeps the bytes,
 * feeds the screen and sends the screen's replies back. The end of the child and the closing of
 * the terminal are separate events, kept in end_ and hung_up_.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <stdexcept>

#include "tests/support/locale_environment.h"

extern char** environ;

namespace test_support {
namespace {

using clock = std::chrono::steady_clock;

// The message takes its reason from errno, so this has to follow the failed call before anything
// overwrites it.
[[noreturn]] void fail(const std::string& what) {
    std::string message = what;
    message.append(": ").append(std::strerror(errno));
    throw std::runtime_error(message);
}

// An entry without '=' is returned whole, so "LANG" and "LANG=C.UTF-8" give the same name.
std::string_view variable_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// argv and the environment for execve, built before the fork: the child only execs.
struct exec_arguments {
    // argv and envp point into these strings, so nothing may be added once the pointers are taken:
    // growing the vector could move them.
    std::vector<std::string> storage;
    std::vector<char*> argv;
    std::vector<char*> envp;

    exec_arguments(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
        storage.push_back(program);
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        const std::size_t argc = storage.size();
        // Later changes win, so the order is the cleared locale, the defaults, then what the
        // caller asked for.
        std::vector<std::string> changes = locale_environment({"LANG=C.UTF-8"});
        changes.emplace_back("TERM=xterm-256color");
        changes.insert(changes.end(), environment.begin(), environment.end());
        // Names not settled yet. Inherited entries with one of these names are skipped; the
        // backward walk then erases a name at its last change, so earlier ones no longer match.
        // With "LANG=C.UTF-8" followed by "LANG=pl_PL.UTF-8" only the second is stored, and a
        // final bare "LANG" would store none. The views point into changes, which must stay as it
        // is from here on.
        std::set<std::string_view> names;
        for (const std::string& change : changes) names.insert(variable_name(change));
        for (char** e = environ; *e; ++e)
            if (!names.contains(variable_name(*e))) storage.emplace_back(*e);
        // The last change of each variable holds.
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
            if (names.erase(variable_name(*change)) == 1 && change->find('=') != std::string::npos)
                storage.push_back(*change);
        // The program and its arguments come first in storage: with two arguments argc is 3, so
        // strings 0 to 2 go to argv and the rest to envp.
        for (std::size_t i = 0; i < storage.size(); ++i) (i < argc ? argv : envp).push_back(storage[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
};

// The waits here do not ask for stopped children, so a status that is not an exit is a death by
// signal.
process_end decode(int wait_status) {
    if (WIFEXITED(wait_status)) return exited_with(WEXITSTATUS(wait_status));
    return {false, -1, WTERMSIG(wait_status)};
}

// Clamped at 0 because poll takes a negative timeout as no limit. Less than a whole millisecond
// left also gives 0, which the exit waits treat as the deadline having passed.
int milliseconds_until(clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// In the child, before its exec.
void lay_out_memory(const pty_options& how) {
    if (!how.randomized_layout) ::personality(ADDR_NO_RANDOMIZE);
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; false at the end (or an error: the other side is gone).
bool drain(int fd, std::string& into) {
    char bytes[4096];
    // The descriptor must be nonblocking: the loop goes on until a read brings nothing, and a
    // blocking read would hang there with the program still running.
    for (;;) {
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n > 0) {
            into.append(bytes, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN means that all there was has been read and the other side is still open. A
            // pipe ends with a read of 0, while a pty master on Linux fails with EIO once its
            // terminal side is closed.
            return n < 0 && errno == EAGAIN;
        }
    }
}

void write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                ::poll(&out, 1, -1);
                continue;
            }
            fail("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Waits for the child through a pidfd, so that its end wakes the same poll as its output.
class child_watch {
public:
    // A pidfd becomes readable when its process ends, which lets poll wait for that together with
    // the output.
    explicit child_watch(pid_t pid) : pid_(pid), fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {
        if (fd_ < 0) fail("pidfd_open");
    }
    ~child_watch() { ::close(fd_); }
    child_watch(const child_watch&) = delete;
    child_watch& operator=(const child_watch&) = delete;
    int fd() const { return fd_; }
    // Never blocks; nothing means the child has not ended yet. A child can be reaped only once, so
    // callers keep the result and stop asking.
    std::optional<process_end> reap() const {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        return decode(status);
    }

private:
    pid_t pid_;
    int fd_;
};

void kill_and_reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so the wait comes to an end; it is only repeated when a signal
    // interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

process_end exited_with(int status) { return {true, status, 0}; }
process_end killed_by(int sig) { return {false, -1, sig}; }

std::ostream& operator<<(std::ostream& out, const process_end& end) {
    if (end.exited) return out << "exit status " << end.status;
    return out << "killed by signal " << end.signal;
}

// Line speeds are not compared.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

pty_session::pty_session(const std::string& program, const options& how) : screen_(how.rows, how.columns) {
    const exec_arguments exec(program, how.arguments, how.environment);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(how.columns);
    size.ws_row = static_cast<unsigned short>(how.rows);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave, &settings_at_start_);

    // -1 here, as for output below, leaves the child with the pty for that descriptor.
    int input = -1;
    if (how.standard_input == input::file) {
        input = ::open(how.input_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (input < 0) fail("open " + how.input_file);
    } else if (how.standard_input == input::pipe) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
        input = ends[0];
        // The writing end stays with this side until close_input or the destructor, since the
        // program sees the end of its input only when it is closed.
        input_pipe_ = ends[1];
    }

    int output = -1;
    if (!how.output_file.empty()) {
        output = ::open(how.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0) fail("open " + how.output_file);
    }

    child_ = ::fork();
    if (child_ < 0) fail("fork");
    if (child_ == 0) {
        // A new session whose controlling terminal is the pty, as a login would give it.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(input >= 0 ? input : slave, 0);
        ::dup2(output >= 0 ? output : slave, 1);
        ::dup2(slave, 2);
        // Only the three standard descriptors, as a login leaves them: not the pty's own, nor
        // any the test runner left open.
        ::closefrom(3);
        ::signal(SIGPIPE, SIG_DFL);
        // The kernel picks the layout during execve, so the setting has to be made before it.
        lay_out_memory(how);
        ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        ::_exit(127);
    }
    ::close(slave);
    // This side must keep no copy of the terminal side, or the master would not report its closing
    // when the program ends.
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    // Both drain and send count on EAGAIN in place of blocking.
    set_nonblocking(master_);
}

pty_session::~pty_session() {
    // Without a recorded end the child has not been reaped, so its pid still belongs to it and can
    // be killed.
    if (!end_) kill_and_reap(child_);
    if (input_pipe_ >= 0) ::close(input_pipe_);
    if (master_ >= 0) ::close(master_);
}

void pty_session::send(std::string_view bytes) {
    // What the program writes meanwhile is read: for a long paste, the program waits on its
    // output while this side waits for it to take more input.
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd both{master_, POLLIN | POLLOUT, 0};
            ::poll(&both, 1, -1);
            // pump may itself call send to answer a query from the program, so such a reply can
            // land between two parts of a long text.
            if (both.revents & POLLIN) pump(0ms);
        } else if (n >= 0 || errno != EINTR) {
            fail("write");
        }
    }
}

// Blocks while the pipe is full, and the program's terminal output is not read meanwhile.
void pty_session::write_input(std::string_view bytes) { write_whole(input_pipe_, bytes); }

void pty_session::close_input() {
    ::close(input_pipe_);
    // Keeps the destructor from closing the descriptor a second time.
    input_pipe_ = -1;
}

void pty_session::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
    screen_.resize(rows, columns);
}

void pty_session::signal(int sig) { ::kill(child_, sig); }

void pty_session::write_from_elsewhere(std::string_view bytes) {
    const char* name = ::ptsname(master_);
    // O_NOCTTY keeps the terminal from becoming the test runner's own controlling terminal.
    const int terminal = name ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) fail("open the pty's terminal side");
    write_whole(terminal, bytes);
    ::close(terminal);
}

void pty_session::hang_up() {
    ::close(master_);
    master_ = -1;
    // Stops pump from touching the closed master, and leaves wait_exit with only the child's end
    // to wait for.
    hung_up_ = true;
}

termios pty_session::settings() const {
    termios now{};
    if (::tcgetattr(master_, &now) != 0) fail("tcgetattr");
    return now;
}

bool pty_session::pump(std::chrono::milliseconds timeout) {
    if (hung_up_) return false;
    pollfd in{master_, POLLIN, 0};
    // A timeout or an interrupted poll brings no bytes but says nothing about the terminal
    // closing, so the session still counts as open.
    if (::poll(&in, 1, static_cast<int>(timeout.count())) <= 0) return true;
    std::string bytes;
    // The last bytes can arrive in the same call that finds the terminal closed, so they are
    // stored and shown before false is returned.
    hung_up_ = !drain(master_, bytes);
    output_ += bytes;
    screen_.feed(bytes);
    const std::string replies = screen_.take_replies();
    // A program that queries the terminal may wait for the answer, so it is sent at once; after
    // the closing there is no one to take it.
    if (!replies.empty() && !hung_up_) send(replies);
    return !hung_up_;
}

bool pty_session::wait_until(const std::function<bool(const vterm_screen&)>& condition,
                             std::chrono::milliseconds deadline) {
    const auto until = clock::now() + deadline;
    // The condition is tested ahead of the closing and the deadline, so what the last pump brought
    // still counts.
    while (!condition(screen_)) {
        if (hung_up_ || clock::now() >= until) return false;
        pump(std::chrono::milliseconds(milliseconds_until(until)));
    }
    return true;
}

bool pty_session::wait_for_text(std::string_view text, std::chrono::milliseconds deadline) {
    return wait_until(
        [text](const vterm_screen& s) {
            for (int row = 1; row <= s.rows(); ++row)
                if (s.row_holds(row, text)) return true;
            return false;
        },
        deadline);
}

std::optional<process_end> pty_session::wait_exit(std::chrono::milliseconds deadline) {
    const auto until = clock::now() + deadline;
    const child_watch watch(child_);
    // Done when the child is reaped and all it wrote is read (its side of the pty closed).
    while (!end_ || !hung_up_) {
        const int left = milliseconds_until(until);
        // If the child has been reaped but something else still holds the terminal open, the
        // deadline also gives nothing, though end_ keeps the status.
        if (left == 0) return std::nullopt;
        // The master comes second so that it can be left out by count once hung up, when it may
        // already be closed.
        pollfd fds[2] = {{watch.fd(), POLLIN, 0}, {master_, POLLIN, 0}};
        ::poll(fds, hung_up_ ? 1 : 2, left);
        if (!hung_up_) pump(0ms);
        if (!end_) end_ = watch.reap();
    }
    return end_;
}

std::optional<process_end> pty_session::wait_exit_unread(std::chrono::milliseconds deadline) {
    const auto until = clock::now() + deadline;
    const child_watch watch(child_);
    while (!end_) {
        const int left = milliseconds_until(until);
        if (left == 0) return std::nullopt;
        // The master is left out on purpose: its output stays unread, and closing the terminal is
        // not waited for.
        pollfd exited{watch.fd(), POLLIN, 0};
        ::poll(&exited, 1, left);
        end_ = watch.reap();
    }
    return end_;
}

std::string pty_session::screen_dump() const {
    std::string dump;
    for (int row = 1; row <= screen_.rows(); ++row) dump.append("|").append(screen_.row_text(row)).append("|\n");
    return dump;
}

detached_run run_without_terminal(const std::string& program, const pty_options& how,
                                  std::chrono::milliseconds deadline) {
    const exec_arguments exec(program, how.arguments, how.environment);
    // Only a file is honoured here; the terminal and pipe choices both read from /dev/null.
    const std::string input = how.standard_input == pty_input::file ? how.input_file : "/dev/null";
    int out[2];
    int err[2];
    // O_CLOEXEC closes these ends at the exec, while the copies dup2 makes stay open, so the
    // program holds its outputs only as descriptors 1 and 2.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) fail("pipe");
    const pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        ::setsid();  // no controlling terminal: /dev/tty cannot be opened
        const int in = ::open(input.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        lay_out_memory(how);
        ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    set_nonblocking(out[0]);
    set_nonblocking(err[0]);

    detached_run run;
    const auto until = clock::now() + deadline;
    const child_watch watch(child);
    bool out_open = true;
    bool err_open = true;
    // Both pipes are read while waiting, so the program cannot get stuck on a full one. The end
    // alone is not enough, as output may still be in the pipes or come from a process it started.
    while (!run.end || out_open || err_open) {
        const int left = milliseconds_until(until);
        if (left == 0) {
            if (!run.end) kill_and_reap(child);
            // The deadline leaves no end even when the child was reaped and only a pipe stayed
            // open; the output caught so far is still returned.
            run.end.reset();
            break;
        }
        // poll ignores a negative descriptor, so a finished pipe keeps its place without waking
        // the loop again.
        pollfd fds[3] = {{watch.fd(), POLLIN, 0}, {out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
        ::poll(fds, 3, left);
        if (out_open) out_open = drain(out[0], run.standard_output);
        if (err_open) err_open = drain(err[0], run.standard_error);
        if (!run.end) run.end = watch.reap();
    }
    ::close(out[0]);
    ::close(err[0]);
    return run;
}

}  // namespace test_support
