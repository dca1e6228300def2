// The seam to the system's converter: what each byte stands for in an encoding of one byte a
// character, asked of iconv on POSIX systems and of the code-page calls on Windows.
#pragma once

#include <array>

#include "text/encoding.h"

namespace text {

// Each byte's character in `e`, no_character_of_byte where the converter reads none.
std::array<char32_t, 256> system_characters_of(encoding e);

}  // namespace text
