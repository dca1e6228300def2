// The character the terminal is sent to show the byte of one screen cell.
#pragma once

#include <cstdint>

namespace console {

// The character that shows a cell's byte in exactly one terminal column: its code page 852
// glyph, except the soft hyphen (0xF0), which would take no column on many terminals and
// shows as a hyphen, and the no-break space (0xFF), which shows as a space; 0 is a blank.
char32_t cp852_cell_character(std::uint8_t byte);

}  // namespace console
