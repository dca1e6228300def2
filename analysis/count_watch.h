// What the caller of a long count is asked now and then while it runs, from its own thread:
// whether to stop, and how far the count has got.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace analysis {

struct count_watch {
    // Asked every interval: true ends the count at once, as incomplete.
    std::function<bool()> stop_wanted;
    // How many bytes are done of the size the file told on opening (0 when it told none).
    // Called every interval once `first_report_delay` has passed since the count began.
    std::function<void(std::uint64_t done, std::uint64_t size)> progress;
    std::chrono::steady_clock::duration first_report_delay{};
};

}  // namespace analysis
