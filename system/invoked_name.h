// The name the program was started by, to begin its messages on the error output.
#pragma once

#include "linux_calls.h"

#if ZK_LINUX_CALLS
#include <cerrno>
#endif

namespace zk_system {

// Whether the system says the name the program was started by; elsewhere it is the
// program's own name.
inline constexpr bool invoked_name_known = linux_calls;

inline const char* invoked_name() {
#if ZK_LINUX_CALLS
    return program_invocation_short_name;
#else
    return "zk_03_07";
#endif
}

}  // namespace zk_system
