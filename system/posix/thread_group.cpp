// POSIX threads with stacks of the group's own mapping, each stack above a page no thread may
// touch, so that one that overruns its stack faults at once. On Linux each starts on one of
// the process's cores other than the starter's, the system choosing which, and is let go to
// all of them as its first step.
#include "system/thread_group.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace zk_system {

namespace {

// Room for what the counting's threads call, frames under the sanitizers among them; only
// the pages a thread reaches take memory.
constexpr std::size_t stack_size = std::size_t{512} << 10;

}  // namespace

struct thread_group::threads {
    // One started thread: what it runs, and the group it belongs to.
    struct running {
        std::function<void(std::stop_token)> work;
        threads* group = nullptr;
        pthread_t id{};
    };

    explicit threads(unsigned most) : most(most) {
        started.reserve(most);  // never grown after, so that a start cannot fail to be kept
        map_stacks();
#if ZK_LINUX_CALLS
        CPU_ZERO(&cores);
        if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return;
        other_cores = cores;
        if (const int own = ::sched_getcpu(); own >= 0 && own < CPU_SETSIZE) CPU_CLR(own, &other_cores);
        has_other_cores = CPU_COUNT(&other_cores) > 0;
#endif
    }

    ~threads() {
        stop.request_stop();
        for (const std::unique_ptr<running>& thread : started) ::pthread_join(thread->id, nullptr);
        if (stacks != nullptr) ::munmap(stacks, stride * most);
    }

    threads(const threads&) = delete;
    threads& operator=(const threads&) = delete;

    void map_stacks() {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        stride = page + stack_size;
        // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
        void* mapped = ::mmap(nullptr, stride * most, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        auto* const base = static_cast<unsigned char*>(mapped);
        for (unsigned i = 0; i < most; ++i) {
            if (::mprotect(base + i * stride, page, PROT_NONE) != 0) {
                ::munmap(base, stride * most);
                return;
            }
        }
        stacks = base;
        guard = page;
    }

    static void* run(void* data) {
        auto* const thread = static_cast<running*>(data);
#if ZK_LINUX_CALLS
        if (thread->group->has_other_cores) ::sched_setaffinity(0, sizeof thread->group->cores, &thread->group->cores);
#endif
        thread->work(thread->group->stop.get_token());
        return nullptr;
    }

    bool start(std::function<void(std::stop_token)> work) {
        if (started.size() == most) return false;
        const std::size_t index = started.size();
        auto thread = std::make_unique<running>(running{std::move(work), this});
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0) return false;
        if (stacks != nullptr && ::pthread_attr_setstack(&attributes, stacks + index * stride + guard, stack_size) != 0) {
            ::pthread_attr_destroy(&attributes);
            return false;
        }
#if ZK_LINUX_CALLS
        if (has_other_cores) ::pthread_attr_setaffinity_np(&attributes, sizeof other_cores, &other_cores);
#endif
        const int refused = ::pthread_create(&thread->id, &attributes, run, thread.get());
        ::pthread_attr_destroy(&attributes);
        if (refused != 0) return false;
        started.push_back(std::move(thread));
        return true;
    }

    std::stop_source stop;
    unsigned most;
    std::vector<std::unique_ptr<running>> started;
    unsigned char* stacks = nullptr;  // none when the system mapped none: its own are taken
    std::size_t stride = 0;           // from one stack's guard page to the next one's
    std::size_t guard = 0;
#if ZK_LINUX_CALLS
    cpu_set_t cores{};        // the process's, which each thread is let go to
    cpu_set_t other_cores{};  // those but the starting thread's own, where each starts
    bool has_other_cores = false;
#endif
};

thread_group::thread_group(unsigned most) : threads_(std::make_unique<threads>(most)) {}

thread_group::~thread_group() = default;

bool thread_group::start(std::function<void(std::stop_token)> work) {
    try {
        return threads_->start(std::move(work));
    } catch (const std::bad_alloc&) {
        return false;  // no memory for what the thread starts with
    }
}

}  // namespace zk_system
