// Work done on a thread of its own with every signal but its own faults blocked there, the
// calling thread waiting for it: a signal then always reaches the calling thread, which can
// answer it even while the work is held in a call that no signal handler can interrupt (a read
// from a file system whose server never answers waits in the kernel until the process is
// killed). Where the system has no signals to keep from the work, it is done on the calling
// thread.
#pragma once

#include <functional>

namespace zk_system {

void run_with_signals_blocked(const std::function<void()>& work);

}  // namespace zk_system
