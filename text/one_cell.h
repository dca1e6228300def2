// Whether a character shows as exactly one printable cell on a terminal: not a control (C0,
// DEL, C1), not a mark that combines with the cell before it or takes no cell (combining
// marks, zero-width and direction-format characters such as U+200B and U+202E), not a
// character two cells wide. As the system's own tables have it.
#pragma once

namespace text {

bool shows_in_one_cell(char32_t character);

}  // namespace text
