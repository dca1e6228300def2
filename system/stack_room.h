// Room on the stack for what the program calls: the terminal's description is read by a
// library that keeps whole entries on the stack, more than a small `ulimit -s` leaves.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <optional>
#include <string>

namespace zk_system {

// Raises the stack's soft limit to `bytes` where it is lower and the hard limit allows;
// what to tell the user where it cannot.
inline std::optional<std::string> make_room_on_stack(std::size_t bytes) {
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= bytes)
        return std::nullopt;
    if (stack.rlim_max == RLIM_INFINITY || stack.rlim_max >= bytes) {
        stack.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_STACK, &stack) == 0) return std::nullopt;
    }
    return "za mały stos (ulimit -s " + std::to_string(stack.rlim_cur / 1024) + "): program potrzebuje co najmniej " +
           std::to_string(bytes / 1024) + " KiB";
}

}  // namespace zk_system
