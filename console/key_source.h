// What the console hands the standard input's sources (console/input/): the keys of its
// device, the wait for a pipe or a file, and the end of the program, so that the sources ask
// nothing of the console but what they are given.
#pragma once

#include "console/key.h"
#include "system/exit_status.h"

namespace console {

class key_source {
public:
    // The next key, the screen shown first.
    virtual key read_key() = 0;
    // Shows the screen, then waits until `fd` can be read (see device::wait_readable).
    virtual void wait_readable(int fd) = 0;
    // Gives the device back as it was found and ends the program with `status`.
    [[noreturn]] virtual void end_program(zk_system::exit_status status) = 0;

protected:
    ~key_source() = default;
};

}  // namespace console
