// Reading a file on Windows: ReadFile at the file's position, or at an offset given with the
// read. A read at an offset moves the file's position too; no way of counting reads on from
// the position once it has read at offsets.
#include "analysis/positioned_read.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <optional>

namespace analysis {
namespace {

// The most one ReadFile takes.
constexpr std::size_t longest_read = std::size_t{1} << 30;

HANDLE file_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// One ReadFile of at most `wanted` bytes, at `at` when given: what it gave, or its error. The
// end of the file, or of a pipe whose writer has gone, gives nothing and is no error.
positioned_read read_once(HANDLE file, unsigned char* buffer, std::size_t wanted, OVERLAPPED* at) {
    DWORD got = 0;
    if (ReadFile(file, buffer, static_cast<DWORD>(std::min(wanted, longest_read)), &got, at)) return {got, 0};
    const DWORD error = GetLastError();
    return {0, error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : static_cast<int>(error)};
}

// Reads until `wanted` bytes are in, the file ends or an error; `offset`, when given, is
// where the first byte is.
positioned_read read_fully(int fd, unsigned char* buffer, std::size_t wanted, std::optional<std::uint64_t> offset) {
    const HANDLE file = file_of(fd);
    positioned_read result;
    while (result.size < wanted) {
        OVERLAPPED at{};
        if (offset) {
            const std::uint64_t from = *offset + result.size;
            at.Offset = static_cast<DWORD>(from);
            at.OffsetHigh = static_cast<DWORD>(from >> 32);
        }
        const positioned_read once = read_once(file, buffer + result.size, wanted - result.size, offset ? &at : nullptr);
        result.size += once.size;
        result.error = once.error;
        if (once.size == 0) break;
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

positioned_read read_some(int fd, unsigned char* buffer, std::size_t wanted) {
    return read_once(file_of(fd), buffer, wanted, nullptr);
}

}  // namespace analysis
