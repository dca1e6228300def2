#include "terminal_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "conio.h"

namespace console {
namespace {

terminal_session* live_session = nullptr;
std::terminate_handler previous_terminate = nullptr;

}  // namespace

terminal_session::terminal_session() : terminal_(terminal::open()) {
    if (!terminal_) {
        std::fprintf(stderr, "%s: brak terminala, z którego można czytać klawisze\n", program_invocation_short_name);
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
    // The last screen stays on the terminal, even one that keys typed ahead never let a
    // key read show.
    refresh();
    attach(nullptr, nullptr);
    // standard_input_ goes first, then the terminal restores itself.
}

}  // namespace console
