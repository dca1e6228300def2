// A file name comes in as bytes (typed at the terminal, or from a pipe) and is opened as
// exactly those bytes; the input field shows it as characters of code page 852, one cell
// each, with a stand-in for a character that code page lacks. How the bytes make characters
// is the name's encoding: UTF-8 here, and an 8-bit character set is another of this kind.
#pragma once

#include <cstddef>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The cell that shows a character code page 852 lacks, and a byte that is no part of any
// character: ▒, a glyph no letter or punctuation is taken for, and that no name is likely to
// hold, so the user sees at once that the field cannot show that character.
inline constexpr std::uint8_t stand_in = 0xB1;

// The code page 852 byte that shows `c`: its own, or the stand-in.
std::uint8_t shown_byte(char32_t c);

class name_encoding {
public:
    virtual ~name_encoding() = default;
    // The characters of `bytes` as the field shows them, one byte each; each byte that is
    // no part of a character shows as a stand-in.
    virtual std::string shown(std::string_view bytes) const = 0;
    // Appends the bytes of the typed character `c`.
    virtual void append(std::string& bytes, char32_t c) const = 0;
    // The most bytes one character takes: more bytes than this many times n are more than
    // n characters.
    virtual std::size_t longest_character() const = 0;
};

class character_set;

// UTF-8, as a UTF-8 terminal sends it and as most file names are.
const name_encoding& utf8_names();
// The names a terminal in `set` types: UTF-8, or one byte a character in a one-byte set.
std::unique_ptr<name_encoding> names_in(const character_set& set);

}  // namespace console
