// A processor with no kernel of its own counts with the plain one.
#include "analysis/counting_kernel.h"

namespace analysis {

std::span<const counting_kernel> runnable_counting_kernels() { return {&scalar_counting_kernel, 1}; }

}  // namespace analysis
