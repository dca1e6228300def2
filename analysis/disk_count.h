// Counting a long stretch of a file that is out of the page cache and longer than the cache
// could keep, by reading it straight from the disk into buffers of huge pages: filling the
// cache with it would only push out what other programs use, and the next count would find
// it gone all the same; the system then neither fills the cache nor copies out of it. Two
// threads read the blocks in turn, a few ahead, while the calling thread and at most one more
// count them, so that neither the disk waits for the counting nor the counting for one
// reader; a count of one thread has one reader.
#pragma once

#include "analysis/stretch.h"

#include <cstdint>

namespace analysis {

// Whether at most a quarter of [begin, end) of the file `fd` is in the page cache, judged
// from pages spread evenly over it.
bool mostly_out_of_cache(int fd, std::uint64_t begin, std::uint64_t end);

// Whether at least three quarters of it are, judged the same way; false where the system does
// not say.
bool mostly_in_cache(int fd, std::uint64_t begin, std::uint64_t end);

// Takes a stretch long enough, longer than the share of memory the options leave to the
// page cache and out of the cache (all three unless the options say otherwise), on a file
// that can be read straight from the disk. It is read in whole aligned pages, so that not
// even the file's first and last pages enter the cache, into huge pages where the system has
// them and ordinary ones elsewhere; from a read the system refuses to take so on, through the
// cache. A stop asked for through the ticker ends the reading at once. The readers, and the
// counting threads, are each at most part.threads, fewer when not all can start.
way_of_counting count_from_disk;

}  // namespace analysis
