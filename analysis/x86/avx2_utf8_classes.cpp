#include "analysis/x86/avx2_utf8_classes.h"

#include <immintrin.h>

namespace analysis {

namespace {

// The bytes of `half` of at least `least`, as bits.
__attribute__((target("avx2"))) inline std::uint64_t at_least(__m256i half, char least) {
    const __m256i bound = _mm256_set1_epi8(least);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(half, bound), half)));
}

__attribute__((target("avx2"))) inline utf8_classes avx2_utf8_classes(const unsigned char* data) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    utf8_classes classes;
    classes.high = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
    if (classes.high == 0) return classes;
    classes.leads = at_least(low, static_cast<char>(0xC0)) | at_least(high, static_cast<char>(0xC0)) << 32;
    classes.three_byte = at_least(low, static_cast<char>(0xE0)) | at_least(high, static_cast<char>(0xE0)) << 32;
    classes.four_byte = at_least(low, static_cast<char>(0xF0)) | at_least(high, static_cast<char>(0xF0)) << 32;
    return classes;
}

}  // namespace

__attribute__((target("avx2"), flatten)) std::size_t walk_utf8_with_avx2(const unsigned char* data, std::size_t size,
                                                                         std::size_t at, utf8_tables& tables) {
    return walk_utf8_groups<avx2_utf8_classes>(data, size, at, tables);
}

}  // namespace analysis
