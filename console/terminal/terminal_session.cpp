// The console's session on the real terminal: the terminal opened in raw mode, and the
// standard input read from it, or from the pipe or file it is.
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "console.h"
#include "console_services.h"
#include "invoked_name.h"
#include "process_end.h"
#include "standard_input.h"
#include "terminal.h"

namespace console {

struct session::device_parts {
    std::unique_ptr<terminal> shown_on;
    std::unique_ptr<byte_source> standard_input;
};

namespace {

session* live_session = nullptr;
std::terminate_handler previous_terminate = nullptr;

// The terminal; without one that can show the screen, the reason on the error output and the
// end of the program.
std::unique_ptr<terminal> open_terminal() {
    auto opened = terminal::open();
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", zk_system::invoked_name(), opened.failure().c_str());
        zk_system::end_process(zk_system::exit_status::failure);
    }
    return std::move(opened.value());
}

}  // namespace

session::session() : parts_(std::make_unique<device_parts>()) {
    device_parts& parts = *parts_;
    parts.shown_on = open_terminal();
    if (parts.shown_on->reads_standard_input())
        parts.standard_input = std::make_unique<terminal_line_source>();
    else
        parts.standard_input = std::make_unique<descriptor_source>(0);
    // Names typed at the terminal and names from a pipe are in its character set alike.
    attach(parts.shown_on.get(), parts.standard_input.get(), parts.shown_on->characters());

    live_session = this;
    // An exception nobody caught still gives the terminal back before the abort.
    previous_terminate = std::set_terminate([] {
        if (live_session) {
            attach(nullptr, nullptr);
            live_session->parts_->shown_on.reset();
        }
        std::abort();
    });
}

session::~session() {
    std::set_terminate(previous_terminate);
    live_session = nullptr;
    // The last screen stays on the terminal, even one that keys typed ahead never let a
    // key read show.
    refresh();
    attach(nullptr, nullptr);
    // The standard input goes first, then the terminal restores itself.
}

}  // namespace console
