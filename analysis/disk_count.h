// Counting a long stretch of a file that is out of the page cache by reading it straight from
// the disk into buffers of huge pages: the system then neither fills the page cache nor
// copies out of it, work that would otherwise share a core with the counting. Two threads
// read the blocks in turn, a few ahead, while the calling thread and at most one more count
// them, so that neither the disk waits for the counting nor the counting for one reader; a
// count of one thread has one reader.
#pragma once

#include "linux_calls.h"
#include "stretch.h"

#include <cstdint>

namespace analysis {

// Whether this build reads a file straight from the disk at all: on Linux only; elsewhere
// every stretch is read through the page cache.
inline constexpr bool reads_past_the_cache = zk_system::linux_calls;

// Whether at most a quarter of [begin, end) of the file `fd` is in the page cache, judged
// from pages spread evenly over it.
bool mostly_out_of_cache(int fd, std::uint64_t begin, std::uint64_t end);

// Takes a stretch long enough, out of the page cache and given buffers in huge pages (all
// three unless the options say otherwise), on a file that can be read straight from the
// disk. Bytes before an aligned offset and after the last whole aligned page are read the
// ordinary way, and so is everything from a read the system refuses to take straight from
// the disk. A stop asked for through the ticker ends the reading at once. The readers, and
// the counting threads, are each at most part.threads, fewer when not all can start.
way_of_counting count_from_disk;

}  // namespace analysis
