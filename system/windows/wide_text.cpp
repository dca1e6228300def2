/*
 * Both conversions call the system twice, first with no buffer to learn the length and then to
 * fill a string of just that size.
 */
#include "system/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace zk_system {

std::optional<std::wstring> wide_of_utf8(std::string_view utf8, bool strict) {
    std::wstring out;
    // The system's call fails on a length of zero, so without this an empty text would come back
    // as none.
    if (utf8.empty()) return out;
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int length = static_cast<int>(utf8.size());
    // Counts wide units, not characters: the four bytes F0 9F 98 80 give 2, a surrogate pair. The
    // explicit length keeps a terminating zero out of the count.
    const int size = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (size <= 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, out.data(), size);
    return out;
}

std::string utf8_of_wide(std::wstring_view wide) {
    std::string out;
    if (wide.empty()) return out;
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives an empty string, which the caller cannot tell from empty input.
    if (size <= 0) return out;
    out.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace zk_system
