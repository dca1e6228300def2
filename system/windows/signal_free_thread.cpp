// Windows has no signals to keep from the work: the console's control events come on a thread
// of their own, whatever the work waits for. The thread only frees the caller to watch the
// console's keys while the work waits.
#include "system/signal_free_thread.h"

#include "system/started_thread.h"

namespace zk_system {

std::optional<std::thread> started_without_signals(const std::function<void()>& work) {
    std::optional<std::thread> worker;
    zk_system::thread_started([&] { worker.emplace(std::cref(work)); });
    return worker;
}

}  // namespace zk_system
