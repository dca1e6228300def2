// The widths of characters as the C library's UTF-8 locale has them, whatever locale the
// program took: its terminal may not be in UTF-8, but the characters are Unicode's.
#include "text/one_cell.h"

#include <clocale>
#include <cwchar>
#include <initializer_list>

#include <locale.h>

namespace text {

bool shows_in_one_cell(char32_t character) {
    // Named C.UTF-8 by glibc and musl, en_US.UTF-8 or UTF-8 by macOS and the BSDs.
    static const locale_t unicode = [] {
        for (const char* name : {"C.UTF-8", "en_US.UTF-8", "UTF-8"})
            if (const locale_t found = ::newlocale(LC_CTYPE_MASK, name, nullptr)) return found;
        return locale_t{};
    }();
    if (unicode == nullptr || character > 0x10FFFF) return false;
    const locale_t before = ::uselocale(unicode);
    const int width = ::wcwidth(static_cast<wchar_t>(character));
    ::uselocale(before);
    return width == 1;
}

}  // namespace text
