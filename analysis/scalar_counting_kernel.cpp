#include "analysis/counting_kernel.h"

#include "analysis/pair_words.h"
#include "text/text_mode.h"

#include <cstring>

namespace analysis {

namespace {

// The piece counted first and only then searched for the end of the data: the counting
// takes the bytes from memory while the processor fetches the next ones, and the search
// finds them in the cache. What follows a 26 comes off again.
std::size_t count_then_search(std::uint32_t* pairs, std::uint64_t* singles, const unsigned char* data,
                              std::size_t size) {
    count_all_pairs(pairs, singles, data, size);
    const void* const end_mark = std::memchr(data, text::end_of_text, size);
    if (end_mark == nullptr) return size;
    const auto kept = static_cast<std::size_t>(static_cast<const unsigned char*>(end_mark) - data);
    // Taken off the singles, which the table's fold then makes up: the sums come out exact.
    for (std::size_t i = kept; i < size; ++i) --singles[data[i]];
    return kept;
}

}  // namespace

const counting_kernel scalar_counting_kernel{"scalar", count_then_search, walk_utf8_plainly};

}  // namespace analysis
