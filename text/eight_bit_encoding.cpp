#include "text/eight_bit_encoding.h"

#include "text/cp852.h"
#include "text/eight_bit_encoding_of_system.h"

namespace text {

const std::array<char32_t, 256>& characters_of(encoding e) {
    // Each asked of the system only when it is wanted: iconv loads a module for each, which
    // a listing in code page 852, an empty file's included, would pay at every start.
    switch (e) {
        case encoding::iso_8859_2: {
            static const std::array<char32_t, 256> iso_8859_2 = system_characters_of(encoding::iso_8859_2);
            return iso_8859_2;
        }
        case encoding::windows_1250: {
            static const std::array<char32_t, 256> windows_1250 = system_characters_of(encoding::windows_1250);
            return windows_1250;
        }
        case encoding::cp852:
        case encoding::utf8: break;
    }
    return cp852_glyphs;
}

}  // namespace text
