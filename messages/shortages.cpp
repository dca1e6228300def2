/*
 * Picks the sentence for a shortage, or fills in the one for a small stack, looking up its
 * translation at each call.
 */
#include "messages/shortages.h"

#include "messages/catalogue.h"
#include "messages/formatted.h"

namespace messages {

std::string shortage_text(zk_system::shortage what) {
    switch (what) {
        case zk_system::shortage::open_files_of_the_process:
            return translated("the process's limit of open files ran out (ulimit -n)");
        case zk_system::shortage::open_files_of_the_system: return translated("the system's limit of open files ran out");
        case zk_system::shortage::memory: return translated("out of memory");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// A limit of 8388608 bytes is shown as 8192. The number strings are temporaries that last until
// formatted() has returned its own copy.
std::string stack_shortfall_text(const zk_system::stack_shortfall& stack) {
    // ulimit -s counts in KiB.
    return formatted(translated("the stack is too small (ulimit -s %1$s): the program needs at least %2$s KiB"),
                     {std::to_string(stack.limit_bytes / 1024), std::to_string(stack.needed_bytes / 1024)});
}

}  // namespace messages
