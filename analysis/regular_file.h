// Opening a file by name for reading, a regular file only, and without opening anything else
// first: opening a FIFO wakes a writer that waits on it, and opening a device can act on it
// (a watchdog armed, a tape rewound).
#pragma once

#include "system/owned_descriptor.h"
#include "system/resource_shortage.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace analysis {

struct opened_file {
    zk_system::owned_descriptor fd;  // none when the name is no regular file that opens
    std::uint64_t size = 0;          // the size the system gave on opening
    // What ran out, when that is why nothing opened: the name may be good.
    std::optional<zk_system::shortage> shortage;
};

// The name is the system's bytes as they are; an empty one, or one that holds a zero byte,
// opens nothing.
opened_file open_regular_file(std::string_view name);

// The system's own way of opening a name that is neither empty nor holds a zero byte.
opened_file open_named_regular_file(std::string_view name);

}  // namespace analysis
