// Reading straight from the disk past the page cache asks for what Linux gives (direct reads,
// the page cache's residency, huge pages); on Windows this way takes no stretch, and the
// others count it.
#include "analysis/disk_count.h"

namespace analysis {

bool mostly_out_of_cache(int, std::uint64_t, std::uint64_t) { return false; }

bool mostly_in_cache(int, std::uint64_t, std::uint64_t) { return false; }

std::optional<stretch_end> count_from_disk(const stretch&, byte_counts&) { return std::nullopt; }

}  // namespace analysis
