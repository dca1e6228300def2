// Opening a file by name for reading, a regular file only (or a stream, where the caller takes
// one), and without opening anything else first: opening a device can act on it (a watchdog
// armed, a tape rewound), and opening a FIFO wakes a writer that waits on it.
#pragma once

#include "system/owned_descriptor.h"
#include "system/resource_shortage.h"
#include "system/result.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace analysis {

// The kinds of file a name may open as.
enum class file_kinds {
    regular,            // a regular file alone: the screen's rule
    regular_or_stream,  // a FIFO or a pipe too (a named one, /dev/stdin, <(cmd)), read as it comes
};

struct opened_file {
    zk_system::owned_descriptor fd;
    std::uint64_t size = 0;   // the size the system gave on opening; 0 for a stream
    std::uint64_t start = 0;  // where its data starts: its position, when it was open already
    bool stream = false;
};

// Why a name did not open.
struct open_failure {
    // The system's error number (EISDIR for a directory); 0 when the name is of a kind that is
    // not read: a device, a socket, or a stream where a regular file alone opens.
    int error = 0;
    // What ran out, when that is why: the name may be good.
    std::optional<zk_system::shortage> shortage;
};

using open_result = zk_system::result<opened_file, open_failure>;

// The name is the system's bytes as they are; an empty one, or one that holds a zero byte,
// opens nothing (ENOENT). A call a signal interrupts is made again.
open_result open_regular_file(std::string_view name, file_kinds kinds = file_kinds::regular);

// The system's own way of opening a name that is neither empty nor holds a zero byte.
open_result open_named_regular_file(std::string_view name, file_kinds kinds);

}  // namespace analysis
