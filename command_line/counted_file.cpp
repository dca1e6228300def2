#include "command_line/counted_file.h"

#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/detected_encoding.h"
#include "analysis/regular_file.h"
#include "analysis/stretch_count.h"
#include "analysis/text_file.h"

namespace command_line {
namespace {

zk_system::failed<count_failure> failure(count_failure::kind what, int error = 0) {
    return zk_system::failed{count_failure{what, error}};
}

using analysis::counts_characters;

counted_text chosen(counted_text counted, std::optional<text::encoding> encoding) {
    counted.encoding = analysis::chosen_encoding(encoding, counted.bytes, counted.characters);
    return counted;
}

counted_file counted(analysis::text_file& file, std::optional<text::encoding> encoding) {
    if (const auto& why = file.open_failed()) return failure(count_failure::kind::not_opened, why->error);
    counted_text counted;
    if (counts_characters(encoding))
        file.count_rest(counted.bytes, counted.characters);
    else
        file.count_rest(counted.bytes);
    if (!file.eof()) return failure(count_failure::kind::read_error);
    if (file.cut_short()) return failure(file.shorter_now() ? count_failure::kind::shrank : count_failure::kind::changed);
    return chosen(std::move(counted), encoding);
}

// A stream with no size to share out, counted as the program counts a file of no known
// size: as it comes, until its end or the byte that ends the data.
counted_file count_stream(int fd, std::optional<text::encoding> encoding) {
    const analysis::text_file_options options;
    const analysis::count_watch unwatched;
    analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
    counted_text counted;
    analysis::stretch whole{fd, 0, analysis::unknown_end, ticker, options};
    if (counts_characters(encoding)) whole.characters = &counted.characters;
    const analysis::stretch_end end = analysis::count_stretch(whole, counted.bytes);
    if (end.how == analysis::stretch_end::kind::read_error) return failure(count_failure::kind::read_error);
    counted.characters.end_data();
    return chosen(std::move(counted), encoding);
}

// The standard input as the file it is, from where its position stands: a copy of the
// descriptor, so that the standard input stays open for a "-" named again. Not reopened by
// a name, which other systems lack.
counted_file count_standard_input_file(const struct stat& info, std::optional<text::encoding> encoding) {
    const off_t position = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    zk_system::owned_descriptor copy(::dup(STDIN_FILENO));
    if (!copy) return failure(count_failure::kind::not_opened, errno);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t start = position > 0 ? static_cast<std::uint64_t>(position) : 0;
    analysis::text_file file(analysis::opened_file{std::move(copy), size, start, false});
    return counted(file, encoding);
}

}  // namespace

counted_file count_file(const std::string& name, std::optional<text::encoding> encoding) {
    if (name != standard_input_name) {
        analysis::text_file file(name, {}, analysis::file_kinds::regular_or_stream);
        return counted(file, encoding);
    }
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return failure(count_failure::kind::not_opened, errno);
    if (S_ISREG(info.st_mode)) return count_standard_input_file(info, encoding);
    return count_stream(STDIN_FILENO, encoding);
}

}  // namespace command_line
