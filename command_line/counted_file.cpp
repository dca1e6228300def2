#include "command_line/counted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/stretch_count.h"
#include "analysis/text_file.h"

namespace command_line {
namespace {

std::optional<analysis::byte_counts> count_named(const std::string& name) {
    analysis::text_file file(name);
    if (file.fail()) return std::nullopt;
    analysis::byte_counts counts{};
    file.count_rest(counts);
    if (!file.eof()) return std::nullopt;
    return counts;
}

// A stream with no size to share out, counted as the program counts a file of no known
// size: as it comes, until its end or the byte that ends the data.
std::optional<analysis::byte_counts> count_stream(int fd) {
    const analysis::text_file_options options;
    const analysis::count_watch unwatched;
    analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
    analysis::byte_counts counts{};
    const analysis::stretch_end end = analysis::count_stretch({fd, 0, analysis::unknown_end, ticker, options}, counts);
    if (end.how == analysis::stretch_end::kind::read_error) return std::nullopt;
    return counts;
}

}  // namespace

std::optional<analysis::byte_counts> count_file(const std::string& name) {
    if (name != standard_input_name) return count_named(name);
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return std::nullopt;
    if (S_ISREG(info.st_mode)) return count_named("/dev/stdin");
    return count_stream(STDIN_FILENO);
}

}  // namespace command_line
