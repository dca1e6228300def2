// The encoding a file's own bytes show it to be in, from one count of them as bytes and as
// UTF-8 characters.
#pragma once

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "text/encoding.h"

namespace analysis {

// UTF-8 where the data is valid UTF-8 with a character of more than one byte, or begins with a
// byte-order mark; otherwise the one of code page 852, ISO-8859-2 and Windows-1250 that reads
// the bytes 128 to 255 as the most Polish letters (on a tie Windows-1250, then ISO-8859-2,
// the encodings of the most Polish files today); code page 852 when none reads any.
text::encoding detected_encoding(const byte_counts& bytes, const character_counts& characters);

}  // namespace analysis
