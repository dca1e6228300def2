// What ran out, when a call failed for want of a resource the user can raise: a plain "bad
// name" or "no terminal" would send the user looking in the wrong place. Named here, worded
// for the user by the messages (messages/shortages.h).
#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>

namespace zk_system {

enum class shortage { open_files_of_the_process, open_files_of_the_system, memory };

inline std::optional<shortage> shortage_behind(int error) {
    switch (error) {
        case EMFILE: return shortage::open_files_of_the_process;
        case ENFILE: return shortage::open_files_of_the_system;
        case ENOMEM: return shortage::memory;
        default: return std::nullopt;
    }
}

// A stack smaller than the program needs, and not to be raised (stack_room.h): its limit and
// the need.
struct stack_shortfall {
    std::size_t limit_bytes;
    std::size_t needed_bytes;
};

}  // namespace zk_system
