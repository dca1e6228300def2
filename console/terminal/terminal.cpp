#include "console/terminal/terminal.h"

#include "console/terminal/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "console/key_codes.h"
#include "console/window_fit.h"
#include "console/terminal/terminfo_controls.h"
#include "console/terminal/user_environment.h"
#include "messages/catalogue.h"
#include "messages/formatted.h"
#include "messages/shortages.h"
#include "system/process_end.h"
#include "system/resource_shortage.h"
#include "system/stack_room.h"
#include "text/utf8_decoder.h"

namespace console {
namespace {

// No echo, no line editing, no signals or flow control from keys, no translation of
// Enter: every key reaches the decoder as the bytes the terminal sends for it. A read never
// waits (VMIN and VTIME 0): poll() does the waiting, where signals are answered, and bytes
// that another process took after poll() saw them leave a read with nothing, not blocked.
termios raw_mode(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// Light grey on black, wrapping off, everything blank, cursor home.
std::string clear_screen(const terminal_controls& controls) {
    return controls.wrap_off + plain_colours(controls) + controls.clear + controls.home;
}

std::string no_terminal_for_keys() { return messages::translated("no terminal to read keys from"); }

// Reading the terminal's description takes about 100 KiB of stack; twice that leaves room.
constexpr std::size_t stack_needed = std::size_t{256} * 1024;

// Why the terminal could not be had after a call failed with `error`: what ran out, when
// that is what stopped it.
std::string no_terminal_because(int error) {
    const auto shortage = zk_system::shortage_behind(error);
    return shortage ? messages::shortage_text(*shortage) : no_terminal_for_keys();
}

// Why the wait for keys and signals could not be made: poll refuses more descriptors than
// the process may have open (its limit lowered meanwhile, prlimit --nofile), and says so as
// a bad argument.
std::string no_wait_because(int error) {
    const std::optional<zk_system::shortage> shortage =
        error == EINVAL ? zk_system::shortage::open_files_of_the_process : zk_system::shortage_behind(error);
    return shortage ? messages::shortage_text(*shortage) : messages::translated("cannot wait for the terminal's keys");
}

std::size_t text_columns(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if (!text::is_utf8_continuation(static_cast<std::uint8_t>(c))) ++n;
    return n;
}

// `text` word-wrapped to `columns`, a word longer than a line cut where it must be; in UTF-8.
// The terminal's own wrapping is off, so that the screen's last cell never scrolls.
std::string wrapped(std::string_view text, int columns) {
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
};

zk_system::result<std::unique_ptr<terminal>, std::string> terminal::open() {
    // Before anything large is on the stack, the character sets and the terminal's sequences:
    // a stack too small for them (ulimit -s 16) is said, not crashed on.
    if (const auto too_small = zk_system::make_room_on_stack(stack_needed))
        return zk_system::failed{messages::stack_shortfall_text(*too_small)};
    try {
        return open_with_room();
    } catch (const std::bad_alloc&) {
        // What was taken of the terminal has been given back on the way here, by the
        // destructors of what held it.
        return zk_system::failed{messages::shortage_text(zk_system::shortage::memory)};
    }
}

zk_system::result<std::unique_ptr<terminal>, std::string> terminal::open_with_room() {
    const text::character_set characters = text::character_set::of_locale();
    // The reasons are the messages', already in the locale's character set.
    const auto give_up = [](std::string reason) { return zk_system::failed{std::move(reason)}; };
    descriptors fds{{}, {}, 0, 1};
    if (!::isatty(0)) {
        fds.opened_input = zk_system::owned_descriptor(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
        if (!fds.opened_input) return give_up(no_terminal_because(errno));
        fds.input_fd = fds.opened_input.get();
    }
    if (!::isatty(1)) {
        if (!fds.opened_input)
            fds.opened_output = zk_system::owned_descriptor(::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY));
        fds.output_fd = fds.opened_output ? fds.opened_output.get() : fds.input_fd;
    }
    auto saved = std::make_unique<saved_state>();
    if (::tcgetattr(fds.input_fd, &saved->settings) != 0) return give_up(no_terminal_for_keys());
    terminfo_description description = read_terminfo(fds.output_fd);
    if (!description.addresses_cursor) {
        const char* name = std::getenv("TERM");
        return give_up(messages::formatted(
            messages::translated("terminal \"%1$s\" cannot move the cursor, and the program draws the whole "
                                 "%2$sx%3$s screen; it needs a full-screen terminal (such as xterm)"),
            {name ? name : "", std::to_string(screen_width), std::to_string(screen_height)}));
    }
    if (colours_refused(std::getenv("NO_COLOR"))) description.controls = without_colours(std::move(description.controls));
    // Last, once nothing else can give up: a terminal not opened leaves no handlers behind.
    // Memory that runs out while it is made leaves them for the few steps to the program's
    // end, the terminal still untouched.
    if (!signal_watch::start()) return give_up(no_terminal_because(errno));
    std::unique_ptr<terminal> t(new terminal(std::move(fds), std::move(description.controls), characters));
    t->saved_ = std::move(saved);
    if (!t->take()) return give_up(no_terminal_for_keys());
    t->write_all(clear_screen(t->controls_));
    return t;
}

terminal::terminal(descriptors fds, terminal_controls controls, const text::character_set& characters)
    : opened_input_(std::move(fds.opened_input)),
      opened_output_(std::move(fds.opened_output)),
      input_fd_(fds.input_fd),
      output_fd_(fds.output_fd),
      controls_(std::move(controls)),
      characters_(characters),
      glyphs_(characters_, controls_),
      renderer_(controls_, glyphs_),
      decoder_(characters_),
      escape_delay_ms_(escape_delay_ms(std::getenv("ESCDELAY"))) {}

terminal::~terminal() {
    restore();
    signal_watch::stop();
    // A terminal left raw is not a success: it went away while it was given back.
    if (ending_.status()) zk_system::end_process(*ending_.status());
}

line_editing terminal::editing_keys() const {
    const auto character = [this](std::size_t index) {
        const cc_t c = saved_->settings.c_cc[index];
        return c == _POSIX_VDISABLE ? '\0' : static_cast<char>(c);
    };
    return {character(VERASE), character(VKILL), character(VWERASE)};
}

bool terminal::take() {
    // Prepared before the terminal changes: a crash from here on, the abort of memory that
    // ran out too, finds the bytes that give it back.
    signal_watch::arm(input_fd_, saved_->settings, output_fd_, restoring_sequence());
    if (!set_settings(raw_mode(saved_->settings))) {
        signal_watch::disarm();
        return false;
    }
    held_ = true;
    // A program before, or a binary file shown, may have left it in another character set.
    write_all(controls_.text_sets);
    measure_window();
    repaint_ = true;
    return true;
}

bool terminal::set_settings(const termios& settings) const {
    while (::tcsetattr(input_fd_, TCSANOW, &settings) != 0)
        if (errno != EINTR) return false;
    return true;
}

std::string terminal::restoring_sequence() const {
    std::string out = controls_.attributes_off + controls_.cursor_shown + controls_.wrap_on;
    if (renderer_.uses_line_drawing()) out += controls_.line_drawing_off;
    switch (prompt_) {
        case prompt_place::fresh_line: return out + "\r\n";
        case prompt_place::start_of_last_row: return out + controls_.move_to(1, last_row_);
        case prompt_place::fresh_line_after_last_cell: break;
    }
    return out + controls_.move_to(screen_width, last_row_) + "\r\n";
}

void terminal::restore() {
    if (!held_) return;
    held_ = false;
    write_all(restoring_sequence());
    // A terminal whose settings cannot be put back has gone away.
    if (!set_settings(saved_->settings)) end_with(zk_system::exit_status::hangup);
    // Only now: a deadline that passes while this waits still puts the settings back.
    signal_watch::disarm();
}

void terminal::end_program(zk_system::exit_status status) {
    restore();
    // The first reason stands; a terminal that went away while it was given back is one.
    end_with(status);
    if (ending_.interrupt_from_the_key()) signal_watch::interrupt_foreground_job(input_fd_);
    zk_system::end_process(*ending_.status());
}

void terminal::end_with(zk_system::exit_status status) { ending_.ask(status); }

void terminal::write_all(std::string_view bytes) {
    while (!bytes.empty() && !output_gone_) {
        // cppcheck-suppress [invalidLifetime, danglingTemporaryLifetime] ; every caller's bytes, a temporary too, outlive the call
        const ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{output_fd_, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (n < 0 && errno == EINTR) {
            // A terminal that stopped reading is not waited for once the end is asked for.
            if (signal_watch::ending_noted()) return;
        } else {
            output_gone_ = true;  // the terminal is gone: a hangup
            end_with(zk_system::exit_status::hangup);
        }
    }
}

void terminal::measure_window() {
    winsize size{};
    if (::ioctl(output_fd_, TIOCGWINSZ, &size) != 0 && ::ioctl(input_fd_, TIOCGWINSZ, &size) != 0) size = {};
    columns_ = size.ws_col;
    rows_ = size.ws_row;
}

std::optional<int> terminal::first_row_shown() const { return console::first_row_shown(columns_, rows_); }

bool terminal::in_foreground() const {
    const pid_t foreground = ::tcgetpgrp(input_fd_);
    return foreground < 0 || foreground == ::getpgrp();
}

void terminal::answer_signals() {
    bool stopped_in_background = false;
    for (;;) {
        bool continued = false;
        while (const auto sig = signal_watch::take()) {
            if (*sig == SIGWINCH) {
                measure_window();
                repaint_ = true;
            } else if (*sig == SIGTSTP) {
                restore();
                signal_watch::stop_by(SIGTSTP);
                continued = true;
            } else if (*sig == SIGCONT) {
                continued = true;  // whoever had the terminal meanwhile may have changed it
            } else {
                ending_.ask(zk_system::ended_by_signal(*sig), true);
            }
        }
        // An end asked for while stopped comes without taking the terminal again.
        if (ending_.status() || (!continued && held_)) return;
        // Continued in the background: stop again, as any terminal access there would.
        if (!in_foreground() && !stopped_in_background) {
            stopped_in_background = true;
            signal_watch::stop_by(SIGTTOU);
            continue;
        }
        if (!take()) end_with(zk_system::exit_status::hangup);
        return;
    }
}

std::optional<window_size> terminal::measure() {
    answer_signals();
    if (!held_) return std::nullopt;
    return window_size{columns_, rows_, std::exchange(repaint_, false)};
}

void terminal::clear() { renderer_.clear(out_); }

void terminal::show_text(std::string_view utf8) {
    out_ += clear_screen(controls_) + characters_.from_utf8(wrapped(utf8, columns_));
}

void terminal::write_run(int column, int row, std::span<const cell> cells) { renderer_.write_run(out_, column, row, cells); }

void terminal::place_cursor(int column, int row) { renderer_.place_cursor(out_, column, row); }

void terminal::prompt_lands(prompt_place where, int last_row) {
    prompt_ = where;
    last_row_ = last_row;
}

void terminal::show() {
    // Where the prompt lands decides where a crash leaves the cursor: prepared for what is
    // written before the terminal can show it.
    signal_watch::arm(input_fd_, saved_->settings, output_fd_, restoring_sequence());
    write_all(out_);
    out_.clear();
}

bool terminal::wait_for_input(int other_fd, bool ctrl_c_ends) {
    std::array<pollfd, 3> fds{{{input_fd_, POLLIN, 0}, {signal_watch::pipe_fd(), POLLIN, 0}, {other_fd, POLLIN, 0}}};
    const int timeout_ms = decoder_.waiting_for_more() ? escape_delay_ms_ : -1;
    const int ready = ::poll(fds.data(), other_fd >= 0 ? 3 : 2, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR && errno != EAGAIN) {
            zk_system::say_at_the_end(no_wait_because(errno));
            end_with(zk_system::exit_status::failure);
        }
        return false;
    }
    if (ready == 0) {
        decoder_.expire();
        answer_keys_under_notice();
        return false;
    }
    // The keys first: those typed before a resize was answered were typed at what the
    // terminal showed then.
    if (fds[0].revents != 0) take_key_bytes(fds[0].revents, ctrl_c_ends);
    if (fds[1].revents != 0) answer_signals();
    return other_fd >= 0 && fds[2].revents != 0;
}

void terminal::take_key_bytes(short events, bool ctrl_c_ends) {
    char bytes[256];
    for (;;) {
        const ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) end_with(zk_system::exit_status::hangup);  // a read error: the terminal is gone
            return;
        }
        if (n == 0) {
            // Nothing there: another process took the bytes, or the terminal hung up.
            if (events & (POLLHUP | POLLERR | POLLNVAL)) end_with(zk_system::exit_status::hangup);
            return;
        }
        const std::string_view got(bytes, static_cast<std::size_t>(n));
        // Where a Ctrl-C ends the program, the keys typed before it are answered no more.
        if ((ctrl_c_ends || !first_row_shown()) && got.find(static_cast<char>(key_code::ctrl_c)) != std::string_view::npos) {
            end_with(zk_system::exit_status::interrupted);
            return;
        }
        decoder_.feed(got);
        answer_keys_under_notice();
        if (static_cast<std::size_t>(n) < sizeof bytes) return;
    }
}

std::optional<key> terminal::next_key() {
    // Keys decoded before the terminal became too small are answered as under it.
    answer_keys_under_notice();
    return decoder_.next();
}

bool terminal::take_input(int fd, input_wait wait, ctrl_c_key ctrl_c) {
    const bool ctrl_c_ends = ctrl_c == ctrl_c_key::ends;
    if (wait == input_wait::until_input) return wait_for_input(fd, ctrl_c_ends);
    pollfd in{input_fd_, POLLIN, 0};
    if (::poll(&in, 1, 0) > 0) take_key_bytes(in.revents, ctrl_c_ends);
    return false;
}

void terminal::answer_keys_under_notice() {
    if (first_row_shown()) return;
    while (const auto k = decoder_.next())
        if (const auto status = ending_under_notice(*k)) end_with(*status);
}

}  // namespace console
