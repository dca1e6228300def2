// The kernel for x86 processors with AVX2: the plain kernel's pair table, with the search
// for the end of the data and for runs of one pair in vector registers in the same pass.
#pragma once

#include "analysis/counting_kernel.h"

namespace analysis {

// Run only where the processor has AVX2.
extern const counting_kernel avx2_counting_kernel;

}  // namespace analysis
