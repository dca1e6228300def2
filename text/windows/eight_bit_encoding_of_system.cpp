// The tables of the one-byte encodings as Windows reads them: its code pages 28592 and 1250.
#include "text/eight_bit_encoding_of_system.h"

#include <windows.h>

#include "text/eight_bit_encoding.h"

namespace text {

std::array<char32_t, 256> system_characters_of(encoding e) {
    const UINT code_page = e == encoding::windows_1250 ? 1250 : 28592;
    std::array<char32_t, 256> characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        const int got = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
        characters[byte] = got == 1 ? char32_t{out[0]} : no_character_of_byte;
    }
    return characters;
}

}  // namespace text
