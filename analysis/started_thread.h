// Starting a counting thread where the system may refuse one: a thread it does not start, or
// whose start finds no memory, is only one fewer, and the count goes on with those it has.
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace analysis {

// Whether a thread doing `work` started into `threads`.
template <typename thread_work>
bool started(std::vector<std::jthread>& threads, thread_work work) {
    try {
        threads.emplace_back(std::move(work));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;  // no memory for what the thread starts with
    }
}

}  // namespace analysis
