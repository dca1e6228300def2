// A Windows console shows bytes in its own code page, rarely UTF-8: text for a console is
// written to it in wide characters, the console's code page left as it is; a file or a pipe
// gets the UTF-8 itself.
#include "command_line/stream_text.h"

#include "system/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <string>

namespace command_line {

void write_text(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (text.empty() || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);
    const std::wstring wide = zk_system::wide_of_utf8(text).value_or(std::wstring());
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace command_line
