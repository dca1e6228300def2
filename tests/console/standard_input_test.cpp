#include "console/input/standard_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/console_services.h"
#include "console/screen_model.h"
#include "system/owned_descriptor.h"
#include "tests/support/fake_device.h"
#include "tests/support/repeated_text.h"
#include "tests/support/row_bytes.h"
#include "text/character_set.h"
#include "text/cp852.h"

namespace {

using console::cell;
using console::key;
using console::screen_model;
using test_support::fake_device;
using test_support::repeated_text;
using test_support::row_bytes;
using test_support::typed;

constexpr std::size_t name_size = 80;  // the program's name buffer

// The key of a character typed in UTF-8, shown in the cell `cell`.
constexpr key typed_as(std::uint8_t cell, std::string_view utf8) { return {cell, false, console::typed_bytes(utf8)}; }
constexpr key a_ogonek = typed_as(0xA5, "\xC4\x85");
constexpr key euro = typed_as(text::character_set::stand_in_cell, "\xE2\x82\xAC");

// A word as the field shows it, and the bytes it came as.
struct name {
    std::string shown;
    std::string bytes;
    friend bool operator==(const name&, const name&) = default;
};

void PrintTo(const name& n, std::ostream* os) {
    *os << ::testing::PrintToString(n.shown) << " from " << ::testing::PrintToString(n.bytes);
}

name read_name(console::word_reader& words, std::size_t size = name_size) {
    std::vector<char> shown(size, '#');
    std::string bytes = "#";
    words.read(shown, bytes);
    return {std::string(shown.data()), bytes};
}

std::string read_word(console::word_reader& words, std::size_t size = name_size) {
    return read_name(words, size).shown;
}

// ---- Words -------------------------------------------------------------------------------

// Bytes from a string, counting how often it is asked.
class counted_bytes final : public console::byte_source {
public:
    explicit counted_bytes(std::string bytes) : bytes_(std::move(bytes)) {}
    int get() override {
        ++calls;
        return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : -1;
    }
    int calls = 0;

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

TEST(word_reader, after_the_end_of_the_input_the_source_is_never_asked_again) {
    for (const char* text : {"", "abc", " abc \n"}) {
        counted_bytes source(text);
        console::word_reader words(source);
        while (!read_word(words).empty()) {
        }
        const int calls = source.calls;
        EXPECT_EQ(read_word(words), "") << text;
        EXPECT_EQ(source.calls, calls) << text;
    }
}

TEST(word_reader, a_destination_of_one_byte_holds_only_the_end) {
    counted_bytes source("a bc");
    console::word_reader words(source);
    EXPECT_EQ(read_word(words, 1), "");
    EXPECT_EQ(read_word(words, 3), "bc");  // the long word was consumed whole
}

// ---- The terminal's line input ---------------------------------------------------------

// Words read from the keys of a fake device, each line echoed on the screen as it is typed.
struct terminal_words {
    test_support::attached_fake_device attached;
    fake_device& device = attached.device;
    screen_model& screen = console::model();
    console::terminal_line_source source{console::keys(), console::model()};
    console::word_reader words{source};
};

// The input field: a one-row window on a green background, so that cells the echo has not
// touched stand out; the echo itself writes yellow on blue.
class terminal_input : public ::testing::Test, protected terminal_words {
protected:
    static constexpr int left = 37, row = 6, right = 78;
    static constexpr cell untouched{' ', 7, 2};

