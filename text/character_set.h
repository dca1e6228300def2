// The character set of the locale: the terminal types and shows in it, and names come in it
// from the terminal and from a pipe alike. UTF-8, or a set of one byte per character
// (ISO-8859-2 and the like). It reads bytes into characters and writes characters as bytes,
// and it holds the one rule for what cannot be shown: the cell that stands in for a character
// code page 852 lacks, and what the terminal is sent for a character the set lacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// What the bytes at the front of a text begin with.
struct character_read {
    enum class kind {
        character,     // `character`, from `length` bytes
        no_character,  // `length` bytes that are no part of any character
        unfinished,    // all the bytes, the start of a character that more bytes may complete
    };
    kind what = kind::no_character;
    std::size_t length = 0;
    char32_t character = 0;
};

class character_set {
public:
    // The cell that shows a character code page 852 lacks, and a byte that is no part of any
    // character: ▒, a glyph no letter or punctuation is taken for, and that no name is likely to
    // hold, so the user sees at once that the field cannot show that character.
    static constexpr std::uint8_t stand_in_cell = 0xB1;
    // What the terminal is sent for a character its set lacks that has no plain letter either.
    static constexpr char stand_in_byte = '?';

    // UTF-8, as most terminals type and show it and most file names are.
    static const character_set& utf8();
    // The set of the locale's LC_CTYPE. The C and POSIX locales count as UTF-8 (on today's
    // terminals they mostly mean that nothing was set), and so does a set iconv cannot read.
    // Asked of the system (posix/), in the locale the program took once as it started
    // (messages::speak_locale_language).
    static character_set of_locale();
    // A set by the name iconv knows it by: UTF-8 itself, a set whose bytes stand for
    // characters one by one, or UTF-8 when iconv does not know the name.
    static character_set named(const std::string& name);

    bool is_utf8() const { return utf8_; }
    // The most bytes one character takes: more bytes than this many times n are more than n
    // characters.
    std::size_t longest_character() const { return utf8_ ? 4 : 1; }

    // The character `bytes` begin with. In UTF-8 a character begun and not finished ends
    // where the next one or an ASCII byte begins: those bytes are no character.
    character_read read(std::string_view bytes) const;
    // The cells that show `bytes`: a cell for each character, the stand-in cell for each byte
    // that is no part of one.
    std::string shown(std::string_view bytes) const;
    // The cell that shows `c`: its code page 852 byte, or the stand-in cell.
    static std::uint8_t cell_of(char32_t c);

    // The byte that stands for `c` in a one-byte set, or in UTF-8 for an ASCII `c`.
    std::optional<std::uint8_t> byte_of(char32_t c) const;
    // Appends what the terminal is sent for `c`: its own bytes; where the set lacks it, the
    // plain letter of a letter with a diacritic (ą as a), and the stand-in byte for the rest.
    void append_written(std::string& out, char32_t c) const;
    // UTF-8 text as the terminal is sent it, each character as append_written() writes it.
    std::string from_utf8(std::string_view text) const;

private:
    character_set() = default;
    // A one-byte set, `characters[b]` what byte b stands for, or no_character.
    explicit character_set(const std::array<char32_t, 256>& characters);

    static constexpr char32_t no_character = 0xFFFFFFFF;
    struct byte_of_character {
        char32_t character;
        std::uint8_t byte;
    };

    bool utf8_ = true;
    std::array<char32_t, 256> characters_{};         // with a one-byte set: what each byte stands for
    std::array<byte_of_character, 256> by_character_{};  // the same, ordered by character
};

}  // namespace text
