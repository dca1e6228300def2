#include "analysis/x86/avx2_utf8_classes.h"


#define NOTESTZ
#include <immintrin.h>

namespace analysis {

namespace {

// The bytes of the group, 32 in `low` and 32 in `high`, that are past ASCII and, as signed
// numbers, above `bound`, as bits.
__attribute__((target("avx2"))) inline std::uint64_t above(__m256i low, __m256i high, char bound,
                                                           std::uint64_t past_ascii) {
    const __m256i bounds = _mm256_set1_epi8(bound);
    return past_ascii & (static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(low, bounds))) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(high, bounds)))}
                             << 32);
}

__attribute__((target("avx2"))) inline utf8_classes avx2_utf8_classes(const unsigned char* data) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    utf8_classes classes;
    classes.high = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
    if (classes.high == 0) return classes;
    // Past ASCII, as signed bytes: the leads are C0 (-64) and up, the 3-byte ones E0 (-32) and
    // up, the 4-byte ones F0 (-16) and up.
    classes.leads = above(low, high, -65, classes.high);
    // Most groups of European text have no lead of 3 bytes or more: one test tells.
    const __m256i two_byte_top = _mm256_set1_epi8(static_cast<char>(0xDF));
    const __m256i beyond = _mm256_or_si256(_mm256_subs_epu8(low, two_byte_top), _mm256_subs_epu8(high, two_byte_top));
    if (_mm256_testz_si256(beyond, beyond)) return classes;
    classes.three_byte = above(low, high, -33, classes.high);
    classes.four_byte = above(low, high, -17, classes.high);
    return classes;
}

}  // namespace

__attribute__((target("avx2"), flatten)) std::size_t walk_utf8_with_avx2(const unsigned char* data, std::size_t size,
                                                                         std::size_t at, utf8_tables& tables) {
    return walk_utf8_groups<avx2_utf8_classes>(data, size, at, tables);
}

}  // namespace analysis
