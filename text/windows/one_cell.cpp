// The kinds of characters as Windows has them: a cell of its console holds one UTF-16 unit,
// so a character past U+FFFF never shows in one.
#include "text/one_cell.h"

#include <windows.h>

namespace text {

bool shows_in_one_cell(char32_t character) {
    if (character > 0xFFFF) return false;
    const wchar_t unit = static_cast<wchar_t>(character);
    WORD kind = 0;
    WORD shape = 0;
    if (!::GetStringTypeW(CT_CTYPE1, &unit, 1, &kind) || !::GetStringTypeW(CT_CTYPE3, &unit, 1, &shape)) return false;
    if ((kind & (C1_CNTRL | C1_DEFINED)) != C1_DEFINED) return false;
    // The zero-width and direction-format characters, which Windows classes as no marks.
    const bool format = (character >= 0x200B && character <= 0x200F) || (character >= 0x202A && character <= 0x202E) ||
                        (character >= 0x2060 && character <= 0x206F) || character == 0xFEFF;
    return (shape & (C3_NONSPACING | C3_FULLWIDTH | C3_IDEOGRAPH)) == 0 && !format;
}

}  // namespace text
