// The goals' anchor on one core, a program of its own: the plain pair-table loop
// (plain_count.h) over the file named, built with the program's flags and started as the
// program is, so that it pays for no more than its loop and its process.
#include "bench/plain_count.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    plain_count::counts counts{};
    const bool read = plain_count::count_file<plain_count::pair_table>(fd, counts);
    ::close(fd);
    // The counts are written out, so that the loop is not left out as unused.
    return read && std::fwrite(counts.data(), sizeof counts, 1, stdout) == 1 ? 0 : 1;
}
