// Code page 852: the byte set every text of the program is written in, and its way to Unicode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace text {

// The glyph each byte shows on the screen: the PC glyphs for 0-31 and 127, ASCII, then the
// Central European letters and box drawing of 128-255.
inline constexpr std::array<char32_t, 256> cp852_glyphs = {
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',
    U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',
    U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u016F', U'\u0107', U'\u00E7',
    U'\u0142', U'\u00EB', U'\u0150', U'\u0151', U'\u00EE', U'\u0179', U'\u00C4', U'\u0106',
    U'\u00C9', U'\u0139', U'\u013A', U'\u00F4', U'\u00F6', U'\u013D', U'\u013E', U'\u015A',
    U'\u015B', U'\u00D6', U'\u00DC', U'\u0164', U'\u0165', U'\u0141', U'\u00D7', U'\u010D',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u0104', U'\u0105', U'\u017D', U'\u017E',
    U'\u0118', U'\u0119', U'\u00AC', U'\u017A', U'\u010C', U'\u015F', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u011A',
    U'\u015E', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u017B', U'\u017C', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u0102', U'\u0103',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    U'\u0111', U'\u0110', U'\u010E', U'\u00CB', U'\u010F', U'\u0147', U'\u00CD', U'\u00CE',
    U'\u011B', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u0162', U'\u016E', U'\u2580',
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u0143', U'\u0144', U'\u0148', U'\u0160', U'\u0161',
    U'\u0154', U'\u00DA', U'\u0155', U'\u0170', U'\u00FD', U'\u00DD', U'\u0163', U'\u00B4',
    U'\u00AD', U'\u02DD', U'\u02DB', U'\u02C7', U'\u02D8', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u02D9', U'\u0171', U'\u0158', U'\u0159', U'\u25A0', U'\u00A0',
};

// The character a byte stands for in text (a file name): ASCII below 128, code page 852 above.
constexpr char32_t cp852_to_unicode(std::uint8_t byte) {
    // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
    return byte < 0x80 ? char32_t{byte} : cp852_glyphs[byte];
}

// The byte that stands for a character in text, if code page 852 has it.
constexpr std::optional<std::uint8_t> unicode_to_cp852(char32_t c) {
    if (c < 0x80) return static_cast<std::uint8_t>(c);
    for (std::size_t b = 0x80; b < 0x100; ++b)
        if (cp852_glyphs[b] == c) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

// Appends the UTF-8 form of a Unicode scalar value.
constexpr void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace text
