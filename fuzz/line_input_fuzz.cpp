// Words read from lines typed at the terminal, with random keys from a fake keyboard: the
// echo stays on its row within the current window and shows the line's tail, nothing is
// stored beyond the destination, and each reading gives the word the typed text holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_services.h"
#include "console/device.h"
#include "console/input/standard_input.h"
#include "console/screen_model.h"
#include "fuzz/fuzz_check.h"
#include "text/cp852.h"

namespace {

constexpr std::uint8_t ctrl_c = 3, backspace = 8, tab = 9, line_feed = 10, enter = 13, ctrl_z = 26, del = 127;
// The kill and word-erase characters a line is edited with where the device names none.
constexpr std::uint8_t kill = 0x15, word_erase = 0x17;
constexpr std::uint8_t extended_marker = 0xE0;  // in the fuzz data: the next byte is a scan code

// end_program() leaves the reading through this, as the program's end would.
struct program_ended {};

// A screen whose every cell but the last differs from its neighbours, so that any cell the
// echo writes by mistake shows.
const console::screen_model& patterned_screen() {
    static const console::screen_model pattern = [] {
        console::screen_model s;
        for (int i = 0; i + 1 < console::screen_width * console::screen_height; ++i) {
            s.textcolor(i % 16);
            s.textbackground(i / 16 % 8);
            s.put(static_cast<std::uint8_t>(33 + i % 90));
        }
        return s;
    }();
    return pattern;
}

bool is_whitespace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The key of the code page 852 character `code`, typed as its UTF-8.
console::key typed_in_utf8(std::uint8_t code) {
    std::string bytes;
    text::append_utf8(bytes, text::cp852_to_unicode(code));
    return {code, false, console::typed_bytes(bytes)};
}

// Hands out keys from the fuzz data, Ctrl-Z once it is used up, and checks the screen at
// every wait against what it has handed out. A fuzz input (at most 4096 bytes, as libFuzzer
// makes them) holds fewer keys than the longest line the input keeps, so every printable key
// grows the line.
class fake_keyboard final : public console::device {
public:
    fake_keyboard(FuzzedDataProvider& keys, const console::screen_model& before)
        : keys_(keys), before_(before), row_(before.cursor_row()), first_column_(before.cursor_column()) {}

    std::optional<console::window_size> measure() override { return console::window_size{}; }
    void clear() override {}
    void show_text(std::string_view) override {}
    void write_run(int, int, std::span<const console::cell>) override {}
    void place_cursor(int, int) override {}
    void ring(int) override {}
    void prompt_lands(console::prompt_place, int) override {}
    void show() override {}
    // Every key read is given at once, a Ctrl-Z once the data is used up: nothing waits.
    bool take_input(int, console::input_wait, console::ctrl_c_key) override {
        FUZZ_CHECK(false, "the line input waited");
        return false;
    }
    std::string_view window_name() const override { return "terminala"; }
    std::optional<zk_system::exit_status> ending() const override { return std::nullopt; }
    [[noreturn]] void end_program(zk_system::exit_status status) override {
        FUZZ_CHECK(ctrl_c_typed_ && status == zk_system::exit_status::interrupted,
                   "end_program(" + std::to_string(zk_system::status_code(status)) + ")");
        throw program_ended{};
    }

    std::optional<console::key> next_key() override {
        const console::screen_model& model = console::screen();
        if (at_line_start_) {
            line_start_ = model.cursor_column();
            line_.clear();
            at_line_start_ = false;
        }
        check_echo(model);
        console::key k{ctrl_z, false};
        if (keys_.remaining_bytes() > 0) {
            const auto byte = keys_.ConsumeIntegral<std::uint8_t>();
            k = byte == extended_marker ? console::key{keys_.ConsumeIntegral<std::uint8_t>(), true}
                                        : typed_in_utf8(byte);
        }
        type(k);
        return k;
    }

    // Nothing but the echo's row changes, from where the first line began: a cell written
    // elsewhere, or a scroll, would still show at the end.
    void check_rest_of_screen(const console::screen_model& model) const {
        for (int r = 1; r <= console::screen_height; ++r)
            for (int c = 1; c <= console::screen_width; ++c)
                FUZZ_CHECK(r == row_ || model.at(c, r) == before_.at(c, r),
                           "cell (" + std::to_string(c) + "," + std::to_string(r) + ") off the echo's row changed");
    }

    // The echo shows the line's tail from where it began to the window's right edge, its
    // cursor right behind it; the window, colours and row stay.
    void check_echo(const console::screen_model& model) const {
        const console::rect w = before_.current_window();
        FUZZ_CHECK(model.current_window() == w, "the window changed");
        FUZZ_CHECK(model.text_colour() == before_.text_colour() &&
                       model.background_colour() == before_.background_colour(),
                   "the colours changed");
        const int cursor = model.cursor_column();
        FUZZ_CHECK(model.cursor_row() == row_ && cursor >= line_start_ && cursor <= w.right,
                   "cursor at (" + std::to_string(cursor) + "," + std::to_string(model.cursor_row()) + ")");
        for (int c = 1; c < first_column_; ++c)
            FUZZ_CHECK(model.at(c, row_) == before_.at(c, row_), "cell " + std::to_string(c) + " left of the echo changed");

        const std::size_t room = static_cast<std::size_t>(w.right - line_start_);
        const std::size_t shown = std::min(line_.size(), room);
        FUZZ_CHECK(cursor - line_start_ == static_cast<int>(shown),
                   "cursor " + std::to_string(cursor - line_start_) + " cells into the line, expected " +
                       std::to_string(shown) + " for " + escaped(line_));
        const console::cell blank{U' ', static_cast<std::uint8_t>(before_.text_colour()),
                                  static_cast<std::uint8_t>(before_.background_colour())};
        for (int c = line_start_; c <= w.right; ++c) {
            const console::cell& k = model.at(c, row_);
            if (c < cursor) {
                console::cell typed = blank;
                typed.character = text::cp852_glyphs[static_cast<std::uint8_t>(line_[line_.size() - shown + static_cast<std::size_t>(c - line_start_)])];
                FUZZ_CHECK(k == typed, "echo of " + escaped(line_) + " wrong at column " + std::to_string(c));
            } else {
                FUZZ_CHECK(k == blank || k == before_.at(c, row_),
                           "cell " + std::to_string(c) + " right of the echo of " + escaped(line_) + " written");
            }
        }
    }

