#include "command_line/counted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/stretch_count.h"
#include "analysis/detected_encoding.h"
#include "analysis/text_file.h"

namespace command_line {
namespace {

// Counted as UTF-8 characters too when they are asked for or the encoding is to be found.
bool counts_characters(std::optional<text::encoding> encoding) { return encoding.value_or(text::encoding::utf8) == text::encoding::utf8; }

// The encoding asked for, or the one the counts show.
counted_text chosen(counted_text counted, std::optional<text::encoding> encoding) {
    counted.encoding = encoding ? *encoding : analysis::detected_encoding(counted.bytes, counted.characters);
    return counted;
}

std::optional<counted_text> count_named(const std::string& name, std::optional<text::encoding> encoding) {
    analysis::text_file file(name);
    if (file.fail()) return std::nullopt;
    counted_text counted;
    if (counts_characters(encoding))
        file.count_rest(counted.bytes, counted.characters);
    else
        file.count_rest(counted.bytes);
    if (!file.eof()) return std::nullopt;
    return chosen(std::move(counted), encoding);
}

// A stream with no size to share out, counted as the program counts a file of no known
// size: as it comes, until its end or the byte that ends the data.
std::optional<counted_text> count_stream(int fd, std::optional<text::encoding> encoding) {
    const analysis::text_file_options options;
    const analysis::count_watch unwatched;
    analysis::progress_ticker ticker(unwatched, 0, options.progress_interval);
    counted_text counted;
    analysis::stretch whole{fd, 0, analysis::unknown_end, ticker, options};
    if (counts_characters(encoding)) whole.characters = &counted.characters;
    const analysis::stretch_end end = analysis::count_stretch(whole, counted.bytes);
    if (end.how == analysis::stretch_end::kind::read_error) return std::nullopt;
    counted.characters.end_data();
    return chosen(std::move(counted), encoding);
}

}  // namespace

std::optional<counted_text> count_file(const std::string& name, std::optional<text::encoding> encoding) {
    if (name != standard_input_name) return count_named(name, encoding);
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return std::nullopt;
    if (S_ISREG(info.st_mode)) return count_named("/dev/stdin", encoding);
    return count_stream(STDIN_FILENO, encoding);
}

}  // namespace command_line
