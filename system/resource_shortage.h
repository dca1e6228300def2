// What ran out, when a call failed for want of a resource the user can raise, said in a line
// for the error output: a plain "bad name" or "no terminal" would send the user looking in the
// wrong place.
#pragma once

#include <cerrno>
#include <optional>
#include <string_view>

namespace zk_system {

inline std::optional<std::string_view> shortage_behind(int error) {
    switch (error) {
        case EMFILE:
            return "wyczerpany limit otwartych plików procesu (ulimit -n)";
        case ENFILE:
            return "wyczerpany limit otwartych plików systemu";
        case ENOMEM:
            return "brak pamięci";
        default:
            return std::nullopt;
    }
}

}  // namespace zk_system
