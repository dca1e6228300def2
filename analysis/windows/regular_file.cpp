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

zk_system::failed<open_failure> failure(int error) { return zk_system::failed{open_failure{error, std::nullopt}}; }

}  // namespace

open_result open_named_regular_file(std::string_view name, file_kinds kinds) {
    const std::wstring path = wide_name(name);
    if (path.empty()) return failure(ERROR_NO_UNICODE_TRANSLATION);
    // Opened first only to ask what it is, which acts on no device; a directory does not open
    // so at all.
    constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE place =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (place == INVALID_HANDLE_VALUE) return failure(static_cast<int>(GetLastError()));
    const DWORD type = GetFileType(place);
    const bool stream = type == FILE_TYPE_PIPE && kinds == file_kinds::regular_or_stream;
    if (type != FILE_TYPE_DISK && !stream) {
        CloseHandle(place);
        return failure(0);
    }
    // Opened for reading through the first handle, it is the very file whose kind was
    // checked, whatever the name names meanwhile.
    const HANDLE file = ReOpenFile(place, GENERIC_READ, shared, 0);
    const int reopen_error = static_cast<int>(GetLastError());
    CloseHandle(place);
    if (file == INVALID_HANDLE_VALUE) return failure(reopen_error);
    LARGE_INTEGER size{};
    if (!stream && (!GetFileSizeEx(file, &size) || size.QuadPart < 0)) {
        const int error = static_cast<int>(GetLastError());
        CloseHandle(file);
        return failure(error);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return failure(ERROR_TOO_MANY_OPEN_FILES);
    }
    return opened_file{zk_system::owned_descriptor(fd), static_cast<std::uint64_t>(size.QuadPart), stream};
}

}  // namespace analysis
