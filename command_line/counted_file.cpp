#include "counted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "text_file.h"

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

// A stream with no size to share out: its blocks counted one after another as they come,
// until its end or the byte that ends the data.
std::optional<analysis::byte_counts> count_stream(int fd) {
    analysis::mapped_pages block(std::size_t{256} << 10);
    analysis::text_byte_counter counter;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        const auto size = static_cast<std::size_t>(got);
        if (counter.count(std::span<const unsigned char>(block.data(), size)) < size) break;
    }
    analysis::byte_counts counts{};
    counter.add_to(counts);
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
