// Windows threads as the C++ runtime starts them: the system maps no stack under a lock that
// the other threads' memory takes, and its scheduler puts a new thread on an idle core.
#include "system/thread_group.h"

#include <thread>
#include <utility>
#include <vector>

#include "system/started_thread.h"

namespace zk_system {

struct thread_group::threads {
    std::vector<std::jthread> started;  // each asked to stop and joined as it goes
    unsigned most = 0;
};

thread_group::thread_group(unsigned most) : threads_(std::make_unique<threads>()) {
    threads_->started.reserve(most);
    threads_->most = most;
}

thread_group::~thread_group() {
    for (std::jthread& thread : threads_->started) thread.request_stop();
}

bool thread_group::start(std::function<void(std::stop_token)> work) {
    if (threads_->started.size() == threads_->most) return false;
    return started(threads_->started, std::move(work));
}

}  // namespace zk_system
