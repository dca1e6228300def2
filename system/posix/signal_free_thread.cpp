#include "system/signal_free_thread.h"

#include <pthread.h>
#include <signal.h>

#include <new>
#include <system_error>

#include "system/fault_signals.h"

namespace zk_system {

std::optional<std::thread> started_without_signals(const std::function<void()>& work) {
    sigset_t all{};
    sigfillset(&all);
    // A fault of the work itself comes to the thread that made it, and is answered there.
    for (const int fault : fault_signals) sigdelset(&all, fault);
    sigset_t before{};
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::optional<std::thread> worker;
    try {
        worker.emplace(std::cref(work));  // takes the mask it starts with
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return worker;
}

}  // namespace zk_system
