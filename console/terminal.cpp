#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "terminfo_controls.h"
#include "utf8_decoder.h"

namespace console {
namespace {

// The signals the terminal answers. The handlers only note them in the self-pipe; the
// terminal reads it whenever it shows the screen or waits.
constexpr std::array handled_signals = {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGPIPE};

int signal_pipe[2] = {-1, -1};

void note_signal(int sig) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool open_signal_pipe() {
    if (signal_pipe[0] >= 0) return true;
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signal_pipe[0] = signal_pipe[1] = -1;
        return false;
    }
    return true;
}

void close_signal_pipe() {
    for (int& fd : signal_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// No echo, no line editing, no signals or flow control from keys, no translation of
// Enter: every key reaches the decoder as the bytes the terminal sends for it.
termios raw_mode(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// Light grey on black, wrapping off, everything blank, cursor home.
std::string clear_screen(const terminal_controls& controls) {
    return controls.wrap_off + plain_colours(controls) + controls.clear + controls.home;
}

// A sequence that has begun gets this long for its remaining bytes.
constexpr int sequence_wait_ms = 25;

std::size_t text_columns(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if (!text::is_utf8_continuation(static_cast<std::uint8_t>(c))) ++n;
    return n;
}

// The notice, word-wrapped to `columns`, a word longer than a line cut where it must be; in
// UTF-8.
std::string small_terminal_notice(int columns, int rows) {
    const std::string text = "Powiększ okno terminala do co najmniej " + std::to_string(screen_width) +
                             " kolumn i " + std::to_string(screen_height) + " wierszy (teraz: " +
                             std::to_string(columns) + "×" + std::to_string(rows) + ")";
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : text.size();
    std::string out;
    std::size_t line_columns = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string_view word(text.data() + start, end - start);
        start = end + 1;
        while (!word.empty()) {
            const std::size_t needed = text_columns(word) + (line_columns > 0 ? 1 : 0);
            if (line_columns > 0 && line_columns + needed > width) {
                out += "\r\n";
                line_columns = 0;
                continue;
            }
            if (line_columns > 0) {
                out += ' ';
                ++line_columns;
            }
            // Cut a word wider than the line at a character boundary.
            std::size_t take = 0;
            std::size_t taken_columns = 0;
            while (take < word.size() && (taken_columns < width - line_columns || taken_columns == 0)) {
                ++take;
                while (take < word.size() && text::is_utf8_continuation(static_cast<std::uint8_t>(word[take]))) ++take;
                ++taken_columns;
            }
            out.append(word.substr(0, take));
            line_columns += taken_columns;
            word.remove_prefix(take);
        }
    }
    return out;
}

}  // namespace

struct terminal::saved_state {
    termios settings{};
    std::array<struct sigaction, handled_signals.size()> actions{};
};

std::unique_ptr<terminal> terminal::open(std::string& why_not) {
    const character_set characters = character_set::of_locale();
    int input_fd = 0;
    bool owns_input = false;
    if (!::isatty(0)) {
        input_fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (input_fd < 0) {
            why_not = characters.from_utf8("brak terminala, z którego można czytać klawisze");
            return nullptr;
        }
        owns_input = true;
    }
    int output_fd = 1;
    bool owns_output = false;
    if (!::isatty(1)) {
        if (owns_input) {
            output_fd = input_fd;
        } else {
            output_fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
            owns_output = output_fd >= 0;
            // cppcheck-suppress resourceLeak ; only a failed open, which left no descriptor, is replaced
            if (!owns_output) output_fd = input_fd;
        }
    }
    const auto give_up = [&](const std::string& reason) {
        if (owns_input) ::close(input_fd);
        if (owns_output) ::close(output_fd);
        why_not = characters.from_utf8(reason);
        return nullptr;
    };
    auto saved = std::make_unique<saved_state>();
    if (::tcgetattr(input_fd, &saved->settings) != 0 || !open_signal_pipe())
        return give_up("brak terminala, z którego można czytać klawisze");
    terminfo_description description = read_terminfo(output_fd);
    if (!description.addresses_cursor) {
        const char* name = std::getenv("TERM");
        return give_up(std::string("terminal \"") + (name ? name : "") +
                       "\" nie umie ustawiać kursora, a program rysuje cały ekran " + std::to_string(screen_width) +
                       "×" + std::to_string(screen_height) + "; potrzebny terminal pełnoekranowy (np. xterm)");
    }
    std::unique_ptr<terminal> t(
        new terminal(input_fd, output_fd, owns_input, owns_output, std::move(description.controls), characters));
    t->saved_ = std::move(saved);

    struct sigaction action{};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        struct sigaction chosen = action;
        // A reader gone from a pipe is no reason to end; the write reports it.
        if (handled_signals[i] == SIGPIPE) chosen.sa_handler = SIG_IGN;
        ::sigaction(handled_signals[i], &chosen, &t->saved_->actions[i]);
    }

    const termios raw = raw_mode(t->saved_->settings);
    ::tcsetattr(input_fd, TCSANOW, &raw);
    t->measure();
    t->write_all(clear_screen(t->controls_));
    return t;
}

terminal::terminal(int input_fd, int output_fd, bool owns_input, bool owns_output, terminal_controls controls,
                   const character_set& characters)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      owns_input_(owns_input),
      owns_output_(owns_output),
      controls_(std::move(controls)),
      characters_(characters),
      glyphs_(glyphs_for(characters_, controls_)),
      renderer_(controls_, glyphs_),
      decoder_(characters_) {}

terminal::~terminal() {
    restore();
    for (std::size_t i = 0; i < handled_signals.size(); ++i)
        ::sigaction(handled_signals[i], &saved_->actions[i], nullptr);
    close_signal_pipe();
    if (owns_output_ && output_fd_ != input_fd_) ::close(output_fd_);
    if (owns_input_) ::close(input_fd_);
}

void terminal::restore() {
    if (restored_) return;
    restored_ = true;
    // The last screen stays; the shell's prompt starts on a fresh line below it.
    std::string out = controls_.attributes_off + controls_.cursor_shown + controls_.wrap_on;
    if (renderer_.uses_line_drawing()) out += controls_.line_drawing_off;
    if (!showing_notice_) out += controls_.move_to(screen_width, screen_height);
    out += "\r\n";
    write_all(out);
    ::tcsetattr(input_fd_, TCSANOW, &saved_->settings);
}

void terminal::end_program(int status) {
    restore();
    std::exit(status);
}

void terminal::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // cppcheck-suppress invalidLifetime ; every caller's bytes outlive the call
        const ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{output_fd_, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (!restored_) end_program(EXIT_FAILURE);  // the terminal is gone
            return;
        }
    }
}

