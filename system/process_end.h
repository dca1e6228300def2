// The one way the process ends, other than main's return: every other way out comes here.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/exit_status.h"
#include "system/invoked_name.h"

namespace zk_system {

// What made the program end, where the screen does not say it: a line for the error output,
// written as the process ends, once the terminal is given back.
inline std::string& last_words() {
    static std::string words;
    return words;
}
inline void say_at_the_end(std::string_view words) { last_words() = words; }

// Ends the process with `status` at once: the stack is not unwound, so whoever calls this has
// given back what must not stay as it is (the terminal) first.
[[noreturn]] inline void end_process(exit_status status) {
    // Put together first: fprintf to the unbuffered error output takes a buffer of its own on
    // the stack, more than a stack too small to run the program leaves for saying so.
    if (!last_words().empty()) std::fputs((std::string(invoked_name()) + ": " + last_words() + "\n").c_str(), stderr);
    std::exit(status_code(status));
}

// The same from a signal handler, where nothing but async-signal-safe calls may run: no
// exit handlers, no buffers flushed.
[[noreturn]] inline void end_process_at_once(exit_status status) { ::_exit(status_code(status)); }

}  // namespace zk_system
