// Reading a file on Windows: ReadFile at the file's position, or at an offset given with the
// read. A read at an offset moves the file's position too; no way of counting reads on from
// the position once it has read at offsets.
#include "positioned_read.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <optional>

namespace analysis {
namespace {

// The most one ReadFile takes.
constexpr std::size_t longest_read = std::size_t{1} << 30;

// Reads until `wanted` bytes are in, the file ends or an error; `offset`, when given, is
// where the first byte is.
positioned_read read_fully(int fd, unsigned char* buffer, std::size_t wanted, std::optional<std::uint64_t> offset) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    positioned_read result;
    while (result.size < wanted) {
        OVERLAPPED at{};
        if (offset) {
            const std::uint64_t from = *offset + result.size;
            at.Offset = static_cast<DWORD>(from);
            at.OffsetHigh = static_cast<DWORD>(from >> 32);
        }
        DWORD got = 0;
        const auto asked = static_cast<DWORD>(std::min(wanted - result.size, longest_read));
        if (!ReadFile(file, buffer + result.size, asked, &got, offset ? &at : nullptr)) {
            const DWORD error = GetLastError();
            // The end of the file, or of a pipe whose writer has gone, is no error.
            if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE) result.error = static_cast<int>(error);
            break;
        }
        if (got == 0) break;
        result.size += got;
    }
    return result;
}

}  // namespace

positioned_read read_at(int fd, unsigned char* buffer, std::size_t wanted, std::uint64_t offset) {
    return read_fully(fd, buffer, wanted, offset);
}

positioned_read read_on(int fd, unsigned char* buffer, std::size_t wanted) {
    return read_fully(fd, buffer, wanted, std::nullopt);
}

}  // namespace analysis
