#include "analysis/stretch_count.h"

#include "analysis/disk_count.h"
#include "analysis/one_thread_count.h"
#include "analysis/parallel_count.h"

#include <initializer_list>

namespace analysis {

stretch_end count_stretch(stretch part, byte_counts& counts) {
    part.threads = part.end == unknown_end ? 1 : parallel_threads(part.begin, part.end, part.options);
    // Straight from the disk when the stretch is long and out of the page cache, else with
    // several threads when it is large enough to be worth them.
    for (way_of_counting* const way : {count_from_disk, count_in_parallel, count_on_one_thread})
        if (const std::optional<stretch_end> end = way(part, counts)) return *end;
    return {stretch_end::kind::read_error, part.begin};
}

}  // namespace analysis
