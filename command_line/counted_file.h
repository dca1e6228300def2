// A file counted for the listing exactly as the screen counts it: in text mode, by the same
// counting, into the same 64-bit counts, and as UTF-8 characters too where they are read so.
#pragma once

#include <optional>
#include <string>

#include "analysis/byte_counting.h"
#include "analysis/character_counting.h"
#include "system/result.h"
#include "text/encoding.h"

namespace command_line {

// The name of the standard input among the files to list.
inline constexpr const char* standard_input_name = "-";

// A file's counts and the encoding its characters are read in; with UTF-8 its characters
// from 128 up are in `characters`.
struct counted_text {
    analysis::byte_counts bytes{};
    analysis::character_counts characters;
    text::encoding encoding = text::encoding::cp852;
};

// Why a file has no counts.
struct count_failure {
    enum class kind {
        not_opened,  // `error` tells why
        read_error,
        shrank,   // the file was cut short while it was read
        changed,  // ... and has grown again since
    };
    kind what = kind::not_opened;
    // The system's error number when not opened; 0 for a kind of file that is not read (a
    // device, a socket).
    int error = 0;
};

using counted_file = zk_system::result<counted_text, count_failure>;

// The counts of the file's data read in `encoding`, or in the one its bytes show (none
// given), or why there are none. A FIFO or a pipe (a named one, /dev/stdin, <(cmd)) is counted
// as it comes, and so is the standard input when it is a pipe or a terminal; the standard
// input is counted as the file it is otherwise, from its position on.
counted_file count_file(const std::string& name, std::optional<text::encoding> encoding);

}  // namespace command_line
