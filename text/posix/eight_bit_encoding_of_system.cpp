// The tables of the one-byte encodings as iconv reads them.
#include "text/eight_bit_encoding_of_system.h"

#include <string>

#include "text/character_set.h"
#include "text/eight_bit_encoding.h"

namespace text {

// Reads each of the 256 byte values alone through one character_set. Any encoding but windows_1250
// gets the ISO-8859-2 table, so characters_of keeps cp852 and utf8 away from here.
std::array<char32_t, 256> system_characters_of(encoding e) {
    const character_set set = character_set::named(e == encoding::windows_1250 ? "WINDOWS-1250" : "ISO-8859-2");
    std::array<char32_t, 256> characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const character_read read = set.read(one);
        // When iconv_open refuses the name, named falls back to the UTF-8 set; the is_utf8 test
        // then marks all 256 entries no_character_of_byte.
        characters[byte] =
            !set.is_utf8() && read.what == character_read::kind::character ? read.character : no_character_of_byte;
    }
    return characters;
}

}  // namespace text
