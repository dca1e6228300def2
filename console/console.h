// The program's calls on the one attached console: an 80x25 screen of coloured cells, a
// current window, colours and cursor, formatted output and unechoed key reads. What the
// console's own parts and the session use is in console_services.h.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/format.h"
#include "system/exit_status.h"

namespace console {

class screen_model;

// The screen as drawn so far: its cells, the current window, cursor and colours.
const screen_model& screen();
// Shows the screen now, for long work between two key reads.
void refresh();
// For long work between two key reads: signals and resizes answered, the screen shown,
// keys typed meanwhile kept. The status to end the program with once a signal or a Ctrl-C
// has asked for its end (see device::check_for_end).
std::optional<zk_system::exit_status> check_for_end();
// Gives the device back as it was found and ends the program with `status`.
[[noreturn]] void end_program(zk_system::exit_status status);
// One word of the standard input: as the field shows it into `shown`, and its bytes as they
// arrived, the name to open, into `bytes` (see word_reader).
void read_word(std::span<char> shown, std::string& bytes);
// A word given instead of one read (the name the program was started with): into `shown`
// and `bytes` as read_word would give it, and shown at the cursor as a typed one is echoed.
void take_word(std::string_view given, std::span<char> shown, std::string& bytes);

void write_formatted(std::string_view format, std::span<const format_arg> args);

}  // namespace console

void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
void textcolor(int colour);
void textbackground(int colour);
// Waits for a key; 0 and then the scan code for a key without a character.
int getch();
// One cell at the cursor holding `character`, any Unicode character (what cprintf writes is
// code page 852), in the current colours; the cursor moves on as after a cprintf of one
// character.
void put_character(char32_t character);

template <class... Args>
// cppcheck-suppress passedByValue ; a checked format is one string_view, cheaper to copy than to refer to
void cprintf(console::format_string<std::type_identity_t<Args>...> format, const Args&... args) {
    const console::format_arg erased[] = {console::make_format_arg(args)..., {nullptr, nullptr}};
    console::write_formatted(format.text(), std::span(erased, sizeof...(Args)));
}
