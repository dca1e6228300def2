// Why the program is to end, once a signal, a key or a device gone has asked for it: the
// first reason stands, whatever asks after it, on every device.
#pragma once

#include <optional>

#include "system/exit_status.h"

namespace console {

class program_ending {
public:
    // Asks for the end with `status`; `by_signal` when a signal sent to the process asked.
    void ask(zk_system::exit_status status, bool by_signal = false) {
        if (status_) return;
        status_ = status;
        by_signal_ = by_signal;
    }
    const std::optional<zk_system::exit_status>& status() const { return status_; }
    // An interrupt from the Ctrl-C key, not from a signal: it interrupts the whole job, as the
    // terminal's own interrupt would.
    bool interrupt_from_the_key() const { return status_ == zk_system::exit_status::interrupted && !by_signal_; }

private:
    std::optional<zk_system::exit_status> status_;
    bool by_signal_ = false;
};

}  // namespace console
