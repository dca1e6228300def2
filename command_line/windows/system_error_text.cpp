// Windows words its errors in the language of the user's interface, and the command line
// writes UTF-8.
#include "command_line/system_error_text.h"

#include "system/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

namespace command_line {

std::string system_error_text(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "error " + std::to_string(error);
    std::wstring_view wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.remove_suffix(1);
    std::string out = zk_system::utf8_of_wide(wide);
    LocalFree(text);
    return out;
}

}  // namespace command_line
