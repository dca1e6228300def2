// Windows has no signals to keep from the work: the console's control events come on a thread
// of their own, whatever the work waits for. The thread only frees the caller to watch the
// console's keys while the work waits.
#include "system/signal_free_thread.h"

#include <new>
#include <system_error>

namespace zk_system {

std::optional<std::thread> started_without_signals(const std::function<void()>& work) {
    try {
        return std::thread(std::cref(work));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

}  // namespace zk_system
