// Opening a file on Windows: the name's UTF-8 (or, where it is none, the system's own code
// page) as wide characters, so that a name in any character opens as it was typed.
#include "analysis/regular_file.h"

#include "system/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <utility>

namespace analysis {
namespace {

// The name in wide characters; empty when its bytes are none in either code page.
std::wstring wide_name(std::string_view name) {
    if (auto utf8 = zk_system::wide_of_utf8(name, true)) return *std::move(utf8);
    const int size = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), out.data(), size);
    return out;
}

}  // namespace

opened_file open_named_regular_file(std::string_view name) {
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
