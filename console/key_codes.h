// The codes getch gives for the keys without a letter that the program waits for.
#pragma once

namespace console::key_code {

inline constexpr int enter = 13;
inline constexpr int escape = 27;

}  // namespace console::key_code
