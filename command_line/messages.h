// What the command line tells the user, in the locale's language through the program's
// catalogue (messages/catalogue.h): English as written here, Polish (or any other language
// with a catalogue) where the locale asks for it; plain ASCII in the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command_line/counted_file.h"
#include "command_line/request.h"

namespace command_line {

// The program's name as its messages give it.
inline constexpr std::string_view program_name = "zk_03_07";

std::string help_text();
std::string version_text();
// One line for the error output, with the way to the help.
std::string usage_error_text(usage_problem problem, std::string_view culprit);
// Why a file has no counts: the system's text for its error, or the program's own words.
std::string failure_reason(const count_failure& why);
// One line each for the error output, in GNU's shape ("zk_03_07: 'NAME': reason"), the name
// as shown_name writes it.
std::string unreadable_file_text(std::string_view name, const count_failure& why);
// The file's data, read as UTF-8, held this many invalid sequences.
std::string invalid_sequences_text(std::string_view name, std::int64_t sequences);
// `error` the C library's error number (errno) of the write that failed: a full disk, a
// closed pipe.
std::string write_error_text(int error);

}  // namespace command_line
