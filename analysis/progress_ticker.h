// Asking the watch of a count now and then: every interval of wall time from the start,
// never for counting done sooner.
#pragma once

#include "analysis/count_watch.h"

#include <chrono>
#include <cstdint>

namespace analysis {

class progress_ticker {
public:
    using clock = std::chrono::steady_clock;

    progress_ticker(const count_watch& watch, std::uint64_t size, clock::duration interval)
        : watch_(watch), size_(size), interval_(interval) {
        const clock::time_point start = clock::now();
        next_ = start + interval;
        shown_from_ = start + watch.first_report_delay;
    }

    // When the next report is due.
    clock::time_point next() const { return next_; }

    // Asks the watch, if a report is due, whether to stop and then reports `done`. False
    // when the watch wants a stop: the counting ends at once.
    bool tick(std::uint64_t done) {
        const clock::time_point now = clock::now();
        if (now < next_) return true;
        next_ = now + interval_;
        if (watch_.stop_wanted && watch_.stop_wanted()) return false;
        if (watch_.progress && now >= shown_from_) watch_.progress(done, size_);
        return true;
    }

private:
    const count_watch& watch_;
    std::uint64_t size_;
    clock::duration interval_;
    clock::time_point next_;
    clock::time_point shown_from_;
};

}  // namespace analysis
