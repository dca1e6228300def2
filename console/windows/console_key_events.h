// The keys of the Windows console: its key events, as its input records report them, turned
// into the console's keys. Plain data in and out, so that the rules hold and are tested on
// any system; console_window.cpp fills the events from the records.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"

namespace console {

// The virtual-key numbers the console reports for the keys that matter here.
namespace console_virtual_key {
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t alt = 0x12;
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t page_up = 0x21;
inline constexpr std::uint16_t page_down = 0x22;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t f1 = 0x70;  // F2 to F12 follow it
}  // namespace console_virtual_key

struct console_key_event {
    bool pressed;  // down, not released
    std::uint16_t virtual_key;
    char16_t character;  // a UTF-16 unit; 0 for a key without one
    bool shift;
};

// The key of a character typed in the console: its cell, and its bytes in UTF-8, which the
// names typed are kept in.
key character_key(char32_t c);

// Turns one event after another into keys. A character beyond 16 bits comes as two events,
// one for each half of its UTF-16 pair.
class console_key_reader {
public:
    // The key the event gives: a character as character_key() gives it, a cursor, editing or
    // function key as its PC scan code, whatever the modifiers; a released key, a modifier
    // alone and a key the console does not know give none, but for the character that
    // releasing Alt gives after its digits were typed on the keypad.
    std::optional<key> read(const console_key_event& event);

private:
    char16_t first_half_ = 0;  // the first half of a pair, waiting for its second
};

}  // namespace console
