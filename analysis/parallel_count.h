// Counting a long stretch of an open regular file with several threads, each reading and
// counting its own part of it.
#pragma once

#include "analysis/stretch.h"
#include "analysis/text_file_options.h"

#include <cstdint>

namespace analysis {

// The cores this process may run on, which a container or an affinity mask can make fewer
// than the machine has.
unsigned usable_cores();

// How many threads the stretch [begin, end) is worth sharing among; 1 means none.
unsigned parallel_threads(std::uint64_t begin, std::uint64_t end, const text_file_options& options);

// Where part `index` of the `parts` equal parts of [begin, end) starts; index `parts` gives end.
std::uint64_t part_start(std::uint64_t begin, std::uint64_t end, unsigned parts, unsigned index);

// Takes a stretch worth more than one thread. The calling thread and part.threads - 1 threads
// it starts each read one part, in order, and when done take a part no thread has taken, else
// over half of what is left of another; the calling thread reports progress through the
// ticker between its blocks and while it waits for the others, and a stop it is asked for ends
// every thread. Fewer threads count it when not all can start or have their buffers; none take
// it when the calling thread has no buffer. No thread outlives the call; the file's own
// position is not moved.
way_of_counting count_in_parallel;

}  // namespace analysis
