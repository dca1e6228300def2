#include "analysis/text_file.h"

#include "analysis/positioned_read.h"
#include "analysis/progress_ticker.h"
#include "analysis/regular_file.h"
#include "analysis/stretch_count.h"

#include <utility>

#include <sys/stat.h>

namespace analysis {

text_file::text_file(std::string_view name, const text_file_options& options, file_kinds kinds)
    : options_(options) {
    open_result file = open_regular_file(name, kinds);
    if (!file) {
        open_failure_ = file.failure();
        failed_ = true;
        return;
    }
    *this = text_file(std::move(file.value()), options);
}

text_file::text_file(opened_file file, const text_file_options& options)
    : fd_(std::move(file.fd)), options_(options), size_(file.size), offset_(file.start) {
    failed_ = !fd_;
}

void text_file::end_data_at(std::uint64_t offset) {
    end_data();
    if (size_ == 0) return;  // a stream, or a file that told no size, ends where it ends
    if (offset < size_) {
        // The data ends early at a 26 or where the file ended: a byte still there that is no
        // 26 was put there after the read found the end.
        unsigned char byte = 0;
        const positioned_read there = read_at(fd_.get(), &byte, 1, offset);
        if (there.size == 0 || byte != 26) cut_short_ = true;
    }
    struct stat now {};
    shorter_now_ = ::fstat(fd_.get(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) < size_;
    if (shorter_now_) cut_short_ = true;
}

void text_file::count_rest(byte_counts& counts, const count_watch& watch) { count_rest_into(counts, nullptr, watch); }

void text_file::count_rest(byte_counts& counts, character_counts& characters, const count_watch& watch) {
    count_rest_into(counts, &characters, watch);
}

void text_file::count_rest_into(byte_counts& counts, character_counts* characters, const count_watch& watch) {
    if (failed_) return;
    progress_ticker ticker(watch, size_, options_.progress_interval);
    stretch rest_of_file{fd_.get(), offset_, size_ > 0 ? size_ : unknown_end, ticker, options_};
    rest_of_file.characters = characters;
    const stretch_end end = count_stretch(rest_of_file, counts);
    switch (end.how) {
    case stretch_end::kind::complete:
    case stretch_end::kind::data_end:
        if (characters) characters->end_data();
        end_data_at(end.offset);
        return;
    case stretch_end::kind::read_error:
    case stretch_end::kind::stopped:
        failed_ = true;  // neither the data's end nor all of it
        return;
    }
}

}  // namespace analysis
