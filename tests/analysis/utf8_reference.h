// A decoder of UTF-8 written apart from the program's, straight from the table of
// well-formed byte sequences in the Unicode standard: at each byte, the longest run of bytes
// that begins a well-formed sequence is one character if it is whole, else one U+FFFD (a
// maximal subpart); a byte that begins none is one U+FFFD.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace utf8_reference {

struct byte_range {
    unsigned char low, high;
};
// Each row: the ranges of a sequence's bytes, in order.
inline const std::vector<std::vector<byte_range>> well_formed = {
    {{0x00, 0x7F}},
    {{0xC2, 0xDF}, {0x80, 0xBF}},
    {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
    {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
    {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
};

// What an invalid sequence decodes to here: past every code point, so that it is told from a
// U+FFFD the data holds; counted as U+FFFD.
inline constexpr char32_t invalid = 0x110000;

// Every character of `bytes`, an invalid sequence as `invalid`.
inline std::vector<char32_t> decoded(std::string_view bytes) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t longest = 0;
        bool whole = false;
        for (const std::vector<byte_range>& row : well_formed) {
            std::size_t matched = 0;
            while (matched < row.size() && at + matched < bytes.size()) {
                const auto b = static_cast<unsigned char>(bytes[at + matched]);
                if (b < row[matched].low || b > row[matched].high) break;
                ++matched;
            }
            if (matched > longest) {
                longest = matched;
                whole = matched == row.size();
            }
        }
        if (!whole) {
            out.push_back(invalid);
            at += std::max<std::size_t>(longest, 1);
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[at]);
        char32_t code = longest == 1 ? lead : lead & (0x7F >> longest);
        for (std::size_t i = 1; i < longest; ++i) code = code << 6 | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        out.push_back(code);
        at += longest;
    }
    return out;
}

// What the listing counts of a UTF-8 file: each character from 32 up, a byte-order mark that
// begins the file left out, every 13 left out, up to the first 26; and the invalid sequences
// before that 26.
struct text_counts {
    std::map<char32_t, std::int64_t> characters;
    std::int64_t invalid = 0;
};

inline text_counts counted(std::string_view file) {
    const bool marked = file.substr(0, 3) == "\xEF\xBB\xBF";
    const std::vector<char32_t> characters = decoded(marked ? file.substr(3) : file);
    text_counts counts;
    for (const char32_t c : characters) {
        if (c == 26) break;
        if (c == invalid) ++counts.invalid;
        if (c >= 32) ++counts.characters[c == invalid ? 0xFFFD : c];
    }
    return counts;
}

}  // namespace utf8_reference
