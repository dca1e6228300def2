// A file opened for reading in text mode, the way the analysis reads it: every byte 13
// dropped, the first byte 26 ends the data. Its data is counted in one go; the count leaves
// the file failed and at its end once the data is used up, or failed and not at its end
// when the system reports an error or the count is stopped.
#pragma once

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "analysis/count_watch.h"
#include "analysis/regular_file.h"
#include "analysis/text_file_options.h"
#include "system/owned_descriptor.h"
#include "system/resource_shortage.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace analysis {

class text_file {
public:
    // Opens the file of this name, the system's bytes as they are. Only a regular file
    // opens (and a stream, where `kinds` takes one): a missing file, a directory, a device or
    // a socket leave the stream failed from the start, and so does an empty name or one that
    // holds a zero byte.
    explicit text_file(std::string_view name, const text_file_options& options = {},
                       file_kinds kinds = file_kinds::regular);
    // A file opened already, read from `file.start` on.
    explicit text_file(opened_file file, const text_file_options& options = {});

    bool fail() const { return failed_; }
    // Why the file did not open; none when it did.
    const std::optional<open_failure>& open_failed() const { return open_failure_; }
    // What ran out, when that kept the file from opening (the name may be good): said to the
    // user, not taken for a bad name.
    std::optional<zk_system::shortage> shortage() const {
        return open_failure_ ? open_failure_->shortage : std::nullopt;
    }
    bool eof() const { return at_end_; }
    // Whether the file was cut short while it was read: its data ended before the size it
    // had on opening, or it is shorter once read than it was then. What was read is counted.
    bool cut_short() const { return cut_short_; }
    // Whether, cut short, it is shorter now than on opening: it shrank, where otherwise it
    // was cut and has grown again since.
    bool shorter_now() const { return shorter_now_; }

    // Adds every remaining byte of the data to `counts`, each byte kept by text mode once,
    // and leaves the stream in the state its end gives. A large file is shared out among threads; `watch` is asked from this thread. A stop
    // it asks for ends the counting at once: the stream is then failed, not at its end, and
    // the counts are incomplete.
    void count_rest(byte_counts& counts, const count_watch& watch = {});
    // The same for UTF-8 data read from its start: its characters from 128 up are counted
    // into `characters` too, and once the data has ended they are complete.
    void count_rest(byte_counts& counts, character_counts& characters, const count_watch& watch = {});

private:
    void end_data() { failed_ = at_end_ = true; }
    void count_rest_into(byte_counts& counts, character_counts* characters, const count_watch& watch);
    // The end of the data at `offset`, found by the count or a read: cut short when the
    // file ended there before its size, or is shorter now.
    void end_data_at(std::uint64_t offset);

    zk_system::owned_descriptor fd_;
    std::optional<open_failure> open_failure_;
    bool failed_ = false;
    bool at_end_ = false;
    bool cut_short_ = false;
    bool shorter_now_ = false;
    text_file_options options_;
    std::uint64_t size_ = 0;    // the size the system gave when the file opened
    std::uint64_t offset_ = 0;  // where the count starts
};

}  // namespace analysis
