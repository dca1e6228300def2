// A file counted for the listing exactly as the screen counts it: in text mode, by the same
// counting, into the same 64-bit counts.
#pragma once

#include <optional>
#include <string>

#include "analysis/byte_counting.h"

namespace command_line {

// The name of the standard input among the files to list.
inline constexpr const char* standard_input_name = "-";

// The counts of every byte value of the file's data; nothing when it cannot be opened or
// reading it fails. The standard input is counted as it comes when it is a pipe or a
// terminal, and as the file it is otherwise.
std::optional<analysis::byte_counts> count_file(const std::string& name);

}  // namespace command_line
