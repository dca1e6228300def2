#include "analysis/counting_kernel.h"

#include <cstdlib>

namespace analysis {

const counting_kernel& chosen_counting_kernel() {
    static const counting_kernel& chosen = []() -> const counting_kernel& {
        const std::span<const counting_kernel> runnable = runnable_counting_kernels();
        // A name the processor cannot run, or none, leaves the fastest.
        if (const char* const named = std::getenv("ZK_COUNTING_KERNEL"))
            for (const counting_kernel& kernel : runnable)
                if (kernel.name == named) return kernel;
        return runnable.back();
    }();
    return chosen;
}

}  // namespace analysis
