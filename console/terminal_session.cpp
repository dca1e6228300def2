#include "terminal_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "conio.h"

namespace console {
namespace {

terminal_session* live_session = nullptr;
std::terminate_handler previous_terminate = nullptr;

}  // namespace

terminal_session::terminal_session() {
    std::string why_not;
    terminal_ = terminal::open(why_not);
    if (!terminal_) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why_not.c_str());
        std::exit(EXIT_FAILURE);
    }
    if (terminal_->reads_standard_input())
        standard_input_ = std::make_unique<terminal_line_source>(*terminal_, screen());
    else
        standard_input_ = std::make_unique<descriptor_source>(*terminal_, screen(), 0);
    attach(terminal_.get(), standard_input_.get());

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
    attach(nullptr, nullptr);
    // standard_input_ goes first, then the terminal restores itself.
}

}  // namespace console
