// Work done on a thread of its own with every signal but its own faults blocked there, the calling thread
// waiting for it: a signal then always reaches the calling thread, which can answer it even
// while the work is held in a call that no signal handler can interrupt (a read from a file
// system whose server never answers waits in the kernel until the process is killed).
#pragma once

#include <pthread.h>
#include <signal.h>

#include <functional>
#include <system_error>
#include <thread>

#include "fault_signals.h"

namespace zk_system {

template <class Work>
void run_with_signals_blocked(Work&& work) {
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
        worker = std::thread(std::ref(work));  // takes the mask it starts with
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
