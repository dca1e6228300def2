// Counting a stretch of a file on the calling thread alone, block after block from the file's
// position on: the way that takes any stretch, also one whose file told no size or cannot be
// read at an offset, and the one every other way falls back to.
#pragma once

#include "analysis/stretch.h"
#include "analysis/text_file_options.h"

#include <cstddef>
#include <cstdint>

namespace analysis {

// Reports its progress through the stretch's ticker after every block; none when not even
// its one buffer can be had.
way_of_counting count_on_one_thread;

}  // namespace analysis
