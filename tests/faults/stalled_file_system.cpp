// A file system whose one file does not deliver: `stalled_file_system MOUNTPOINT [WHAT]`
// serves "stoi.txt", a regular file of 1 MiB, as a network or user-space file system whose
// server hangs, until SIGUSR1 releases it. WHAT says where it hangs:
//   read  (the default) no read is answered; once released, the waiting read fails, and so
//         does every later one;
//   open  no open is answered, whatever signal comes; once released, the open and every
//         later one succeed, and the file reads as 1 MiB of 'a';
//   slow_open  the same, but an open that a signal interrupts fails with EINTR, as the
//         kernel asks of the server.
// SIGTERM ends it and takes the mount with it.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view file_name = "/stoi.txt";
constexpr off_t file_size = 1 << 20;

enum class hang { read, open, slow_open };

volatile std::sig_atomic_t released = 0;
hang where = hang::read;

void release(int) { released = 1; }

// Waits for the release; false when the kernel asked meanwhile to interrupt the call.
bool released_uninterrupted(bool interruptible) {
    while (!released) {
        if (interruptible && fuse_interrupted()) return false;
        ::usleep(1000);
    }
    return true;
}

// Told of interruptions, by a signal to the thread that serves the call: not SIGUSR1, the
// release.
void* started(fuse_conn_info*, fuse_config* config) {
    config->intr = 1;
    config->intr_signal = SIGUSR2;
    return nullptr;
}

int attributes(const char* path, struct stat* info, fuse_file_info*) {
    *info = {};
    if (std::string_view(path) == "/") {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (std::string_view(path) != file_name) return -ENOENT;
    info->st_mode = S_IFREG | 0444;
    info->st_nlink = 1;
    info->st_size = file_size;
    return 0;
}

int open_file(const char* path, fuse_file_info* file) {
    if (std::string_view(path) != file_name) return -ENOENT;
    if (where != hang::read && !released_uninterrupted(where == hang::slow_open)) return -EINTR;
    file->direct_io = 1;  // every read comes here, none from the page cache
    return 0;
}

int read_file(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (where == hang::read) {
        released_uninterrupted(false);
        return -EIO;
    }
    const off_t left = offset < file_size ? file_size - offset : 0;
    const size_t given = static_cast<size_t>(left) < size ? static_cast<size_t>(left) : size;
    std::memset(buffer, 'a', given);
    return static_cast<int>(given);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const std::string_view what = argc == 3 ? argv[2] : "read";
    where = what == "open" ? hang::open : what == "slow_open" ? hang::slow_open : hang::read;
    std::signal(SIGUSR1, release);
    fuse_operations operations{};
    operations.init = started;
    operations.getattr = attributes;
    operations.open = open_file;
    operations.read = read_file;
    // In the foreground, several requests at a time (so that an interruption is heard while a
    // call hangs), the mount undone when this process ends.
    char* arguments[] = {argv[0], argv[1], const_cast<char*>("-f"), const_cast<char*>("-oauto_unmount"), nullptr};
    return fuse_main(4, arguments, &operations, nullptr);
}
