// The one way the process ends, other than main's return: every other way out comes here.
#pragma once

#include <unistd.h>

#include <cstdlib>

#include "exit_status.h"

namespace zk_system {

// Ends the process with `status` at once: the stack is not unwound, so whoever calls this has
// given back what must not stay as it is (the terminal) first.
[[noreturn]] inline void end_process(exit_status status) { std::exit(status_code(status)); }

// The same from a signal handler, where nothing but async-signal-safe calls may run: no
// exit handlers, no buffers flushed.
[[noreturn]] inline void end_process_at_once(exit_status status) { ::_exit(status_code(status)); }

}  // namespace zk_system
