// A file system whose one file does not deliver: `stalled_file_system MOUNTPOINT` serves
// "stoi.txt", a regular file of 1 MiB, and answers no read of it, as a network or user-space
// file system whose server hangs, until SIGUSR1 releases it: the read then fails, and so does
// every later one. SIGTERM ends it and takes the mount with it.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <string_view>

namespace {

constexpr std::string_view file_name = "/stoi.txt";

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
    info->st_size = 1 << 20;
    return 0;
}

int open_file(const char* path, fuse_file_info* file) {
    if (std::string_view(path) != file_name) return -ENOENT;
    file->direct_io = 1;  // every read comes here, none from the page cache
    return 0;
}

volatile std::sig_atomic_t released = 0;

void release(int) { released = 1; }

int read_nothing(const char*, char*, size_t, off_t, fuse_file_info*) {
    while (!released) ::pause();
    return -EIO;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::signal(SIGUSR1, release);
    fuse_operations operations{};
    operations.getattr = attributes;
    operations.open = open_file;
    operations.read = read_nothing;
    // In the foreground, one request at a time, the mount undone when this process ends.
    char* arguments[] = {argv[0], argv[1], const_cast<char*>("-f"), const_cast<char*>("-s"),
                         const_cast<char*>("-oauto_unmount"), nullptr};
    return fuse_main(5, arguments, &operations, nullptr);
}