    terminal_input() {
        screen.textbackground(2);
        screen.clrscr();
        screen.window(left, row, right, row);
        screen.textcolor(14);
        screen.textbackground(1);
    }
};

struct editing_case {
    const char* name;
    std::vector<key> keys;
    std::string word;   // also what the field shows, the cursor right after it
    std::string field;  // the field's first cells
};

std::vector<key> operator+(std::vector<key> a, const std::vector<key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void PrintTo(const editing_case& c, std::ostream* os) { *os << c.name; }

class terminal_editing : public terminal_input, public ::testing::WithParamInterface<editing_case> {};

TEST_P(terminal_editing, echoes_the_line_at_the_cursor_and_hands_it_out_after_enter) {
    const editing_case& c = GetParam();
    for (const key k : c.keys) device.press(k);

    EXPECT_EQ(read_word(words), c.word);
    EXPECT_EQ(row_bytes(screen, row, left, left + 5), c.field);
    for (std::size_t i = 0; i < c.word.size(); ++i)
        EXPECT_EQ(screen.at(left + static_cast<int>(i), row), (cell{text::cp852_glyphs[static_cast<std::uint8_t>(c.word[i])], 14, 1}));
    // Enter is not echoed: the cursor stays after the name and the next cell is as it was.
    EXPECT_EQ(screen.cursor_column(), left + static_cast<int>(c.word.size()));
    EXPECT_EQ(screen.cursor_row(), row);
    EXPECT_EQ(screen.at(left + 5, row), untouched);
}

const editing_case editing_cases[] = {
    {"plain", typed("abc\r"), "abc", "abc   "},
    {"code_page_852_letters", std::vector<key>{a_ogonek, typed_as(0x88, "\xC5\x82")} + typed("\r"), "\xA5\x88",
     "\xA5\x88    "},
    {"backspace_and_delete_erase_the_last_character", typed("abcd\x7f\bX\r"), "abX", "abX   "},
    {"backspace_on_an_empty_line_does_nothing", typed("\b\x7f" "a\r"), "a", "a     "},
    {"extended_keys_and_other_controls_are_ignored",
     typed("a") + std::vector<key>{{0x48, true}, {0x53, true}, {27, false}, {1, false}, {2, false}} + typed("b\r"),
     "ab", "ab    "},
    {"ctrl_d_on_a_non_empty_line_does_nothing", typed("ab\x04" "c\r"), "abc", "abc   "},
    {"a_line_feed_ends_the_line_as_enter_does", typed("abc\n"), "abc", "abc   "},
    {"ctrl_u_erases_the_whole_line", typed("ab cd\x15" "e\r"), "e", "e     "},
    {"ctrl_w_erases_the_last_word_and_the_blanks_after_it", typed("a cd \x17\x7f" "e\r"), "ae", "ae    "},
    {"ctrl_w_stops_at_a_tab_as_at_a_blank", typed("ab\tcd\x17\x7f" "e\r"), "abe", "abe   "},
    {"ctrl_u_and_ctrl_w_on_an_empty_line_do_nothing", typed("\x15\x17" "a\r"), "a", "a     "},
};

INSTANTIATE_TEST_SUITE_P(keys, terminal_editing, ::testing::ValuesIn(editing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings of the user's own: their characters edit, the usual Ctrl-U and Ctrl-W are only
// controls, and a key the settings turn off is none.
TEST(terminal_line_editing, takes_the_keys_of_the_settings_it_is_given) {
    test_support::attached_fake_device attached;
    console::terminal_line_source source(console::keys(), console::model(), console::line_editing{'#', '@', '\x14'});
    console::word_reader words{source};
    attached.device.type("ab\x15\x17" "c#d efg\x14h@ij\r");
    EXPECT_EQ(read_word(words), "ij");
    attached.device.type("ab\x14\x14" "cd#e\r");
    EXPECT_EQ(read_word(words), "ce");

    console::terminal_line_source none_turned_on(console::keys(), console::model(), console::line_editing{'\0', '\0', '\0'});
    console::word_reader others{none_turned_on};
    attached.device.type(std::string("a\0\x15\x17" "b\x7f" "c\r", 8));
    EXPECT_EQ(read_word(others), "ac");
}

TEST_F(terminal_input, erased_cells_are_blanked_in_the_current_colours) {
    device.type("abcd\b\b\r");
    EXPECT_EQ(read_word(words), "ab");
    EXPECT_EQ(screen.at(left + 2, row), (cell{' ', 14, 1}));
    EXPECT_EQ(screen.at(left + 3, row), (cell{' ', 14, 1}));
    EXPECT_EQ(screen.at(left + 4, row), untouched);
}

// A line longer than the room left in the window shows its tail and never moves the cursor
// past the window's right edge: no wrap, and on the window's bottom row no scroll.
TEST(terminal_long_line, shows_its_tail_within_the_windows_row) {
    terminal_words terminal;
    auto& [attached, device, screen, source, words] = terminal;
    screen.window(30, 5, 60, 7);
    screen.textbackground(2);
    screen.clrscr();
    screen.textbackground(1);
    screen.gotoxy(5, 3);  // screen column 34 of the window's bottom row 7: 27 cells to its edge

    const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
    device.type(line + "\b\b\r");

    const std::string kept = line.substr(0, 28);
    EXPECT_EQ(read_word(words), kept);
    EXPECT_EQ(row_bytes(screen, 7, 34, 59), kept.substr(2));  // the last 26 characters
    EXPECT_EQ(screen.cursor_column(), 60);
    EXPECT_EQ(screen.cursor_row(), 7);
    const cell blank_field{' ', 7, 2};
    EXPECT_EQ(screen.at(60, 7), blank_field);  // the area's last cell is never written
    for (int column = 30; column <= 60; ++column) {
        EXPECT_EQ(screen.at(column, 5), blank_field) << column;
        EXPECT_EQ(screen.at(column, 6), blank_field) << column;
    }
    for (int column = 30; column < 34; ++column) EXPECT_EQ(screen.at(column, 7), blank_field) << column;
    EXPECT_EQ(screen.at(29, 7), cell{});
    EXPECT_EQ(screen.at(61, 7), cell{});
}

TEST_F(terminal_input, a_line_is_capped_so_a_paste_cannot_grow_it_without_bound) {
    device.type(std::string(5000, 'a') + "\r");
    EXPECT_EQ(read_word(words, 8192), std::string(4095, 'a'));
}

TEST_F(terminal_input, the_second_word_of_a_line_is_taken_without_reading_a_key) {
    device.type("a.txt b.txt\r");
    EXPECT_EQ(read_word(words), "a.txt");
    const int keys_read = device.keys_read();
    screen.clrscr();

    EXPECT_EQ(read_word(words), "b.txt");  // a key read here would throw: none is left
    EXPECT_EQ(device.keys_read(), keys_read);
    EXPECT_EQ(row_bytes(screen, row, left, right), std::string(42, ' '));  // nothing echoed
}

TEST_F(terminal_input, blank_lines_are_skipped_and_each_line_echoes_where_the_last_left_the_cursor) {
    device.type("\r  \r\tx\r");
    EXPECT_EQ(read_word(words), "x");
    // Every line starts its echo where the last one left the cursor; Enter moves it nowhere.
    // The Tab shows as a blank.
    EXPECT_EQ(row_bytes(screen, row, left, left + 4), "   x ");
    EXPECT_EQ(screen.cursor_column(), left + 4);
}

TEST_F(terminal_input, a_tab_is_a_blank_between_two_words) {
    device.type("a.txt\tb.txt\r");
    EXPECT_EQ(read_word(words), "a.txt");
    EXPECT_EQ(row_bytes(screen, row, left, left + 11), "a.txt b.txt ");
    EXPECT_EQ(read_word(words), "b.txt");
}

// The field shows code page 852 and a stand-in for what it lacks; the word is the bytes the
// characters were typed as, however the field shows them.
TEST_F(terminal_input, typed_characters_give_their_own_bytes_whatever_the_field_shows) {
    for (const key k : typed("a") + std::vector<key>{a_ogonek, euro} + typed("b\r")) device.press(k);
    EXPECT_EQ(read_name(words), (name{"a\xA5\xB1" "b", "a\xC4\x85\xE2\x82\xAC" "b"}));
    EXPECT_EQ(row_bytes(screen, row, left, left + 4), "a\xA5\xB1" "b ");
}

TEST_F(terminal_input, backspace_erases_the_whole_of_a_character_of_several_bytes) {
    for (const key k : std::vector<key>{a_ogonek, euro} + typed("\b\r")) device.press(k);
    EXPECT_EQ(read_name(words), (name{"\xA5", "\xC4\x85"}));
}

TEST(terminal_end_of_input, ctrl_d_on_an_empty_line_ends_the_input) {
    const struct {
        std::string keys;
        std::vector<std::string> words;  // before the end
    } cases[] = {
        {"a\r\x04" "b\r", {"a"}},
        {"ab\b\b\x04" "b\r", {}},  // emptied by Backspace
    };
    for (const auto& c : cases) {
        terminal_words terminal;
        auto& [attached, device, screen, source, words] = terminal;
        device.type(c.keys);
        for (const std::string& expected : c.words) EXPECT_EQ(read_word(words), expected);
        EXPECT_EQ(read_word(words), "");
        EXPECT_EQ(read_word(words), "");
        EXPECT_EQ(device.keys_left(), 2u) << "keys were read after the end";
    }
}

TEST_F(terminal_input, ctrl_c_ends_the_program_with_status_130) {
    device.type("ab\x03");
    try {
        read_word(words);
        FAIL() << "the reading returned";
    } catch (const test_support::program_terminated& e) {
        EXPECT_EQ(e.status, zk_system::exit_status::interrupted);
    }
}

// ---- The same inputs at the terminal, from a pipe and from a file -----------------------

enum class input_kind { terminal, pipe, file };

// The standard input holding `text`, then its end: typed at the terminal (a line end is
// Enter, the end Ctrl-Z), or written to a pipe that is then closed, or to a file.
class standard_input {
public:
    standard_input(input_kind kind, const std::string& text) {
        if (kind == input_kind::terminal) {
            for (const char byte : text) device.type(byte == '\n' ? "\r" : std::string(1, byte));
            device.type("\x1a");
            source = std::make_unique<console::terminal_line_source>(console::keys(), console::model());
            return;
        }
        if (kind == input_kind::pipe) {
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(ends[1]);
            fd_ = zk_system::owned_descriptor(ends[0]);
        } else {
            std::FILE* file = std::tmpfile();
            EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
            std::fflush(file);
            fd_ = zk_system::owned_descriptor(::dup(::fileno(file)));
            std::fclose(file);
            ::lseek(fd_.get(), 0, SEEK_SET);
        }
        source = std::make_unique<console::descriptor_source>(fd_.get(), console::keys());
    }

    test_support::attached_fake_device attached;
    fake_device& device = attached.device;
    std::unique_ptr<console::byte_source> source;

private:
    zk_system::owned_descriptor fd_;
};

struct words_case {
    const char* name;
    std::string text;
    std::vector<std::string> words;  // the readings until the input has ended
};

void PrintTo(const words_case& c, std::ostream* os) { *os << c.name; }

const std::string word_79(79, 'n');

const words_case words_cases[] = {
    {"one_word", "plik.txt\n", {"plik.txt", ""}},
    {"two_words_on_one_line", "a.txt b.txt\n", {"a.txt", "b.txt", ""}},
    {"blank_lines_and_tabs_skipped", "\n\n  \t\n x.txt \n", {"x.txt", ""}},
    {"end_right_after_a_word", "abc", {"abc", ""}},
    {"nothing_at_all", "", {""}},
    {"only_blanks", " \n\t\n", {""}},
    {"word_of_79_fits", word_79 + "\n", {word_79, ""}},
    {"word_of_80_is_consumed_whole_as_an_empty_word", std::string(80, 'n') + " next\n", {"", "next", ""}},
    {"word_of_200_is_consumed_whole_as_an_empty_word", std::string(200, 'n') + "\nnext", {"", "next", ""}},
};

class same_words : public ::testing::TestWithParam<std::tuple<input_kind, words_case>> {};

TEST_P(same_words, read_word_by_word_until_the_end_then_empty_at_once) {
    const auto& [kind, c] = GetParam();
    standard_input input(kind, c.text);
    console::word_reader words(*input.source);

    for (const std::string& expected : c.words) EXPECT_EQ(read_word(words), expected);
    const int waits = input.device.waits();
    // After the end nothing is waited for: no key is left to read, no wait is counted.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_word(words), "");
    EXPECT_EQ(input.device.waits(), waits);
    EXPECT_EQ(input.device.keys_left(), 0u);
}

std::string same_words_name(const ::testing::TestParamInfo<same_words::ParamType>& info) {
    static const char* const kinds[] = {"terminal_", "pipe_", "file_"};
    return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(inputs, same_words,
                         ::testing::Combine(::testing::Values(input_kind::terminal, input_kind::pipe, input_kind::file),
                                            ::testing::ValuesIn(words_cases)),
                         same_words_name);

// ---- A pipe or a file only ---------------------------------------------------------------

struct text_mode_case {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};

const text_mode_case text_mode_cases[] = {
    {"carriage_returns_dropped", "a\r\r\nb\rc\r\n", {"a", "bc", ""}},
    {"ctrl_z_ends_the_input", "a\x1a b\n", {"a", ""}},
    {"ctrl_z_before_any_word", "\n\x1a" "a\n", {""}},
    {"utf8_shown_in_code_page_852", "\xC4\x85\xC5\x82" "a\n", {"\xA5\x88" "a", ""}},
};

void PrintTo(const text_mode_case& c, std::ostream* os) { *os << c.name; }

class pipe_text_mode : public ::testing::TestWithParam<text_mode_case> {};

TEST_P(pipe_text_mode, gives_the_words) {
    const text_mode_case& c = GetParam();
    standard_input input(input_kind::pipe, c.text);
    console::word_reader words(*input.source);
    for (const std::string& expected : c.words) EXPECT_EQ(read_word(words), expected);
}

INSTANTIATE_TEST_SUITE_P(bytes, pipe_text_mode, ::testing::ValuesIn(text_mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A piped name keeps its bytes, whatever they are; the field's form of it shows each
// character it cannot show, and each byte that is no part of a UTF-8 character, as a
// stand-in. Its length is counted in the characters shown.
struct piped_name_case {
    const char* name;
    std::string text;
    struct name word;
};

void PrintTo(const piped_name_case& c, std::ostream* os) { *os << c.name; }

const std::string a_ogonek_utf8 = "\xC4\x85";

const piped_name_case piped_name_cases[] = {
    {"utf8", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt\n",
     {"za\xBE\xA2\x88\x86.txt", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt"}},
    {"a_character_code_page_852_lacks", "a\xE2\x82\xAC" "b\n", {"a\xB1" "b", "a\xE2\x82\xAC" "b"}},
    {"code_page_852_bytes_that_are_no_utf8", "za\xBE\xA2\x88\x86\n", {"za\xB1\xB1\xB1\xB1", "za\xBE\xA2\x88\x86"}},
    {"an_unfinished_character_before_another", "\xC4\xC4\x85\n", {"\xB1\xA5", "\xC4\xC4\x85"}},
    {"an_overlong_form", "a\xE0\x80\xAF\n", {"a\xB1\xB1\xB1", "a\xE0\x80\xAF"}},
    {"an_unfinished_character_at_the_end", "a\xE2\x82\n", {"a\xB1\xB1", "a\xE2\x82"}},
    {"seventy_nine_two_byte_characters_fit", repeated_text(a_ogonek_utf8, 79) + "\n",
     {std::string(79, '\xA5'), repeated_text(a_ogonek_utf8, 79)}},
    {"eighty_two_byte_characters_are_too_many", repeated_text(a_ogonek_utf8, 80) + "\n", {"", ""}},
};

class piped_names : public ::testing::TestWithParam<piped_name_case> {};

TEST_P(piped_names, keep_their_bytes_and_show_in_code_page_852) {
    const piped_name_case& c = GetParam();
    standard_input input(input_kind::pipe, c.text);
    console::word_reader words(*input.source);
    EXPECT_EQ(read_name(words), c.word);
}

INSTANTIATE_TEST_SUITE_P(bytes, piped_names, ::testing::ValuesIn(piped_name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe whose writing end stays open. Its reading end never blocks: a reading that asked for
// more than is there fails with an error, which ends the input, rather than hanging the test.
struct open_pipe_ends {
    open_pipe_ends(const open_pipe_ends&) = delete;
    open_pipe_ends& operator=(const open_pipe_ends&) = delete;
    open_pipe_ends() {
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~open_pipe_ends() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

class open_pipe : public ::testing::Test {
protected:
    void send(std::string_view bytes) {
        EXPECT_EQ(::write(ends_.fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    open_pipe_ends ends_;
    test_support::attached_fake_device attached;
    fake_device& device = attached.device;
    console::descriptor_source source{ends_.fds[0], console::keys()};
    console::word_reader words{source};
};

TEST_F(open_pipe, a_word_ended_by_a_buffered_blank_needs_no_more_input) {
    send("ab \xC4");  // the rest of the 'ą' comes later
    EXPECT_EQ(read_word(words), "ab");
    EXPECT_EQ(device.waits(), 1);

    send("\x85\n");
    EXPECT_EQ(read_word(words), "\xA5");  // decoded across two reads
    EXPECT_EQ(device.waits(), 2);
}

}  // namespace
