// A pipe whose two ends are closed on exec and, when asked, never make a read or a write wait.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace zk_system {

inline bool open_pipe(int (&ends)[2], bool nonblocking) {
#if ZK_LINUX_CALLS
    // Both settings come with the pipe, so no thread's exec can inherit its ends meanwhile.
    return ::pipe2(ends, O_CLOEXEC | (nonblocking ? O_NONBLOCK : 0)) == 0;
#else
    if (::pipe(ends) != 0) return false;
    for (const int end : ends) {
        const int status = ::fcntl(end, F_GETFL);
        if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0 || status < 0 ||
            (nonblocking && ::fcntl(end, F_SETFL, status | O_NONBLOCK) != 0)) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
    }
    return true;
#endif
}

}  // namespace zk_system
