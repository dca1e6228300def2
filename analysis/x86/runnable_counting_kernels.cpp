// On x86 the vector kernel where the processor has AVX2, asked of it once, when the first
// count chooses its kernel: the compiler's own feature test would ask the processor a dozen
// questions at every start, each a trap to the host in a virtual machine, for a program that
// most often counts nothing (the listing of an empty file, --help).
#include "analysis/x86/avx2_counting_kernel.h"

#include <array>

#include <cpuid.h>
#include <immintrin.h>

namespace analysis {

namespace {

// Reads which register states the system saves when it switches threads.
__attribute__((target("xsave"))) unsigned long long saved_register_states() { return _xgetbv(0); }

bool processor_runs_avx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    // AVX, and the system's word on which register states it saves.
    constexpr unsigned has_avx = 1u << 28, system_says_what_it_saves = 1u << 27;
    if ((c & (has_avx | system_says_what_it_saves)) != (has_avx | system_says_what_it_saves)) return false;
    // The vector registers whole: their lower and upper halves.
    constexpr unsigned long long vector_states = 0b110;
    if ((saved_register_states() & vector_states) != vector_states) return false;
    constexpr unsigned has_avx2 = 1u << 5;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & has_avx2) != 0;
}

}  // namespace

std::span<const counting_kernel> runnable_counting_kernels() {
    static const std::array<counting_kernel, 2> kernels{scalar_counting_kernel, avx2_counting_kernel};
    static const std::size_t runnable = processor_runs_avx2() ? 2 : 1;
    return {kernels.data(), runnable};
}

}  // namespace analysis
