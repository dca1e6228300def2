// The loops that count a piece of text data into the pair table, one for each kind of
// processor that has a faster way than the plain one, and the one of them this process
// counts with: the fastest the processor running it has, chosen once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/utf8_classes.h"

namespace analysis {

struct counting_kernel {
    // How ZK_COUNTING_KERNEL names it: "scalar", "avx2".
    std::string_view name;
    // Counts the bytes of `data` before its first 26, each two as one pair in `pairs` (slot
    // first byte | second << 8 as the processor loads them) and a last one alone in
    // `singles`, and returns how many they were: the index of that 26, or size when there is
    // none. Slots and singles wrap as unsigned numbers, so a kernel may count bytes past the
    // 26 and take them off again. At most 16 KiB at a time.
    std::size_t (*count)(std::uint32_t* pairs, std::uint64_t* singles, const unsigned char* data, std::size_t size);
    // The same processor's walk over UTF-8 data, for its characters past ASCII.
    utf8_walker* walk_utf8;
};

// Every kernel the processor running this process can run, the plain one first and the
// fastest last.
std::span<const counting_kernel> runnable_counting_kernels();

// The last of those, unless the environment's ZK_COUNTING_KERNEL names another of them, as
// the tests and benchmarks do to measure and check each.
const counting_kernel& chosen_counting_kernel();

// The plain kernel, which every processor runs.
extern const counting_kernel scalar_counting_kernel;

}  // namespace analysis
