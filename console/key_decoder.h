// Turns the bytes a terminal sends for keys into the console's key codes: characters as
// their code page 852 byte, cursor, editing and function keys as PC scan codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "character_set.h"

namespace console {

// The bytes a character key came as, in the terminal's character set: one UTF-8 character,
// or one byte of an 8-bit set (a keypad key in application mode: its ASCII character).
struct typed_bytes {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;

    static constexpr typed_bytes of(std::string_view typed) {
        typed_bytes t;
        for (const char c : typed.substr(0, t.bytes.size())) t.bytes[t.size++] = c;
        return t;
    }
    std::string_view view() const { return {bytes.data(), size}; }
};

struct key {
    std::uint8_t code;
    bool extended;  // a key without a character: getch gives 0, then `code` (its scan code)
    typed_bytes typed{};  // a character key's bytes (empty for the others)
    // The same key, whichever bytes it came as.
    friend constexpr bool operator==(const key& a, const key& b) { return a.code == b.code && a.extended == b.extended; }
};

class key_decoder {
public:
    // Keys typed in UTF-8.
    key_decoder() = default;
    // Keys typed in `set`: a one-byte set's bytes above 127 are its characters.
    explicit key_decoder(const character_set& set);

    // Bytes as read from the terminal, in any split.
    void feed(std::string_view bytes);
    // The next whole key; nothing while the buffer is empty or holds only the start of a
    // sequence (an Esc, a CSI, a UTF-8 character) that more bytes may complete.
    std::optional<key> next();
    // True when the buffer holds such a start: the caller waits a little for the rest, and
    // calls expire() if nothing comes.
    bool waiting_for_more() const;
    // No more bytes are coming for the sequence that has begun: a lone Esc becomes the key
    // 27, anything else begun is dropped.
    void expire();

    // The code page 852 code of each byte above 127 typed in a one-byte set, 0 when it has
    // none; nothing while keys come in UTF-8.
    using eight_bit_codes = std::array<std::uint8_t, 128>;

private:
    std::optional<key> decode();  // the next key of the buffer itself

    std::optional<eight_bit_codes> eight_bit_;

    std::string buffer_;
    std::size_t start_ = 0;       // bytes before it are decoded already
    std::size_t closed_end_ = 0;  // bytes before it were buffered when expire() was called
    std::deque<key> settled_;     // keys of expired bytes, decoded before newer bytes came
};

}  // namespace console
