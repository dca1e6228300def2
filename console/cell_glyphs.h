// What the terminal is sent to show the byte of one screen cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The UTF-8 bytes that show a cell's byte in exactly one terminal column. The soft hyphen
// (0xF0) would take no column on many terminals, so it shows as a hyphen; the no-break
// space (0xFF) as a space, and 0 as a blank.
std::string_view cp852_cell_utf8(std::uint8_t byte);

}  // namespace console
