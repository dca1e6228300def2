// On x86 the vector way where the processor has AVX2, asked of it once.
#include "analysis/x86/avx2_utf8_classes.h"

namespace analysis {

utf8_classifier* chosen_utf8_classifier() {
    static utf8_classifier* const chosen = __builtin_cpu_supports("avx2") ? classify_utf8_with_avx2 : classify_utf8_plainly;
    return chosen;
}

}  // namespace analysis
