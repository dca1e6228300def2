// Whether this build makes the calls only Linux has (ZK_LINUX_CALLS), where each part that
// makes them keeps the portable way beside them for other systems.
#pragma once

namespace zk_system {

#if ZK_LINUX_CALLS
inline constexpr bool linux_calls = true;
#else
inline constexpr bool linux_calls = false;
#endif

}  // namespace zk_system
