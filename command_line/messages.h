// What the command line tells the user, in the locale's language through the program's
// catalogue (messages/catalogue.h): English as written here, Polish (or any other language
// with a catalogue) where the locale asks for it; plain ASCII in the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command_line/request.h"

namespace command_line {

// The program's name as its messages give it.
inline constexpr std::string_view program_name = "zk_03_07";

std::string help_text();
std::string version_text();
// One line for the error output, with the way to the help.
std::string usage_error_text(usage_problem problem, std::string_view culprit);
// One line each for the error output.
std::string unreadable_file_text(std::string_view name);
// The file's data, read as UTF-8, held this many invalid sequences.
std::string invalid_sequences_text(std::string_view name, std::int64_t sequences);
std::string write_error_text();

}  // namespace command_line
