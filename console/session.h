// The console for the life of the program: its device opened, bound to the screen and attached
// with the standard input behind it, and given back on every way out. Each device's room holds
// the constructor for its own system, and the build links the one it draws on: the terminal's
// is console/terminal/terminal_session.cpp, the Windows console's
// console/windows/console_window_session.cpp; what the sessions share is attached_device.
#pragma once

#include <memory>

namespace console {

class attached_device;

class session {
public:
    // Without a device that can show the screen and give keys, says why on the error output
    // and ends the program with exit_status::failure.
    session();
    // The last screen stays shown; the device is given back as it was found.
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

private:
    std::unique_ptr<attached_device> attached_;
};

}  // namespace console
