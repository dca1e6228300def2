#include "cell_glyphs.h"

#include "cp852.h"

namespace console {

char32_t cp852_cell_character(std::uint8_t byte) {
    if (byte == 0xF0) return U'-';
    if (byte == 0xFF) return U' ';
    // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
    return text::cp852_glyphs[byte];
}

}  // namespace console
