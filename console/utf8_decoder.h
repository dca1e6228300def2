// UTF-8 from the terminal or a pipe, decoded one byte at a time into code page 852 bytes.
#pragma once

#include <cstdint>
#include <optional>

namespace console {

class utf8_decoder {
public:
    // Feeds one byte. Gives the code page 852 byte of the character this byte completes;
    // nothing while a character is still incomplete, or when the character is not in code
    // page 852 or the bytes are not UTF-8 (they are then dropped; an ASCII byte or a new
    // lead byte is never swallowed by an unfinished character before it).
    std::optional<std::uint8_t> feed(std::uint8_t byte);
    // A character has begun and is not complete yet.
    bool in_character() const { return remaining_ > 0; }
    void reset() { remaining_ = 0; }

private:
    char32_t value_ = 0;
    int remaining_ = 0;
    int length_ = 0;
};

}  // namespace console
