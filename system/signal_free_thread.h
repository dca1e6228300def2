// Work done on a thread of its own with every signal but its own faults blocked there, the
// calling thread meanwhile free: a signal then always reaches the calling thread, which can
// answer it even while the work is held in a call that no signal handler can interrupt (an
// open or a read from a file system whose server never answers waits in the kernel until the
// process is killed), and it can watch the keyboard too. Where the system has no signals,
// the thread has none to block.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace zk_system {

// Does `work` on a thread of its own and, until it is done, calls `meanwhile` on the calling
// thread every `interval`. Where no thread can be had, the work is done on the calling
// thread, and `meanwhile` is not called: the work must then look after the caller's
// business itself.
void run_with_signals_blocked(const std::function<void()>& work, const std::function<void()>& meanwhile,
                              std::chrono::steady_clock::duration interval);

// The system's own part: a thread started on `work` with the signals above blocked; none
// when the system starts no thread. `work` outlives the thread.
std::optional<std::thread> started_without_signals(const std::function<void()>& work);

}  // namespace zk_system
