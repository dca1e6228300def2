// The FUSE server of tests/faults/stalled_file_system.cpp mounted for a test, and the wait
// until the program's threads are held in one of its calls.
#pragma once

#ifdef ZK_STALLED_FILE_SYSTEM

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/e2e/dialogue_fixture.h"

namespace dialogue {

// stalled_file_system mounted on a folder of its own while this lives, hanging where `what`
// says (as the server names it: "read", "open", "slow_open"). A process whose call waits on it cannot
// end, not even by SIGKILL, until the server answers: release() lets it.
class stalled_mount {
public:
    explicit stalled_mount(const std::filesystem::path& where, const char* what = "read") : where_(where) {
        std::filesystem::create_directory(where_);
        server_ = ::fork();
        if (server_ == 0) {
            ::execl(ZK_STALLED_FILE_SYSTEM, ZK_STALLED_FILE_SYSTEM, where_.c_str(), what, nullptr);
            ::_exit(127);
        }
    }
    // Released, then ended. Its own end undoes the mount as a rule; a server that ended
    // before it could (killed, or gone on its own) leaves a mount with nobody behind it, which
    // no later test could remove the folder of: so it is undone here in every case, which is
    // nothing where the server did it already.
    ~stalled_mount() {
        if (server_ <= 0) return;
        release();
        ::kill(server_, SIGTERM);
        if (!ended_within(std::chrono::seconds(5))) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        ::umount2(where_.c_str(), MNT_DETACH);
    }
    stalled_mount(const stalled_mount&) = delete;
    stalled_mount& operator=(const stalled_mount&) = delete;

    // Whether its file is there before the deadline: the system may refuse the mount.
    bool serving() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::error_code error;
        while (std::chrono::steady_clock::now() < until)
            if (std::filesystem::is_regular_file(where_ / "stoi.txt", error)) return true;
        return false;
    }
    // The waiting call is answered, and every later one.
    void release() const { ::kill(server_, SIGUSR1); }

private:
    bool ended_within(std::chrono::milliseconds deadline) const {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until)
            if (::waitpid(server_, nullptr, WNOHANG) == server_) return true;
        return false;
    }

    std::filesystem::path where_;
    pid_t server_ = -1;
};

// Whether, before the deadline, one of the threads of process `pid` waits in one of `calls`.
inline bool a_thread_waits_in(pid_t pid, std::initializer_list<long> calls) {
    const auto until = std::chrono::steady_clock::now() + test_support::default_deadline;
    const std::filesystem::path threads = "/proc/" + std::to_string(pid) + "/task";
    while (std::chrono::steady_clock::now() < until) {
        std::error_code error;
        for (const auto& thread : std::filesystem::directory_iterator(threads, error)) {
            std::ifstream call(thread.path() / "syscall");
            long number = -1;
            if (!(call >> number)) continue;
            for (const long wanted : calls)
                if (number == wanted) return true;
        }
    }
    return false;
}

inline bool a_thread_waits_in_a_read(pid_t pid) { return a_thread_waits_in(pid, {SYS_read, SYS_pread64}); }
inline bool a_thread_waits_in_an_open(pid_t pid) { return a_thread_waits_in(pid, {SYS_openat}); }

}  // namespace dialogue

#endif
