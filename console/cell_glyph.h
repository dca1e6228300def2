// What a cell's character shows as, on every device: the one place where a character becomes
// the glyph a device draws in one column, so that the terminal and the Windows console show
// every cell alike.
#pragma once

namespace console {

// The soft hyphen would take no column on many terminals, or show as nothing, and so shows as
// a hyphen; the no-break space shows as the blank it means. Any other character is its own
// glyph.
constexpr char32_t cell_glyph(char32_t character) {
    switch (character) {
        case U'\u00AD': return U'-';
        case U'\u00A0': return U' ';
        default: return character;
    }
}

}  // namespace console
