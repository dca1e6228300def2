// A counting thread whose start finds no memory is one thread fewer, not the count's end; the
// counting's threads, started side by side, each run and all end with their group.
#include "system/started_thread.h"
#include "system/thread_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stop_token>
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

// Each thread waits for the stop that only the group's end asks for, deep in its stack first:
// a group that did not stop its threads, or gave them stacks too small, never ends or faults.
TEST(thread_group, runs_each_thread_it_has_room_for_and_stops_them_all_at_its_end) {
    std::atomic<int> running{0};
    std::atomic<int> ended{0};
    {
        zk_system::thread_group group(3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(group.start([&](const std::stop_token& stop) {
                volatile unsigned char deep[128 << 10];
                deep[0] = 1;
                deep[sizeof deep - 1] = deep[0];
                ++running;
                while (!stop.stop_requested()) std::this_thread::yield();
                ++ended;
            }));
        }
        EXPECT_FALSE(group.start([](const std::stop_token&) {}));
        while (running < 3) std::this_thread::yield();
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 3);
}

}  // namespace
