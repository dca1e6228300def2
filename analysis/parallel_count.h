// Counting a long stretch of an open regular file with several threads, each reading and
// counting its own part of it.
#pragma once

#include "byte_counting.h"
#include "progress_ticker.h"
#include "text_file_options.h"

#include <cstdint>

namespace analysis {

// How counting a stretch of a file ended, and where.
struct stretch_end {
    enum class kind { complete, data_end, read_error, stopped };
    kind how;
    // The end of the stretch when complete, else the offset of the first byte not counted
    // (when stopped: its start, none of its counts added).
    std::uint64_t offset;
};

// The cores this process may run on, which a container or an affinity mask can make fewer
// than the machine has.
unsigned usable_cores();

// How many threads the stretch [begin, end) is worth sharing among; 1 means none.
unsigned parallel_threads(std::uint64_t begin, std::uint64_t end, const text_file_options& options);

// Where part `index` of the `parts` equal parts of [begin, end) starts; index `parts` gives end.
std::uint64_t part_start(std::uint64_t begin, std::uint64_t end, unsigned parts, unsigned index);

// Adds the data bytes of [begin, end) of the file `fd` to `counts` as reading them in order
// would: up to the first 26, the first read error or an end of the file that comes early.
// Each of `threads` threads reads one part, in order, and when done takes over half of what
// is left of another; the calling thread waits and reports progress through `ticker`, and a
// stop it asks for ends every thread. No thread outlives the call. The file's own position
// is not moved.
stretch_end count_in_parallel(int fd, std::uint64_t begin, std::uint64_t end, unsigned threads,
                              byte_counts& counts, progress_ticker& ticker,
                              const text_file_options& options);

}  // namespace analysis
