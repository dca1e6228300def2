// A file counted for the listing exactly as the screen counts it: in text mode, by the same
// counting, into the same 64-bit counts, and as UTF-8 characters too where they are read so.
#pragma once

#include <optional>
#include <string>

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "text/encoding.h"

namespace command_line {

// The name of the standard input among the files to list.
inline constexpr const char* standard_input_name = "-";

// A file's counts and the encoding its characters are read in; with UTF-8 its characters
// from 128 up are in `characters`.
struct counted_text {
    analysis::byte_counts bytes{};
    analysis::character_counts characters;
    text::encoding encoding = text::encoding::cp852;
};

// The counts of the file's data read in `encoding`, or in the one its bytes show (none
// given); nothing when it cannot be opened or reading it fails. The standard input is counted
// as it comes when it is a pipe or a terminal, and as the file it is otherwise.
std::optional<counted_text> count_file(const std::string& name, std::optional<text::encoding> encoding);

}  // namespace command_line
