#include "analysis/regular_file.h"

#include "system/resource_shortage.h"

#include <string>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace analysis {

namespace {

// The file open on `fd` when it is a regular one; none for anything else.
opened_file regular_only(zk_system::owned_descriptor fd) {
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {std::move(fd), static_cast<std::uint64_t>(info.st_size), std::nullopt};
}

// Opened by the name itself, where the system cannot reopen a descriptor: the kind is looked
// at first, so that only a name swapped in the meantime opens anything else, and without
// O_NONBLOCK opening a FIFO would wait for a writer, so the kind is checked again on a
// non-blocking one.
opened_file opened_without_waiting(const std::string& path) {
    struct stat kind {};
    if (::stat(path.c_str(), &kind) != 0 || !S_ISREG(kind.st_mode)) return {};
    opened_file file =
        regular_only(zk_system::owned_descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)));
    const int flags = file.fd ? ::fcntl(file.fd.get(), F_GETFL) : -1;
    if (flags < 0 || ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
    return file;
}

opened_file opened_by_name(std::string_view name) {
    const std::string path(name);
#if ZK_LINUX_CALLS
    // A descriptor that only names the file (Linux's own: other systems lack it, or the
    // process files to reopen it through): taking it opens nothing, so the kind is known
    // before anything is opened.
    const zk_system::owned_descriptor place(::open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat kind {};
    if (!place || ::fstat(place.get(), &kind) != 0 || !S_ISREG(kind.st_mode)) return {};
    // Opened through that descriptor, it is the very file whose kind was checked, whatever
    // the name names meanwhile.
    zk_system::owned_descriptor fd(
        ::open(("/proc/self/fd/" + std::to_string(place.get())).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    // Only where the process files are not there (a bare chroot) is the name opened again.
    if (fd || errno != ENOENT) return regular_only(std::move(fd));
#endif
    return opened_without_waiting(path);
}

}  // namespace

opened_file open_named_regular_file(std::string_view name) {
    errno = 0;
    opened_file file = opened_by_name(name);
    if (!file.fd) file.shortage = zk_system::shortage_behind(errno);
    return file;
}

}  // namespace analysis
