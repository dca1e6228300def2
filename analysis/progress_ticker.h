// Reporting the progress of counting now and then: every interval of wall time from the
// start, never for counting done sooner. Each report says whether the first report's delay
// has passed, before which the progress is not to be shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <utility>

namespace analysis {

// Called every interval while counting a large file: how many of its bytes are done so far,
// and whether to show that yet.
using count_progress = std::function<void(std::uint64_t done, std::uint64_t size, bool show)>;

class progress_ticker {
public:
    using clock = std::chrono::steady_clock;

    // A stop requested through `stop` (by the progress callback, say) ends the counting.
    progress_ticker(count_progress progress, std::uint64_t size, clock::duration interval,
                    clock::duration first_report_delay, std::stop_token stop = {})
        : progress_(std::move(progress)), size_(size), interval_(interval), stop_(std::move(stop)) {
        const clock::time_point start = clock::now();
        next_ = start + interval;
        shown_from_ = start + first_report_delay;
    }

    // When the next report is due.
    clock::time_point next() const { return next_; }

    // Reports `done` if a report is due. False once a stop has been requested: the counting
    // ends at once.
    bool tick(std::uint64_t done) {
        const clock::time_point now = clock::now();
        if (now >= next_) {
            next_ = now + interval_;
            if (progress_) progress_(done, size_, now >= shown_from_);
        }
        return !stop_.stop_requested();
    }

private:
    count_progress progress_;
    std::uint64_t size_;
    clock::duration interval_;
    clock::time_point next_;
    clock::time_point shown_from_;
    std::stop_token stop_;
};

}  // namespace analysis
