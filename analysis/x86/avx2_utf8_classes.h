// UTF-8 classed with AVX2: two vectors a group, a compare for each class.
#pragma once

#include "analysis/utf8_classes.h"

namespace analysis {

// Run only where the processor has AVX2.
utf8_walker walk_utf8_with_avx2;

}  // namespace analysis
