// Room on the stack for what the program calls: the terminal's description is read by a
// library that keeps whole entries on the stack, more than a small `ulimit -s` leaves.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <optional>

#include "system/resource_shortage.h"

namespace zk_system {

// Raises the stack's soft limit to `bytes` where it is lower and the hard limit allows;
// the shortfall where it cannot.
inline std::optional<stack_shortfall> make_room_on_stack(std::size_t bytes) {
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= bytes)
        return std::nullopt;
    if (stack.rlim_max == RLIM_INFINITY || stack.rlim_max >= bytes) {
        stack.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_STACK, &stack) == 0) return std::nullopt;
    }
    return stack_shortfall{static_cast<std::size_t>(stack.rlim_cur), bytes};
}

}  // namespace zk_system
