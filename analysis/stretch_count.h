// Counting a stretch of an open file the best way it can be: the one place that chooses
// among the ways of counting.
#pragma once

#include "analysis/stretch.h"

namespace analysis {

// Adds the data bytes of [part.begin, part.end) to `counts` as reading them in order would,
// and tells how the stretch ended; part.threads is chosen here. A way that cannot have its
// threads or buffers leaves the stretch to the next, down to the calling thread alone; only
// when not even that can run is it a read error at the start of the stretch.
stretch_end count_stretch(stretch part, byte_counts& counts);

}  // namespace analysis
