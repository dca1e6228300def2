#include "console_key_events.h"

#include <array>

#include <string>

#include "character_set.h"
#include "cp852.h"

namespace console {
namespace {

constexpr std::uint8_t escape_code = 27;
constexpr std::uint8_t back_tab_scan_code = 15;

struct scan_code_of {
    std::uint16_t virtual_key;
    std::uint8_t scan_code;
};

// The keys without a character and the codes getch gives for them, as a PC gives them
// unmodified. F11 and F12 came after the first PCs and have codes beyond the others'.
constexpr auto scan_codes = std::to_array<scan_code_of>({
    {console_virtual_key::home, 71},      {console_virtual_key::up, 72},     {console_virtual_key::page_up, 73},
    {console_virtual_key::left, 75},      {console_virtual_key::right, 77},  {console_virtual_key::end, 79},
    {console_virtual_key::down, 80},      {console_virtual_key::page_down, 81},
    {console_virtual_key::insert, 82},    {console_virtual_key::del, 83},
    {console_virtual_key::f1, 59},        {console_virtual_key::f1 + 1, 60}, {console_virtual_key::f1 + 2, 61},
    {console_virtual_key::f1 + 3, 62},    {console_virtual_key::f1 + 4, 63}, {console_virtual_key::f1 + 5, 64},
    {console_virtual_key::f1 + 6, 65},    {console_virtual_key::f1 + 7, 66}, {console_virtual_key::f1 + 8, 67},
    {console_virtual_key::f1 + 9, 68},    {console_virtual_key::f1 + 10, 133},
    {console_virtual_key::f1 + 11, 134},
});

constexpr bool is_first_half(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_second_half(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::optional<key> key_without_character(std::uint16_t virtual_key) {
    // Some consoles give Esc no character.
    if (virtual_key == console_virtual_key::escape) return character_key(escape_code);
    for (const scan_code_of& known : scan_codes)
        if (known.virtual_key == virtual_key) return key{known.scan_code, true};
    return std::nullopt;
}

}  // namespace

key character_key(char32_t c) {
    std::string bytes;
    text::append_utf8(bytes, c);
    return key{character_set::cell_of(c), false, typed_bytes(bytes)};
}

std::optional<key> console_key_reader::read(const console_key_event& event) {
    const bool alt_entry = !event.pressed && event.virtual_key == console_virtual_key::alt && event.character != 0;
    if (!event.pressed && !alt_entry) return std::nullopt;
    const char16_t unit = event.character;
    if (unit == 0) return key_without_character(event.virtual_key);
    if (event.virtual_key == console_virtual_key::tab && event.shift) return key{back_tab_scan_code, true};
    if (is_first_half(unit)) {
        first_half_ = unit;
        return std::nullopt;
    }
    const char16_t first = first_half_;
    first_half_ = 0;
    if (is_second_half(unit)) {
        if (first == 0) return std::nullopt;  // half a character is none
        const char32_t high_bits = char32_t{first} - char32_t{0xD800};
        const char32_t low_bits = char32_t{unit} - char32_t{0xDC00};
        return character_key(char32_t{0x10000} + (high_bits << 10) + low_bits);
    }
    return character_key(unit);
}

}  // namespace console