void terminal::measure() {
    winsize size{};
    if (::ioctl(output_fd_, TIOCGWINSZ, &size) != 0 && ::ioctl(input_fd_, TIOCGWINSZ, &size) != 0) size = {};
    columns_ = size.ws_col;
    rows_ = size.ws_row;
}

bool terminal::large_enough() const {
    if (columns_ == 0 || rows_ == 0) return true;
    return columns_ >= screen_width && rows_ >= screen_height;
}

void terminal::answer_signals() {
    unsigned char signals[64];
    for (;;) {
        const ssize_t n = ::read(signal_pipe[0], signals, sizeof signals);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            if (signals[i] == SIGWINCH) {
                measure();
                repaint_ = true;
            } else {
                end_program(128 + signals[i]);
            }
        }
    }
}

void terminal::present(screen_model& model) {
    answer_signals();
    if (!large_enough()) {
        model.take_bells();  // nobody sees what they would be for
        if (!showing_notice_ || repaint_) {
            write_all(clear_screen(controls_) + characters_.from_utf8(small_terminal_notice(columns_, rows_)));
            showing_notice_ = true;
            repaint_ = false;
            renderer_.invalidate();
        }
        return;
    }
    if (showing_notice_ || repaint_) {
        renderer_.invalidate();  // its full repaint clears the terminal first
        showing_notice_ = false;
        repaint_ = false;
    }
    std::string out = renderer_.frame(model);
    out.append(static_cast<std::size_t>(model.take_bells()), '\a');
    write_all(out);
}

void terminal::read_key_bytes() {
    std::array<pollfd, 2> fds{{{input_fd_, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), decoder_.waiting_for_more() ? sequence_wait_ms : -1);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        end_program(EXIT_FAILURE);
    }
    if (ready == 0) {
        decoder_.expire();
        return;
    }
    // The keys first: those typed before a resize was answered were typed at what the
    // terminal showed then.
    if (fds[0].revents & POLLIN) {
        char bytes[256];
        const ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
        if (n > 0) {
            // Keys typed while the notice hides the screen answer nothing the user could see.
            if (large_enough()) decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            end_program(EXIT_FAILURE);  // end of file or a read error: the terminal is gone
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        end_program(EXIT_FAILURE);
    }
    if (fds[1].revents != 0) answer_signals();
}

key terminal::read_key(screen_model& model) {
    for (;;) {
        present(model);
        // Keys decoded before the terminal became too small are dropped as well.
        while (const auto k = decoder_.next())
            if (large_enough()) return *k;
        read_key_bytes();
    }
}

void terminal::wait_readable(int fd, screen_model& model) {
    for (;;) {
        present(model);
        // The terminal itself is left out: keys typed meanwhile wait for later reads.
        std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0 && errno != EINTR && errno != EAGAIN) return;
        if (ready > 0 && fds[0].revents != 0) return;
    }
}

}  // namespace console
