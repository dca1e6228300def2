// The name the program was started by, to begin its messages on the error output.
#pragma once

#include "system/linux_calls.h"

#if ZK_LINUX_CALLS
#include <cerrno>
#endif

namespace zk_system {

inline const char* invoked_name() {
#if ZK_LINUX_CALLS
    return program_invocation_short_name;
#else
    return "zk_03_07";
#endif
}

}  // namespace zk_system
