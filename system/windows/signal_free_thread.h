// Windows has no signals to keep from the work: the console's control events come on a thread
// of their own, whatever the work waits for. The work is done here.
#pragma once

#include <utility>

namespace zk_system {

template <class Work>
void run_with_signals_blocked(Work&& work) {
    std::forward<Work>(work)();
}

}  // namespace zk_system
