// A stretch of an open file handed to a way of counting, and how its counting ended: what
// every way of counting shares, so that each is one function of the same kind and the
// rule for where the data ended is written once.
#pragma once

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "analysis/positioned_read.h"
#include "analysis/progress_ticker.h"
#include "analysis/text_file_options.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace analysis {

// The end of a stretch of a file that told no size: it goes as far as the file does.
inline constexpr std::uint64_t unknown_end = std::numeric_limits<std::uint64_t>::max();

// [begin, end) of the open file `fd`, its position at begin. The counting reports through
// `ticker` and uses at most `threads` threads. With `characters`, the data is UTF-8 and its
// characters are counted too, appended there as a stretch after all it holds.
struct stretch {
    int fd = -1;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    progress_ticker& ticker;
    const text_file_options& options;
    unsigned threads = 1;
    character_counts* characters = nullptr;
};

// How counting a stretch of a file ended, and where.
struct stretch_end {
    enum class kind { complete, data_end, read_error, stopped };
    kind how;
    // The end of the stretch when complete, else the offset of the first byte not counted
    // (when stopped: its start, none of its counts added).
    std::uint64_t offset;
};

// A way of counting: adds the data bytes of the stretch to `counts` as reading them in
// order would, up to the first 26, the first read error or an end of the file that comes
// early, and tells how it ended; none, with nothing counted and the file's position
// unmoved, when this way does not take the stretch (too short for it, or its threads or
// buffers not had).
using way_of_counting = std::optional<stretch_end>(const stretch& part, byte_counts& counts);

// How the stretch ended at a block: `read` is what reading `wanted` bytes at `offset` gave,
// `data` how many of them were data, before a 26. None while the stretch goes on.
inline std::optional<stretch_end> block_end(std::uint64_t offset, std::size_t wanted, const positioned_read& read,
                                            std::size_t data) {
    if (data < read.size) return stretch_end{stretch_end::kind::data_end, offset + data};
    // A read error, or a file that ends sooner than its size said.
    if (read.size < wanted)
        return stretch_end{read.error != 0 ? stretch_end::kind::read_error : stretch_end::kind::data_end,
                           offset + read.size};
    return std::nullopt;
}

}  // namespace analysis
