// Threads started side by side on one piece of work, each able to run as soon as it is
// started. Their stacks are mapped together before the first one starts, so that no start
// waits for the address space's lock while the threads already running map their own memory;
// and where the system lets a thread's first cores be named, each starts on a core other than
// the starting thread's, so that a thread just started never holds the core its starter
// waits on (the starter would wait there for the scheduler's next tick, milliseconds). Once
// running, a thread goes wherever the system puts it.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>

namespace zk_system {

class thread_group {
public:
    // Room for `most` threads; a group whose stacks the system does not map starts its
    // threads with the system's own.
    explicit thread_group(unsigned most);
    // Asks every thread to stop, and waits for them all.
    ~thread_group();
    thread_group(const thread_group&) = delete;
    thread_group& operator=(const thread_group&) = delete;

    // Starts `work` on a thread of its own, handing it the group's stop token; false when
    // the group is full or the system starts no thread, or no memory is left for it.
    bool start(std::function<void(std::stop_token)> work);

private:
    // Each system's own (posix/thread_group.cpp, windows/thread_group.cpp).
    struct threads;
    std::unique_ptr<threads> threads_;
};

}  // namespace zk_system
