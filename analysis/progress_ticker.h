// Reporting the progress of counting now and then: every interval of wall time from the
// start, never for counting done sooner.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace analysis {

// Called now and then while counting a large file: how many of its bytes are done so far.
using count_progress = std::function<void(std::uint64_t done, std::uint64_t size)>;

class progress_ticker {
public:
    using clock = std::chrono::steady_clock;

    // A stop requested through `stop` (by the progress callback, say) ends the counting.
    progress_ticker(const count_progress& progress, std::uint64_t size, clock::duration interval,
                    std::stop_token stop = {})
        : progress_(progress), size_(size), interval_(interval), next_(clock::now() + interval), stop_(std::move(stop)) {}
    // It keeps a reference: a temporary would be gone before the first report.
    progress_ticker(count_progress&&, std::uint64_t, clock::duration, std::stop_token = {}) = delete;

    // When the next report is due.
    clock::time_point next() const { return next_; }

    // Reports `done` if a report is due. False once a stop has been requested: the counting
    // ends at once.
    bool tick(std::uint64_t done) {
        const clock::time_point now = clock::now();
        if (now >= next_) {
            next_ = now + interval_;
            if (progress_) progress_(done, size_);
        }
        return !stop_.stop_requested();
    }

private:
    const count_progress& progress_;
    std::uint64_t size_;
    clock::duration interval_;
    clock::time_point next_;
    std::stop_token stop_;
};

}  // namespace analysis
