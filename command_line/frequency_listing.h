// The counts of one file as the listing for scripts gives them: the codes from 32 up that
// occur, each with its count, its share of their total in per cent (two decimals, as the
// screen rounds them) and its character as the screen shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/byte_counting.h"
#include "command_line/listed_codes.h"
#include "text/character_set.h"
#include "text/encoding.h"

namespace command_line {

// A tab-separated table: a header, a row for each code that occurs, and the total:
//   code  count  percent  character
//   32    10     16.95    (a blank)
//   total 59
// The characters are written in `characters`; one it lacks, a control, and a byte that stands
// for no character show as '?'.
std::string frequency_table(const listed_codes& listed, const text::character_set& characters);
// The same for the bytes of a file read as code page 852.
std::string frequency_table(const analysis::byte_counts& counts, const text::character_set& characters);

// What the JSON says of the file's reading where an encoding was asked for.
struct reading {
    text::encoding encoding;
    std::int64_t invalid_sequences;
};

// One JSON object: the file's name, the total, with `read` the encoding and the invalid UTF-8
// sequences, and an array of the codes that occur, the characters in UTF-8 (null for a byte
// that stands for none). The name is its bytes read in `names`, into UTF-8, or where they are
// not all characters of that set, {"bytes": "<the bytes in base64>"}, so that no two names
// become one.
std::string frequency_json(std::string_view name, const listed_codes& listed, const text::character_set& names,
                           const std::optional<reading>& read = std::nullopt);
std::string frequency_json(std::string_view name, const analysis::byte_counts& counts,
                           const text::character_set& names);

// The JSON object of a file that has no counts: its name as above, and why, in the
// messages' words (`reason`, read in `names` too).
std::string unreadable_json(std::string_view name, std::string_view reason, const text::character_set& names);

}  // namespace command_line
