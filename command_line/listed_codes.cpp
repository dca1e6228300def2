/*
 * Makes one list of codes out of the byte counts and, for UTF-8, the character counts appended
 * after them.
 */
#include "command_line/listed_codes.h"

#include "text/eight_bit_encoding.h"

namespace command_line {

namespace {

constexpr std::size_t first_listed = 32;

}  // namespace

listed_codes codes_to_list(const analysis::byte_counts& bytes, text::encoding encoding,
                           const analysis::character_counts& characters) {
    const bool utf8 = encoding == text::encoding::utf8;
    const std::array<char32_t, 256>& of_byte = text::characters_of(encoding);
    listed_codes listed;
    // In UTF-8 the bytes from 128 up are only pieces of longer sequences, so they are left to the
    // character counts.
    for (std::size_t code = first_listed; code < (utf8 ? 128 : bytes.size()); ++code)
        if (bytes[code] != 0)
            listed.codes.push_back({static_cast<char32_t>(code), bytes[code], utf8 ? static_cast<char32_t>(code) : of_byte[code]});
    if (utf8)
        for (const auto& [code, count] : characters.points()) listed.codes.push_back({code, count, code});
    // Summed from the list itself, so codes below 32 are not in the total and the percentages
    // refer to what is listed.
    for (const listed_code& c : listed.codes) listed.total += c.count;
    return listed;
}

}  // namespace command_line
