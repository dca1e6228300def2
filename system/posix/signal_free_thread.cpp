#include "system/signal_free_thread.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "system/fault_signals.h"

namespace zk_system {

void run_with_signals_blocked(const std::function<void()>& work) {
    sigset_t all{};
    sigfillset(&all);
    // A fault of the work itself comes to the thread that made it, and is answered there.
    for (const int fault : fault_signals) sigdelset(&all, fault);
    sigset_t before{};
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread worker;
    try {
        // Taken by reference, the work stays whole for the fallback below; the thread is
        // joined before it goes.
        worker = std::thread(std::cref(work));  // takes the mask it starts with
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, and a signal waits for it as before.
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        work();
        return;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    worker.join();
}

}  // namespace zk_system
