#include "analysis/one_thread_count.h"

#include "analysis/mapped_pages.h"

#include <algorithm>
#include <utility>

namespace analysis {

namespace {

// The buffer to read a file of `size` bytes through, one that told no size with 0: a small
// file needs no large one, one that tells no size gets a page at a time.
std::size_t read_buffer_size(std::uint64_t size, const text_file_options& options) {
    constexpr std::uint64_t page = 4096;
    return static_cast<std::size_t>(std::min<std::uint64_t>(options.block_size, std::max(size, page)));
}

}  // namespace

std::optional<stretch_end> count_on_one_thread(const stretch& part, byte_counts& counts) {
    if (part.begin >= part.end) return stretch_end{stretch_end::kind::complete, part.end};
    // A stretch of no known end is a stream, a pipe among them: what each read gives is
    // counted as it comes, and only a read that gives nothing ends it.
    const bool stream = part.end == unknown_end;
    // A stream's first read takes one page: a file that tells no size is most often empty
    // or short (the system's own files), and a buffer of a whole block would cost its start
    // more than the read. A read that fills the page moves the count to a whole block.
    mapped_pages buffer(read_buffer_size(stream ? 0 : part.end - part.begin, part.options));
    if (!buffer.data()) return std::nullopt;
    text_byte_counter counter;
    utf8_counter characters;
    // Without its tables for the characters, this way takes no stretch, rather than stopping
    // where the first character past ASCII would need them.
    if (part.characters && !characters.take_tables()) return std::nullopt;
    for (std::uint64_t at = part.begin; at < part.end;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), part.end - at));
        const positioned_read read =
            stream ? read_some(part.fd, buffer.data(), wanted) : read_on(part.fd, buffer.data(), wanted);
        const std::size_t data = counter.count({buffer.data(), read.size});
        if (part.characters) characters.count({buffer.data(), data});
        if (const std::optional<stretch_end> end = block_end(at, stream && read.size > 0 ? read.size : wanted, read, data)) {
            counter.add_to(counts);
            if (part.characters) part.characters->append(characters);
            return end;
        }
        at += read.size;
        if (stream && read.size == buffer.size() && buffer.size() < part.options.block_size)
            if (mapped_pages whole(part.options.block_size); whole.data()) buffer = std::move(whole);
        if (!part.ticker.tick(at)) return stretch_end{stretch_end::kind::stopped, part.begin};
    }
    counter.add_to(counts);
    if (part.characters) part.characters->append(characters);
    return stretch_end{stretch_end::kind::complete, part.end};
}

}  // namespace analysis
