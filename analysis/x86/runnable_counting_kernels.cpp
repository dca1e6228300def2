// On x86 the vector kernel where the processor has AVX2, asked of it once.
#include "analysis/x86/avx2_counting_kernel.h"

#include <array>

namespace analysis {

std::span<const counting_kernel> runnable_counting_kernels() {
    static const std::array<counting_kernel, 2> kernels{scalar_counting_kernel, avx2_counting_kernel};
    static const std::size_t runnable = __builtin_cpu_supports("avx2") ? 2 : 1;
    return {kernels.data(), runnable};
}

}  // namespace analysis
