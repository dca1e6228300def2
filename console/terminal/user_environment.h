// What the user's environment asks of every terminal program, read as ncurses programs read
// it: ESCDELAY, how long a sequence that has begun waits for its remaining bytes, and
// NO_COLOR (no-color.org), no colours at all.
#pragma once

namespace console {

// The wait without ESCDELAY: an Esc typed alone is taken as Esc after it, and a sequence
// whose bytes arrive further apart than it is taken as an Esc and the keys its other bytes
// make.
inline constexpr int default_escape_delay_ms = 25;
// The longest wait ESCDELAY may ask for: an Esc alone still answers within it.
inline constexpr int longest_escape_delay_ms = 10000;

// ESCDELAY's value (null when unset) as the wait in milliseconds: a whole number from 0 to
// longest_escape_delay_ms, and the default for any other value.
int escape_delay_ms(const char* value);

// NO_COLOR's value (null when unset): true when it is set to anything but the empty text,
// and the terminal is then drawn as one without colours.
bool colours_refused(const char* value);

}  // namespace console
