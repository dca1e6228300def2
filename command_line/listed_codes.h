// The codes a file's listing holds, for the screen and the listing for scripts alike: each
// code from 32 up that occurs, in ascending order, with its count and the character it
// stands for in the encoding the file is read in, and their total.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "text/encoding.h"

namespace command_line {

struct listed_code {
    char32_t code;  // a byte value in an 8-bit encoding, a code point in UTF-8
    std::int64_t count;
    char32_t character;  // text::no_character_of_byte where the byte stands for none
};

struct listed_codes {
    std::vector<listed_code> codes;
    std::int64_t total = 0;
};

// In an 8-bit encoding the bytes 32 to 255; in UTF-8 the bytes 32 to 127 and then the code
// points from 128 up in `characters`.
listed_codes codes_to_list(const analysis::byte_counts& bytes, text::encoding encoding,
                           const analysis::character_counts& characters = {});

}  // namespace command_line
