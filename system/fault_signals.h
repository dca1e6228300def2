// The signals that come from a fault of the program itself: they go to the thread that made
// the fault, and nothing after them may be trusted to run.
#pragma once

#include <array>
#include <csignal>

namespace zk_system {

inline constexpr std::array fault_signals = {
    SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS,
#ifdef SIGEMT
    SIGEMT,
#endif
};

}  // namespace zk_system
