#include "analysis/x86/avx2_counting_kernel.h"
#include "analysis/x86/avx2_utf8_classes.h"

#include "analysis/pair_words.h"
#include "text/text_mode.h"

#include <bit>
#include <cstring>

#include <immintrin.h>

namespace analysis {

namespace {

constexpr std::size_t step = 64;

// Each 64 bytes are searched for a 26 in two vectors before their pairs are counted, from
// the same cache lines: the search costs a compare or two a step, and nothing is counted
// that has to come off again.
__attribute__((target("avx2"))) std::size_t count_up_to_the_end(std::uint32_t* pairs, std::uint64_t* singles,
                                                                const unsigned char* data, std::size_t size) {
    const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(text::end_of_text));
    std::size_t i = 0;
    for (; i + step <= size; i += step) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
        const __m256i low_marks = _mm256_cmpeq_epi8(low, end_mark);
        const __m256i high_marks = _mm256_cmpeq_epi8(high, end_mark);
        const __m256i marks = _mm256_or_si256(low_marks, high_marks);
        if (!_mm256_testz_si256(marks, marks)) {
            const std::uint64_t where = static_cast<std::uint32_t>(_mm256_movemask_epi8(low_marks)) |
                                        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high_marks))} << 32;
            const std::size_t kept = i + static_cast<std::size_t>(std::countr_zero(where));
            count_all_pairs(pairs, singles, data + i, kept - i);
            return kept;
        }
        // 64 bytes of one pair over and over (a run of one value, blank CR LF lines) are 32
        // increments of one slot, each waiting on the one before: one addition instead.
        std::uint16_t first_pair;
        std::memcpy(&first_pair, data + i, sizeof first_pair);
        const __m256i repeated = _mm256_set1_epi16(static_cast<short>(first_pair));
        const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi16(low, repeated), _mm256_cmpeq_epi16(high, repeated));
        if (_mm256_movemask_epi8(same) == -1) {
            pairs[first_pair] += step / 2;
            continue;
        }
#pragma GCC unroll 8
        for (std::size_t word = 0; word < step; word += 8) count_pair_word(pairs, data + i + word);
    }
    const void* const end_mark_in_tail = std::memchr(data + i, text::end_of_text, size - i);
    const std::size_t kept =
        end_mark_in_tail ? static_cast<std::size_t>(static_cast<const unsigned char*>(end_mark_in_tail) - data) : size;
    count_all_pairs(pairs, singles, data + i, kept - i);
    return kept;
}

}  // namespace

const counting_kernel avx2_counting_kernel{"avx2", count_up_to_the_end, walk_utf8_with_avx2};

}  // namespace analysis
