// Starting a thread where the system may refuse one: a thread it does not start, or whose
// start finds no memory, is only one fewer, and the caller goes on with those it has.
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zk_system {

// Whether `start`, which starts a thread, started it.
template <typename thread_start>
bool thread_started(thread_start&& start) {
    try {
        std::forward<thread_start>(start)();
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;  // no memory for what the thread starts with
    }
}

// Whether a thread doing `work` started into `threads`.
template <typename thread_work>
bool started(std::vector<std::jthread>& threads, thread_work work) {
    return thread_started([&] { threads.emplace_back(std::move(work)); });
}

}  // namespace zk_system
