// How a text file is read and counted: the sizes and thread counts, which tests and
// benchmarks set, and defaults for the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace analysis {

struct text_file_options {
    // Bytes asked of the system in one read, and the size of each read buffer.
    std::size_t block_size = std::size_t{256} << 10;
    // Threads that count a large file; 0 means one for each core, up to 16.
    unsigned threads = 0;
    // A file shares out its bytes only while every thread gets at least this many.
    std::uint64_t min_part_size = std::uint64_t{8} << 20;
    // A thread done early takes over half of another's part only while this many bytes of
    // it are left: out of the page cache a new stretch starts with a short read-ahead, which
    // a short stretch never outgrows, so splits near the end would slow the reading down (a
    // cold 1 GiB on 15 threads took 8% longer with splits down to 16 MiB than with none). A
    // stretch the page cache holds is split down to two blocks.
    std::uint64_t min_split_size = std::uint64_t{64} << 20;
    // A stretch of at least this many bytes that is mostly out of the page cache, and longer
    // than the cache could keep (below), is read straight from the disk in blocks of this
    // size (rounded up to whole pages of the disk's alignment) into a ring of this many
    // buffers, by this many threads, each reading the next block not yet taken, while at
    // most this many count them. Blocks of 1.5 MiB read within a few per cent of larger
    // ones, and four of them fill three huge pages, where four of 2 MiB took a fourth more
    // memory; with two reads in flight the disk never waits for a reader to wake, and the
    // ring lets the reading run ahead of a count that falls behind for a moment. A second
    // counting thread is worth its core, as one counts slower than the disk gives.
    std::uint64_t min_disk_read_size = std::uint64_t{64} << 20;
    std::size_t disk_block_size = std::size_t{3} << 19;
    unsigned disk_buffers = 4;
    unsigned disk_readers = 2;
    unsigned disk_counting_threads = 2;
    // A stretch is read through the page cache, so that counting the file again finds it
    // there, unless it is longer than this share of the memory the system could give without
    // taking it from programs (its own estimate, read once, when the first file is counted):
    // the cache could not keep such a file, so filling it would only push out what other
    // programs use and still leave the next count a cold one. Half leaves the other half to
    // the programs that start or grow while the file is kept. Through the cache a cold file
    // keeps the disk busy with the system's read-ahead of every thread's part.
    double cache_share = 0.5;
    // Whether a long stretch is read straight from the disk even while it is in the page
    // cache or the cache has room for it: tests take that way so on any file and any
    // machine, whatever the memory meanwhile.
    bool disk_read_always = false;
    // How often the counting's watch is asked whether to stop and told the progress. Each
    // time also lets the program look at the console, so a signal or a Ctrl-C stops the
    // count well within a tenth of a second, at next to no cost.
    std::chrono::steady_clock::duration progress_interval = std::chrono::milliseconds(20);
};

}  // namespace analysis
