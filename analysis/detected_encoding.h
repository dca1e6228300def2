// The encoding a file's own bytes show it to be in, from one count of them as bytes and as
// UTF-8 characters.
#pragma once

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "text/encoding.h"

#include <optional>

namespace analysis {

// UTF-8 where the data is valid UTF-8 with a character of more than one byte, or begins with a
// byte-order mark; otherwise the one of code page 852, ISO-8859-2 and Windows-1250 that reads
// the bytes 128 to 255 as the most Polish letters (on a tie Windows-1250, then ISO-8859-2,
// the encodings of the most Polish files today); code page 852 when none reads any.
text::encoding detected_encoding(const byte_counts& bytes, const character_counts& characters);

// Whether a count for the encoding asked for (none: one to be found) counts the UTF-8
// characters too: for UTF-8, and for an encoding to be found, so that the file is read once.
constexpr bool counts_characters(std::optional<text::encoding> asked) {
    return asked.value_or(text::encoding::utf8) == text::encoding::utf8;
}

// The encoding asked for, or the one the counts show.
text::encoding chosen_encoding(std::optional<text::encoding> asked, const byte_counts& bytes,
                               const character_counts& characters);

}  // namespace analysis
