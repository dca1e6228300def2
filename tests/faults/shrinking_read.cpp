// Preloaded into the program, a file cut short while it is read: the first read of the file
// ZK_SHRINK_FILE names that starts past its first byte truncates it to ZK_SHRINK_TO bytes
// first, as another program would between two of the reader's reads.
// Both of the system's positioned reads are replaced, whatever size of offset the build names
// by default.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Cut, once, when `fd` is the file named and the read starts at `offset`.
void shrink_before(int fd, off64_t offset) {
    static bool cut = false;
    const char* name = std::getenv("ZK_SHRINK_FILE");
    const char* to = std::getenv("ZK_SHRINK_TO");
    if (cut || !name || !to || offset <= 0) return;
    struct stat64 read_file {}, named {};
    if (::fstat64(fd, &read_file) != 0 || ::stat64(name, &named) != 0) return;
    if (read_file.st_ino != named.st_ino || read_file.st_dev != named.st_dev) return;
    cut = true;
    if (::truncate64(name, static_cast<off64_t>(std::stoll(to))) != 0) std::abort();
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using read_call = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "read"));
    shrink_before(fd, ::lseek64(fd, 0, SEEK_CUR));
    return real(fd, buffer, size);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    using read_call = ssize_t (*)(int, void*, size_t, off64_t);
    static const auto real = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "pread64"));
    shrink_before(fd, offset);
    return real(fd, buffer, size, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) { return pread64(fd, buffer, size, offset); }
