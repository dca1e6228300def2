// Opening a file on Windows: the name's UTF-8 (or, where it is none, the system's own code
// page) as wide characters, so that a name in any character opens as it was typed.
#include "regular_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

namespace analysis {
namespace {

// The name in wide characters; empty when its bytes are none in either code page.
std::wstring wide_name(std::string_view name) {
    for (const UINT code_page : {UINT{CP_UTF8}, UINT{CP_ACP}}) {
        const DWORD strict = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int size = MultiByteToWideChar(code_page, strict, name.data(), static_cast<int>(name.size()), nullptr, 0);
        if (size <= 0) continue;
        std::wstring out(static_cast<std::size_t>(size), L'\0');
        MultiByteToWideChar(code_page, strict, name.data(), static_cast<int>(name.size()), out.data(), size);
        return out;
    }
    return {};
}

}  // namespace

opened_file open_regular_file(std::string_view name) {
    // A zero byte would end the name early and open another file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    const std::wstring path = wide_name(name);
    if (path.empty()) return {};
    // Opened first only to ask what it is, which acts on no device; a directory does not open
    // so at all.
    constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE place =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (place == INVALID_HANDLE_VALUE) return {};
    // Opened for reading through the first handle, it is the very file whose kind was
    // checked, whatever the name names meanwhile.
    const HANDLE file =
        GetFileType(place) == FILE_TYPE_DISK ? ReOpenFile(place, GENERIC_READ, shared, 0) : INVALID_HANDLE_VALUE;
    CloseHandle(place);
    if (file == INVALID_HANDLE_VALUE) return {};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return {};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return {};
    }
    return {zk_system::owned_descriptor(fd), static_cast<std::uint64_t>(size.QuadPart), std::nullopt};
}

}  // namespace analysis
