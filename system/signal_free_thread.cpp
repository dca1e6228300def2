#include "system/signal_free_thread.h"

#include <condition_variable>
#include <mutex>

namespace zk_system {

void run_with_signals_blocked(const std::function<void()>& work, const std::function<void()>& meanwhile,
                              std::chrono::steady_clock::duration interval) {
    std::mutex guard;
    std::condition_variable ended;
    bool done = false;
    const std::function<void()> told = [&] {
        work();
        const std::lock_guard<std::mutex> lock(guard);
        done = true;
        ended.notify_all();
    };
    std::optional<std::thread> worker = started_without_signals(told);
    if (!worker) {
        work();  // no thread to be had: a signal waits for the work, as it would without one
        return;
    }
    std::unique_lock<std::mutex> lock(guard);
    while (!ended.wait_for(lock, interval, [&] { return done; })) {
        lock.unlock();
        meanwhile();
        lock.lock();
    }
    lock.unlock();
    worker->join();
}

}  // namespace zk_system
