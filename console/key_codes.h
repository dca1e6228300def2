// The codes getch gives for the keys without a letter that the program waits for, and the
// second codes it gives, after a 0, for the keys without a character: every device gives a
// key the same code, whatever it reads the key from.
#pragma once

#include <cstdint>

namespace console::key_code {

// Ctrl-C ends the program as an interrupt wherever the program reads no key of its own
// (typing a name, a count, a wait for a pipe, the notice of a small window); Enter ends a
// line; Esc leaves.
inline constexpr int ctrl_c = 3;
inline constexpr int enter = 13;
inline constexpr int escape = 27;

}  // namespace console::key_code

// As a PC gives them unmodified. F11 and F12 came after the first PCs and have codes beyond
// the others'.
namespace console::scan_code {

inline constexpr std::uint8_t back_tab = 15;
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63;
inline constexpr std::uint8_t f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68;
inline constexpr std::uint8_t home = 71, up = 72, page_up = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, page_down = 81, insert = 82, del = 83;
inline constexpr std::uint8_t f11 = 133, f12 = 134;

}  // namespace console::scan_code
