#include "system/signal_free_thread.h"

#include <pthread.h>
#include <signal.h>

#include "system/fault_signals.h"
#include "system/started_thread.h"

namespace zk_system {

std::optional<std::thread> started_without_signals(const std::function<void()>& work) {
    sigset_t all{};
    sigfillset(&all);
    // A fault of the work itself comes to the thread that made it, and is answered there.
    for (const int fault : fault_signals) sigdelset(&all, fault);
    sigset_t before{};
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::optional<std::thread> worker;
    thread_started([&] { worker.emplace(std::cref(work)); });  // takes the mask it starts with
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return worker;
}

}  // namespace zk_system
