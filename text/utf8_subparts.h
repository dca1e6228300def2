// UTF-8 read the way the Unicode standard recommends for text that may not be UTF-8: each
// maximal subpart of an ill-formed sequence (the longest start of a well-formed character
// that the bytes hold, or else one byte) stands for one U+FFFD, as Python's
// errors='replace' decoder reads it. A byte that continues no character is one subpart of its
// own; a byte that is no continuation always begins a character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr char32_t byte_order_mark = 0xFEFF;

// What the bytes at a character's start give.
struct utf8_step {
    enum class kind {
        character,  // `code`, from `length` bytes
        invalid,    // a maximal subpart of `length` bytes
        unfinished  // all `length` bytes begin a character that more bytes may complete
    };
    kind what = kind::invalid;
    std::size_t length = 1;
    char32_t code = 0;
};

// The character, the subpart or the unfinished start that the `size` bytes at `bytes` begin
// with; `size` is at least 1.
constexpr utf8_step utf8_step_at(const unsigned char* bytes, std::size_t size) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return {utf8_step::kind::character, 1, lead};
    std::size_t length = 0;
    unsigned char lowest = 0x80;  // the second byte's range, which rules out overlong forms,
    unsigned char highest = 0xBF;  // surrogates and codes past U+10FFFF
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        if (lead == 0xE0) lowest = 0xA0;
        if (lead == 0xED) highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        if (lead == 0xF0) lowest = 0x90;
        if (lead == 0xF4) highest = 0x8F;
    } else {
        return {utf8_step::kind::invalid, 1, 0};  // a continuation, C0, C1 or F5-FF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == size) return {utf8_step::kind::unfinished, size, 0};
        const unsigned char next = bytes[i];
        if (next < (i == 1 ? lowest : 0x80) || next > (i == 1 ? highest : 0xBF)) return {utf8_step::kind::invalid, i, 0};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {utf8_step::kind::character, length, code};
}

}  // namespace text
