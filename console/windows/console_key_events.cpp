#include "console/windows/console_key_events.h"

#include <array>

#include <string>

#include "console/key_codes.h"
#include "text/character_set.h"
#include "text/cp852.h"

namespace console {
namespace {

struct scan_code_of {
    std::uint16_t virtual_key;
    std::uint8_t scan_code;
};

// The keys without a character and the codes getch gives for them.
constexpr auto scan_codes = std::to_array<scan_code_of>({
    {console_virtual_key::home, scan_code::home},
    {console_virtual_key::up, scan_code::up},
    {console_virtual_key::page_up, scan_code::page_up},
    {console_virtual_key::left, scan_code::left},
    {console_virtual_key::right, scan_code::right},
    {console_virtual_key::end, scan_code::end},
    {console_virtual_key::down, scan_code::down},
    {console_virtual_key::page_down, scan_code::page_down},
    {console_virtual_key::insert, scan_code::insert},
    {console_virtual_key::del, scan_code::del},
    {console_virtual_key::f1, scan_code::f1},
    {console_virtual_key::f1 + 1, scan_code::f2},
    {console_virtual_key::f1 + 2, scan_code::f3},
    {console_virtual_key::f1 + 3, scan_code::f4},
    {console_virtual_key::f1 + 4, scan_code::f5},
    {console_virtual_key::f1 + 5, scan_code::f6},
    {console_virtual_key::f1 + 6, scan_code::f7},
    {console_virtual_key::f1 + 7, scan_code::f8},
    {console_virtual_key::f1 + 8, scan_code::f9},
    {console_virtual_key::f1 + 9, scan_code::f10},
    {console_virtual_key::f1 + 10, scan_code::f11},
    {console_virtual_key::f1 + 11, scan_code::f12},
});

// The two ranges don't overlap and hold 1024 values each, so a unit alone tells which half it is
// and carries ten bits of the character.
constexpr bool is_first_half(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_second_half(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::optional<key> key_without_character(std::uint16_t virtual_key) {
    // Some consoles give Esc no character.
    if (virtual_key == console_virtual_key::escape) return character_key(key_code::escape);
    for (const scan_code_of& known : scan_codes)
        if (known.virtual_key == virtual_key) return key{known.scan_code, true};
    // Shift, Ctrl or Alt pressed alone ends here, as the table has no entry for them.
    return std::nullopt;
}

}  // namespace

key character_key(char32_t c) {
    std::string bytes;
    text::append_utf8(bytes, c);
    return key{text::character_set::cell_of(c), false, typed_bytes(bytes)};
}

std::optional<key> console_key_reader::read(const console_key_event& event) {
    const bool alt_entry = !event.pressed && event.virtual_key == console_virtual_key::alt && event.character != 0;
    if (!event.pressed && !alt_entry) return std::nullopt;
    const char16_t unit = event.character;
    if (unit == 0) return key_without_character(event.virtual_key);
    // Shift+Tab carries a character too, so it is caught before the character path would give it
    // as a plain Tab.
    if (event.virtual_key == console_virtual_key::tab && event.shift) return key{scan_code::back_tab, true};
    if (is_first_half(unit)) {
        first_half_ = unit;
        return std::nullopt;
    }
    const char16_t first = first_half_;
    // Cleared whatever follows, so a first half followed by an ordinary character is dropped and
    // cannot join a later second half. Releases and events without a character return earlier and
    // leave it waiting.
    first_half_ = 0;
    if (is_second_half(unit)) {
        if (first == 0) return std::nullopt;  // half a character is none
        const char32_t high_bits = char32_t{first} - char32_t{0xD800};
        const char32_t low_bits = char32_t{unit} - char32_t{0xDC00};
        // For example 0xD83D and 0xDE00 give 0x3D and 0x200, and 0x10000 + 0xF400 + 0x200 is
        // 0x1F600.
        return character_key(char32_t{0x10000} + (high_bits << 10) + low_bits);
    }
    return character_key(unit);
}

}  // namespace console
