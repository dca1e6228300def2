#include "terminal_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "console.h"

namespace console {
namespace {

terminal_session* live_session = nullptr;
std::terminate_handler previous_terminate = nullptr;

// The terminal; without one that can show the screen, the reason on the error output and the
// end of the program.
std::unique_ptr<terminal> open_terminal() {
    std::string why_not;
    std::unique_ptr<terminal> opened = terminal::open(why_not);
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why_not.c_str());
        std::exit(EXIT_FAILURE);
    }
    return opened;
}

}  // namespace

terminal_session::terminal_session() : terminal_(open_terminal()), names_(names_in(terminal_->characters())) {
    if (terminal_->reads_standard_input())
        standard_input_ = std::make_unique<terminal_line_source>(*terminal_, screen(), *names_);
    else
        standard_input_ = std::make_unique<descriptor_source>(*terminal_, screen(), 0);
    attach(terminal_.get(), standard_input_.get(), *names_);

    live_session = this;
    // An exception nobody caught still gives the terminal back before the abort.
    previous_terminate = std::set_terminate([] {
        if (live_session) {
            attach(nullptr, nullptr);
            live_session->terminal_.reset();
        }
        std::abort();
    });
}

terminal_session::~terminal_session() {
    std::set_terminate(previous_terminate);
    live_session = nullptr;
    // The last screen stays on the terminal, even one that keys typed ahead never let a
    // key read show.
    refresh();
    attach(nullptr, nullptr);
    // standard_input_ goes first, then the terminal restores itself.
}

}  // namespace console
