// What each byte stands for in an encoding of one byte a character, as the system's own
// converter reads it: the tables are the system's, never typed here.
#pragma once

#include <array>

#include "text/encoding.h"

namespace text {

// A byte that stands for no character in the encoding (Windows-1250 leaves five unused).
inline constexpr char32_t no_character_of_byte = 0xFFFFFFFF;

// The character each byte stands for in `e`; for code page 852 the program's own glyphs, as
// the screen has always shown them. Read from the system once for each encoding.
const std::array<char32_t, 256>& characters_of(encoding e);

}  // namespace text
