// Preloaded into the program, memory that runs out once, where ZK_ALLOCATION_FAULT says: its
// number N, the Nth call of malloc in the terminal's setup fails as an exhausted heap makes
// it fail. The setup is counted from the program's first look at its stack's limit, which
// the terminal's opening makes first, to its first wait (poll), the opening screen drawn.
// ZK_ALLOCATION_COUNT, where set, names a file that gets, at that wait, how many calls the
// setup made: a test fails each of them in turn. The calls terminfo's library makes while the
// terminal's description is read are not counted: where one fails, the library ends the
// process with a message of its own, or crashes, before the terminal is taken, and nothing
// the program does can change that.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// NOLINTNEXTLINE(bugprone-reserved-identifier): glibc's own name for it
extern "C" void* __libc_malloc(std::size_t size);  // glibc's own, behind its malloc

namespace {

enum class stage { before, counting, over };
stage setup = stage::before;
bool in_terminfo = false;
long calls = 0;

long failing_call() {
    const char* named = std::getenv("ZK_ALLOCATION_FAULT");
    return named ? std::strtol(named, nullptr, 10) : 0;
}

void setup_begins() {
    if (setup == stage::before) setup = stage::counting;
}

void setup_ends() {
    if (setup != stage::counting) return;
    setup = stage::over;
    const char* file = std::getenv("ZK_ALLOCATION_COUNT");
    if (file == nullptr) return;
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string count = std::to_string(calls);
    [[maybe_unused]] const ssize_t written = ::write(fd, count.data(), count.size());
    ::close(fd);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (setup == stage::counting && !in_terminfo && ++calls == failing_call()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

// Declared here as the C library defines them, without its headers, some of which define
// them as inline functions of their own.
struct pollfd;
struct rlimit;

namespace {

using limit_call = int (*)(int, rlimit*);

// The stack's limit, by either name the C library gives the call (the second where files
// have 64-bit offsets on a 32-bit system).
int limit_asked(const char* name, int resource, rlimit* limit) {
    setup_begins();
    return reinterpret_cast<limit_call>(::dlsym(RTLD_NEXT, name))(resource, limit);
}

}  // namespace
extern "C" int getrlimit(int resource, rlimit* limit) { return limit_asked("getrlimit", resource, limit); }
extern "C" int getrlimit64(int resource, rlimit* limit) { return limit_asked("getrlimit64", resource, limit); }

// The description is read from setupterm to del_curterm, the sequences expanded between them.
extern "C" int setupterm(const char* name, int fd, int* found) {
    using setup_call = int (*)(const char*, int, int*);
    static const auto real = reinterpret_cast<setup_call>(::dlsym(RTLD_NEXT, "setupterm"));
    in_terminfo = true;
    const int result = real(name, fd, found);
    in_terminfo = result == 0;  // OK: what it read is used until del_curterm
    return result;
}

extern "C" int del_curterm(void* description) {
    using delete_call = int (*)(void*);
    static const auto real = reinterpret_cast<delete_call>(::dlsym(RTLD_NEXT, "del_curterm"));
    in_terminfo = false;
    return real(description);
}

extern "C" int poll(pollfd* fds, unsigned long count, int timeout) {
    using poll_call = int (*)(pollfd*, unsigned long, int);
    static const auto real = reinterpret_cast<poll_call>(::dlsym(RTLD_NEXT, "poll"));
    setup_ends();
    return real(fds, count, timeout);
}
