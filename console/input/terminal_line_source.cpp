/*
 * Turns keys into lines of bytes: get() hands out pending_ byte by byte and calls read_line() once
 * all of it is gone. While a line is edited, three records grow and shrink together: its bytes,
 * one cell for each character, and the offset where each character ends. No byte is handed out
 * before the line or the input ends, so editing can still remove any of it.
 */
#include <string_view>
#include <vector>

#include "console/input/line_echo.h"
#include "console/input/standard_input.h"
#include "console/key_codes.h"
#include "console/screen_model.h"

namespace console {
namespace {

constexpr std::size_t longest_line = 4095;  // characters: a paste cannot grow a line without bound

constexpr std::uint8_t key_ctrl_d = 4;
constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_tab = 9;
constexpr std::uint8_t key_line_feed = 10;
constexpr std::uint8_t key_ctrl_z = 26;
constexpr std::uint8_t key_delete = 127;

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
    std::string shown;                        // the cell of each character
    std::vector<std::size_t> character_ends;  // where in pending_ each character ends
    line_echo echo(screen_);
    const auto erase_last = [&] {
        shown.pop_back();
        character_ends.pop_back();
        // Cuts back to where the character before ended, so one of several bytes goes whole: with
        // ends at 1 and 3, erasing leaves 1 byte.
        pending_.resize(character_ends.empty() ? 0 : character_ends.back());
    };
    for (;;) {
        const key k = keys_.read_key();
        if (k.extended) continue;
        // Before the characters: the settings may make a printable one an editing key.
        if (line_editing::typed_as(k, editing_.kill)) {
            while (!shown.empty()) erase_last();
        } else if (line_editing::typed_as(k, editing_.word_erase)) {
            while (!shown.empty() && shown.back() == ' ') erase_last();
            while (!shown.empty() && shown.back() != ' ') erase_last();
        } else if (line_editing::typed_as(k, editing_.erase) || k.code == key_backspace || k.code == key_delete) {
            if (shown.empty()) continue;
            erase_last();
        } else if (is_printable(k.code) || k.code == key_tab) {
            // A full line ignores further characters, while the keys that edit or end it still
            // work.
            if (shown.size() == longest_line) continue;
            if (k.code == key_tab) {
                pending_ += '\t';  // whitespace between two words, shown as a blank
                shown += ' ';
            } else {
                pending_ += k.typed.view();
                shown += static_cast<char>(k.code);
            }
            character_ends.push_back(pending_.size());
        } else if (k.code == key_code::enter || k.code == key_line_feed) {
            pending_ += '\n';
            return;
        } else if (k.code == key_ctrl_z || (k.code == key_ctrl_d && shown.empty())) {
            // Bytes typed before Ctrl-Z stay in pending_ with no line feed added; get() hands them
            // out before it gives -1.
            ended_ = true;
            return;
        } else if (k.code == key_code::ctrl_c) {
            keys_.end_program(zk_system::exit_status::interrupted);
        } else {
            continue;
        }
        echo.show(shown);
    }
}

}  // namespace console
