// What the console needs from the device behind it: showing the screen and reading keys.
// The terminal is one; tests put their own in its place.
#pragma once

#include <optional>

#include "key_decoder.h"
#include "screen_model.h"

namespace console {

class backend {
public:
    virtual ~backend() = default;
    // Shows the model now (only what changed) and rings its bells.
    virtual void present(screen_model& model) = 0;
    // Waits for the next key. Shows the model first.
    virtual key read_key(screen_model& model) = 0;
    // Shows the model, then waits until `fd` (a pipe or file on the standard input) can be
    // read, answering resizes and signals meanwhile.
    virtual void wait_readable(int fd, screen_model& model) = 0;
    // For long work between two waits, without waiting: answers signals and resizes and
    // shows the model; keys typed meanwhile are kept for later key reads. The status the
    // program is to end with, once a signal or a Ctrl-C has asked for its end: the caller
    // stops its work and ends the program with it.
    virtual std::optional<int> check_for_end(screen_model& model) = 0;
    // Ends the program with this status, giving the device back as it was found.
    [[noreturn]] virtual void end_program(int status) = 0;
};

}  // namespace console
