// A counting thread whose start finds no memory is one thread fewer, not the count's end.
#include "system/started_thread.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <vector>

namespace {

// Work that finds no memory when the thread takes it in, as a thread's start out of memory
// does (made in the call itself, it is moved only by the thread's start).
struct work_without_memory {
    work_without_memory() = default;
    work_without_memory(const work_without_memory&) = delete;
    // NOLINTNEXTLINE(performance-noexcept-move-constructor): throwing is what it is for
    [[noreturn]] work_without_memory(work_without_memory&&) { throw std::bad_alloc(); }
    work_without_memory& operator=(const work_without_memory&) = delete;
    work_without_memory& operator=(work_without_memory&&) = delete;
    ~work_without_memory() = default;
    void operator()() const {}
};

TEST(started_thread, whose_start_finds_no_memory_is_one_fewer) {
    std::vector<std::jthread> threads;
    threads.reserve(2);
    EXPECT_FALSE(zk_system::started(threads, work_without_memory{}));
    EXPECT_TRUE(threads.empty());
    EXPECT_TRUE(zk_system::started(threads, [] {}));
}

}  // namespace
