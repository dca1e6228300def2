// Counting a long stretch of a file that is out of the page cache by reading it straight from
// the disk into buffers of huge pages: the system then neither fills the page cache nor
// copies out of it, work that would otherwise share a core with the counting. Two threads
// read the blocks in turn, a few ahead, while the calling thread and at most one more count
// them, so that neither the disk waits for the counting nor the counting for one reader; a
// count of one thread has one reader.
#pragma once

#include "byte_counting.h"
#include "parallel_count.h"
#include "progress_ticker.h"
#include "text_file_options.h"

#include <cstdint>
#include <optional>

namespace analysis {

// Whether at most a quarter of [begin, end) of the file `fd` is in the page cache, judged
// from pages spread evenly over it.
bool mostly_out_of_cache(int fd, std::uint64_t begin, std::uint64_t end);

// Adds the data bytes of [begin, end) of the file `fd` to `counts` as reading them in order
// would, reading past the page cache, when the stretch is long enough, out of the page cache
// and the system gives huge pages (both unless the options say otherwise) and reads straight
// from the disk. None, with nothing counted, when it is not done that way. Bytes before an
// aligned offset and after the last whole aligned page are read the ordinary way, and so is
// everything from a read the system refuses to take straight from the disk. A stop asked
// for through `ticker` ends the reading at once, none of the counts added.
// The readers, and the counting threads, are each at most `threads`.
std::optional<stretch_end> count_from_disk(int fd, std::uint64_t begin, std::uint64_t end, unsigned threads,
                                           byte_counts& counts, progress_ticker& ticker,
                                           const text_file_options& options);

}  // namespace analysis
