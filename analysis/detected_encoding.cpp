/*
 * Chooses the encoding to read a file in from counts already made, without returning to its bytes:
 * the character counts settle UTF-8, and failing that each eight-bit table is scored by the Polish
 * letters it finds in the byte counts.
 */
#include "analysis/detected_encoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "text/eight_bit_encoding.h"

namespace analysis {

namespace {

constexpr std::u32string_view polish_letters = U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";

std::int64_t polish_letters_read(const byte_counts& bytes, text::encoding e) {
    const std::array<char32_t, 256>& characters = text::characters_of(e);
    std::int64_t letters = 0;
    // Bytes below 128 are ASCII in each candidate, so they cannot tell them apart. A byte counted
    // 40 times that maps to ą adds 40.
    for (std::size_t byte = 128; byte < bytes.size(); ++byte)
        if (polish_letters.find(characters[byte]) != std::u32string_view::npos) letters += bytes[byte];
    return letters;
}

}  // namespace

text::encoding detected_encoding(const byte_counts& bytes, const character_counts& characters) {
    // Pure ASCII has no invalid sequences either, but its empty points send it on to the scoring.
    if (characters.begins_with_byte_order_mark() || (characters.invalid() == 0 && !characters.points().empty()))
        return text::encoding::utf8;
    // Stays when no table scores above 0, as with pure ASCII.
    text::encoding best = text::encoding::cp852;
    std::int64_t most = 0;
    // The first of the most letters wins: the order is the order of preference.
    for (const text::encoding e : {text::encoding::windows_1250, text::encoding::iso_8859_2, text::encoding::cp852})
        if (const std::int64_t letters = polish_letters_read(bytes, e); letters > most) {
            most = letters;
            best = e;
        }
    return best;
}

text::encoding chosen_encoding(std::optional<text::encoding> asked, const byte_counts& bytes,
                               const character_counts& characters) {
    return asked ? *asked : detected_encoding(bytes, characters);
}

}  // namespace analysis
