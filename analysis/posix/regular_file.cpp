#include "analysis/regular_file.h"

#include "system/resource_shortage.h"

#include <optional>
#include <string>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace analysis {

namespace {

// `call` made again for as long as a signal interrupts it (a resize during a slow open).
template <class Call>
int retried(Call call) {
    for (;;) {
        const int got = call();
        if (got >= 0 || errno != EINTR) return got;
    }
}

zk_system::failed<open_failure> failure(int error) {
    return zk_system::failed{open_failure{error, zk_system::shortage_behind(error)}};
}

// Why a file of this mode does not open; none when it does.
std::optional<int> refusal_of(mode_t mode, file_kinds kinds) {
    if (S_ISREG(mode) || (S_ISFIFO(mode) && kinds == file_kinds::regular_or_stream)) return std::nullopt;
    return S_ISDIR(mode) ? EISDIR : 0;
}

// The file open on `fd` when it is of a kind that opens.
open_result of_kind(zk_system::owned_descriptor fd, file_kinds kinds) {
    if (!fd) return failure(errno);
    struct stat info {};
    if (retried([&] { return ::fstat(fd.get(), &info); }) != 0) return failure(errno);
    if (const auto why = refusal_of(info.st_mode, kinds)) return failure(*why);
    const bool stream = !S_ISREG(info.st_mode);
    return opened_file{std::move(fd), stream ? 0 : static_cast<std::uint64_t>(info.st_size), stream};
}

int opened(const std::string& path, int flags) {
    return retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY); });
}

// Opened by the name itself, where the system cannot reopen a descriptor: the kind is looked
// at first, so that only a name swapped in the meantime opens anything else. A regular file
// is opened without O_NONBLOCK only once it is known to be one, since opening a FIFO so where
// a stream is not taken would wait for a writer; a stream that is taken waits for its writer
// as any reader of a pipe does.
open_result opened_without_waiting(const std::string& path, file_kinds kinds) {
    struct stat kind {};
    if (retried([&] { return ::stat(path.c_str(), &kind); }) != 0) return failure(errno);
    if (const auto why = refusal_of(kind.st_mode, kinds)) return failure(*why);
    if (S_ISFIFO(kind.st_mode)) return of_kind(zk_system::owned_descriptor(opened(path, O_RDONLY)), kinds);
    open_result file = of_kind(zk_system::owned_descriptor(opened(path, O_RDONLY | O_NONBLOCK)), kinds);
    if (!file) return file;
    const int fd = file.value().fd.get();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failure(errno);
    return file;
}

}  // namespace

open_result open_named_regular_file(std::string_view name, file_kinds kinds) {
    const std::string path(name);
#if ZK_LINUX_CALLS
    // A descriptor that only names the file (Linux's own: other systems lack it, or the
    // process files to reopen it through): taking it opens nothing, so the kind is known
    // before anything is opened.
    const zk_system::owned_descriptor place(opened(path, O_PATH));
    if (!place) return failure(errno);
    struct stat kind {};
    if (retried([&] { return ::fstat(place.get(), &kind); }) != 0) return failure(errno);
    if (const auto why = refusal_of(kind.st_mode, kinds)) return failure(*why);
    // Opened through that descriptor, it is the very file whose kind was checked, whatever
    // the name names meanwhile: for a pipe (/dev/stdin, <(cmd)) the same pipe.
    zk_system::owned_descriptor fd(opened("/proc/self/fd/" + std::to_string(place.get()), O_RDONLY));
    // Only where the process files are not there (a bare chroot) is the name opened again.
    if (fd || errno != ENOENT) return of_kind(std::move(fd), kinds);
#endif
    return opened_without_waiting(path, kinds);
}

}  // namespace analysis
