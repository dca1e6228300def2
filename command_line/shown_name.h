// A file's name as the command line writes it into a line of text (a message, a heading of
// the table): one line stays one line, and nothing reaches a terminal that it would act on.
#pragma once

#include <string>
#include <string_view>

namespace command_line {

// The name with a tab as \t, a newline as \n, a backslash as \\, and each byte of a control
// character (C0, DEL, C1) or that is no part of a UTF-8 character as \x and two hex digits
// (ESC as \x1b); every other character of UTF-8 as it is.
std::string shown_name(std::string_view name);

// Whether the name's bytes are all UTF-8 characters, so that JSON can hold it as text.
bool is_utf8_text(std::string_view name);

}  // namespace command_line
