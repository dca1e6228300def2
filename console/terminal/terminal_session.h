// The console on the real terminal for the life of the program: the terminal opened in raw
// mode and attached with the standard input behind it, and given back on every way out.
#pragma once

#include <memory>

#include "standard_input.h"
#include "terminal.h"

namespace console {

class terminal_session {
public:
    // Without a terminal to read keys from, or one that cannot show the screen, says so on
    // the error output and ends the program with status 1.
    terminal_session();
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

private:
    std::unique_ptr<terminal> terminal_;
    std::unique_ptr<name_encoding> names_;  // as the terminal types them, and as pipes bring them
    std::unique_ptr<byte_source> standard_input_;
};

}  // namespace console
