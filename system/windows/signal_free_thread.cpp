// Windows has no signals to keep from the work: the console's control events come on a thread
// of their own, whatever the work waits for. The work is done here.
#include "system/signal_free_thread.h"

namespace zk_system {

void run_with_signals_blocked(const std::function<void()>& work) { work(); }

}  // namespace zk_system
