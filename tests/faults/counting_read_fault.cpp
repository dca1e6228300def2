// Preloaded into the program, a read of a regular file made on any thread but the process's
// first one really faults there, as a read into memory gone bad would: a count whose thread
// kept the fault signals blocked would be killed by the system on the spot, the terminal
// left raw, where the program's handlers give it back.
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

namespace {

void fault_on_a_counting_thread(int fd) {
    struct stat info {};
    if (::syscall(SYS_gettid) == ::getpid() || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    // A page the process may not touch: the store is a real fault, not a signal sent.
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping names no file: -1, as POSIX asks
    void* const page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile unsigned char*>(page) = 1;
}

template <typename call>
call next(const char* name) {
    return reinterpret_cast<call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t size) {
    static const auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
    fault_on_a_counting_thread(fd);
    return real(fd, buffer, size);
}

// With 64-bit file offsets, which the build asks for, the headers name this pread64 (the
// program's calls go there too), on 32-bit systems and 64-bit ones alike.
extern "C" ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) {
    static const auto real = next<ssize_t (*)(int, void*, std::size_t, off_t)>("pread64");
    fault_on_a_counting_thread(fd);
    return real(fd, buffer, size, offset);
}
