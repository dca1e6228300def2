// UTF-8 from the terminal, a pipe or the program's own source, decoded one byte at a time
// into characters.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>

namespace text {

// A byte that continues a UTF-8 character (10xxxxxx) and never begins one.
constexpr bool is_utf8_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

class utf8_decoder {
public:
    // Feeds one byte. Gives the character this byte completes; nothing while a character is
    // still incomplete, or when the bytes are not UTF-8 (they are then dropped; an ASCII
    // byte or a new lead byte is never swallowed by an unfinished character before it).
    constexpr std::optional<char32_t> feed_unicode(std::uint8_t byte) {
        if (byte < 0x80) {
            remaining_ = 0;
            return byte;
        }
        if (is_utf8_continuation(byte)) {
            if (remaining_ == 0) return std::nullopt;  // a continuation with nothing to continue
            value_ = (value_ << 6) | (byte & 0x3Fu);
            if (--remaining_ > 0) return std::nullopt;
            if (value_ < smallest_of_length[static_cast<std::size_t>(length_)] || is_surrogate(value_) ||
                value_ > 0x10FFFF)
                return std::nullopt;
            return value_;
        }
        // A lead byte begins a new character, abandoning any unfinished one.
        if (byte >= 0xC2 && byte <= 0xDF) {
            value_ = byte & 0x1Fu;
            length_ = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            value_ = byte & 0x0Fu;
            length_ = 3;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            value_ = byte & 0x07u;
            length_ = 4;
        } else {
            remaining_ = 0;  // C0, C1 and F5-FF begin no character
            return std::nullopt;
        }
        remaining_ = length_ - 1;
        return std::nullopt;
    }
    // A character has begun and is not complete yet.
    constexpr bool in_character() const { return remaining_ > 0; }

private:
    // The smallest value a character of each length may encode; anything less is an
    // overlong form, which is not UTF-8.
    static constexpr std::array<char32_t, 5> smallest_of_length = {0, 0, 0x80, 0x800, 0x10000};
    static constexpr bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

    char32_t value_ = 0;
    int remaining_ = 0;
    int length_ = 0;
};

}  // namespace text
