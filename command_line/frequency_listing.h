// The counts of one file as the listing for scripts gives them: the codes 32 to 255 that
// occur, each with its count, its share of their total in per cent (two decimals, as the
// screen rounds them) and its character as the screen shows it.
#pragma once

#include <string>
#include <string_view>

#include "analysis/byte_counting.h"
#include "text/character_set.h"

namespace command_line {

// A tab-separated table: a header, a row for each code that occurs, and the total:
//   code  count  percent  character
//   32    10     16.95    (a blank)
//   total 59
// The characters are written in `characters`; one it lacks shows as '?'.
std::string frequency_table(const analysis::byte_counts& counts, const text::character_set& characters);

// One JSON object: the file's name (its bytes read in `names`, into UTF-8), the total and
// an array of the codes that occur, the characters in UTF-8.
std::string frequency_json(std::string_view name, const analysis::byte_counts& counts,
                           const text::character_set& names);

}  // namespace command_line
