#include <algorithm>
#include <string_view>

#include "standard_input.h"

namespace console {
namespace {

constexpr std::size_t longest_line = 4095;  // a paste cannot grow a line without bound

constexpr std::uint8_t key_ctrl_c = 3;
constexpr std::uint8_t key_ctrl_d = 4;
constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t key_ctrl_z = 26;
constexpr std::uint8_t key_delete = 127;

// The cells of the cursor's row from where the line began to the window's right edge. The
// line is shown there without ever moving the cursor past that edge: the last cell stays
// unwritten, and a longer line shows its tail.
class line_echo {
public:
    explicit line_echo(screen_model& screen)
        : screen_(screen),
          x_(screen.wherex()),
          y_(screen.wherey()),
          room_(std::max(0, screen.current_window().right - screen.cursor_column())) {}

    void show(std::string_view line) {
        const std::size_t count = std::min(line.size(), room_);
        screen_.gotoxy(x_, y_);
        screen_.write(line.substr(line.size() - count));
        for (std::size_t i = count; i < shown_; ++i) screen_.put(' ');
        shown_ = count;
        screen_.gotoxy(x_ + static_cast<int>(count), y_);
    }

private:
    screen_model& screen_;
    int x_;
    int y_;
    std::size_t room_;
    std::size_t shown_ = 0;
};

bool is_printable(std::uint8_t code) { return code >= 32 && code != key_delete; }

}  // namespace

int terminal_line_source::get() {
    while (next_ == pending_.size()) {
        if (ended_) return -1;
        read_line();
    }
    return static_cast<unsigned char>(pending_[next_++]);
}

void terminal_line_source::read_line() {
    pending_.clear();
    next_ = 0;
    line_echo echo(screen_);
    for (;;) {
        const key k = device_.read_key(screen_);
        if (k.extended) continue;
        if (is_printable(k.code)) {
            if (pending_.size() == longest_line) continue;
            pending_ += static_cast<char>(k.code);
        } else if (k.code == key_backspace || k.code == key_delete) {
            if (pending_.empty()) continue;
            pending_.pop_back();
        } else if (k.code == key_enter) {
            pending_ += '\n';
            return;
        } else if (k.code == key_ctrl_z || (k.code == key_ctrl_d && pending_.empty())) {
            ended_ = true;
            return;
        } else if (k.code == key_ctrl_c) {
            device_.end_program(130);
        } else {
            continue;
        }
        echo.show(pending_);
    }
}

}  // namespace console
