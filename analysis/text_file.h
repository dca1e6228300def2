// A file opened for reading in text mode, the way the analysis reads it: every byte 13
// dropped, the first byte 26 ends the data. Reads fail once the data is used up (the file is
// then failed and at its end) or when the system reports an error (failed, not at its end).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace analysis {

using byte_counts = std::array<std::int64_t, 256>;

// Called now and then while counting a large file: how many of its bytes are done so far.
using count_progress = std::function<void(std::uint64_t done, std::uint64_t size)>;

class text_file {
public:
    // Opens the file of this code page 852 name (given to the system as UTF-8). Only a
    // regular file opens: a missing file, a directory, a FIFO, a device or a socket leave
    // the stream failed from the start, and so does an empty name.
    explicit text_file(std::string_view name);
    ~text_file();
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;

    bool fail() const { return failed_; }
    bool eof() const { return at_end_; }

    // The next byte of the data into `byte`; false when none is left or reading failed.
    bool get(char& byte);

    // Adds every remaining byte of the data to `counts`, exactly as reading them one by
    // one with get() until it fails would, and leaves the stream in the state that leaves.
    void count_rest(byte_counts& counts, const count_progress& progress = {});

private:
    int fd_ = -1;
    bool failed_ = false;
    bool at_end_ = false;
    // ... the read buffer is the implementer's
};

}  // namespace analysis