    // The text the keys handed out so far have typed: lines ended by Enter, and the line
    // under way when Ctrl-Z ended the input. Ctrl-D ends it only on an empty line, so it
    // types nothing either way.
    const std::string& text() const { return text_; }

private:
    void type(console::key k) {
        if (k.extended) return;
        if (k.code >= 32 && k.code != del) {
            line_ += static_cast<char>(k.code);
        } else if (k.code == tab) {
            line_ += ' ';  // shown as a blank, and whitespace between words as a blank is
        } else if (k.code == backspace || k.code == del) {
            if (!line_.empty()) line_.pop_back();
        } else if (k.code == kill) {
            line_.clear();
        } else if (k.code == word_erase) {
            // The blanks before the cursor, then the word before them.
            while (!line_.empty() && line_.back() == ' ') line_.pop_back();
            while (!line_.empty() && line_.back() != ' ') line_.pop_back();
        } else if (k.code == enter || k.code == line_feed) {
            text_ += line_ + '\n';
            at_line_start_ = true;
        } else if (k.code == ctrl_z) {
            text_ += line_;
        } else if (k.code == ctrl_c) {
            ctrl_c_typed_ = true;
        }
    }

    FuzzedDataProvider& keys_;
    const console::screen_model& before_;
    int row_;
    int first_column_;
    int line_start_ = 0;
    bool at_line_start_ = true;
    bool ctrl_c_typed_ = false;
    std::string line_;
    std::string text_;
};

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + ' ') {
        if (!is_whitespace(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    console::screen_model& screen = console::model();
    screen = patterned_screen();
    const int left = input.ConsumeIntegralInRange(1, console::screen_width);
    const int right = input.ConsumeIntegralInRange(left, console::screen_width);
    const int top = input.ConsumeIntegralInRange(1, console::screen_height);
    const int bottom = input.ConsumeIntegralInRange(top, console::screen_height);
    screen.window(left, top, right, bottom);
    screen.gotoxy(input.ConsumeIntegralInRange(1, right - left + 1), input.ConsumeIntegralInRange(1, bottom - top + 1));
    screen.textcolor(input.ConsumeIntegralInRange(0, 15));
    screen.textbackground(input.ConsumeIntegralInRange(0, 7));
    std::vector<std::size_t> sizes(input.ConsumeIntegralInRange(1, 6));
    for (std::size_t& s : sizes) s = input.ConsumeIntegralInRange<std::size_t>(0, 100);

    const console::screen_model before = screen;
    fake_keyboard keyboard(input, before);
    console::attach(&keyboard, nullptr);
    console::terminal_line_source line_source(console::keys(), console::model());
    console::word_reader reader(line_source);

    // Each destination lies inside a larger buffer whose other bytes must stay as they are.
    constexpr std::size_t guard = 16;
    constexpr char untouched = '\xA5';
    std::vector<std::string> got;
    std::vector<std::string> got_bytes;
    try {
        for (const std::size_t s : sizes) {
            std::array<char, 100 + 2 * guard> buffer{};
            buffer.fill(untouched);
            std::string bytes;
            reader.read(std::span(buffer.data() + guard, s), bytes);
            for (std::size_t i = 0; i < buffer.size(); ++i)
                if (i < guard || i >= guard + s)
                    FUZZ_CHECK(buffer[i] == untouched, "byte " + std::to_string(int(i) - int(guard)) +
                                                           " of a " + std::to_string(s) + "-byte destination written");
            const char* word = buffer.data() + guard;
            const std::size_t length = s == 0 ? 0 : strnlen(word, s);
            FUZZ_CHECK(s == 0 || length < s, "no terminating zero in a " + std::to_string(s) + "-byte destination");
            got.emplace_back(word, length);
            got_bytes.push_back(bytes);
        }
    } catch (const program_ended&) {
    }
    console::attach(nullptr, nullptr);
    keyboard.check_echo(screen);  // as the last key left it
    keyboard.check_rest_of_screen(screen);

    const std::vector<std::string> words = words_of(keyboard.text());
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::string expected;
        if (i < words.size() && sizes[i] > 0 && words[i].size() < sizes[i]) expected = words[i];
        FUZZ_CHECK(got[i] == expected, "reading " + std::to_string(i) + " into " + std::to_string(sizes[i]) +
                                           " bytes gave " + escaped(got[i]) + ", expected " + escaped(expected) +
                                           " from " + escaped(keyboard.text()));
        // Each key's code is a code page 852 byte: its character's bytes are its UTF-8.
        std::string expected_bytes;
        for (const char c : expected) text::append_utf8(expected_bytes, text::cp852_to_unicode(static_cast<std::uint8_t>(c)));
        FUZZ_CHECK(got_bytes[i] == expected_bytes,
                   "reading " + std::to_string(i) + " gave the bytes " + escaped(got_bytes[i]) + ", expected " +
                       escaped(expected_bytes));
    }
    return 0;
}
