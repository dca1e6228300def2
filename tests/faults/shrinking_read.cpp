// Preloaded into the program, a file cut short while it is read: the first read of the file
// ZK_SHRINK_FILE names that starts past its first byte truncates it to ZK_SHRINK_TO bytes
// first, as another program would between two of the reader's reads. With ZK_SHRINK_REGROW
// set, it grows back to its size as soon as a read has found its end, as a file rewritten
// meanwhile.

// Both of the system's positioned reads are replaced, whatever size of offset the build names
// by default.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

off64_t cut_from = -1;  // the size it had, once cut
bool regrown = false;

// Whether `fd` is the file named.
bool is_the_file(int fd, const char* name) {
    struct stat64 read_file {}, named {};
    if (::fstat64(fd, &read_file) != 0 || ::stat64(name, &named) != 0) return false;
    return read_file.st_ino == named.st_ino && read_file.st_dev == named.st_dev;
}

// Cut, once, when `fd` is the file named and the read starts at `offset`.
void shrink_before(int fd, off64_t offset) {
    const char* name = std::getenv("ZK_SHRINK_FILE");
    const char* to = std::getenv("ZK_SHRINK_TO");
    if (cut_from >= 0 || !name || !to || offset <= 0 || !is_the_file(fd, name)) return;
    struct stat64 named {};
    if (::stat64(name, &named) != 0) return;
    cut_from = named.st_size;
    if (::truncate64(name, static_cast<off64_t>(std::stoll(to))) != 0) std::abort();
}

// Grown back, once, after a read of the cut file that found its end.
ssize_t regrow_after(int fd, ssize_t got) {
    const char* name = std::getenv("ZK_SHRINK_FILE");
    if (got != 0 || cut_from < 0 || regrown || !name || !std::getenv("ZK_SHRINK_REGROW") || !is_the_file(fd, name))
        return got;
    regrown = true;
    if (::truncate64(name, cut_from) != 0) std::abort();
    return got;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using read_call = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "read"));
    shrink_before(fd, ::lseek64(fd, 0, SEEK_CUR));
    return regrow_after(fd, real(fd, buffer, size));
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    using read_call = ssize_t (*)(int, void*, size_t, off64_t);
    static const auto real = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "pread64"));
    shrink_before(fd, offset);
    return regrow_after(fd, real(fd, buffer, size, offset));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) { return pread64(fd, buffer, size, offset); }
