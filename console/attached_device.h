// A device and the standard input behind it, attached to the console while this lives: the
// part of every session (session.h) that is the same whatever the device.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "console/device.h"
#include "console/input/standard_input.h"
#include "console/line_editing.h"
#include "system/process_end.h"
#include "system/result.h"
#include "text/character_set.h"

namespace console {

// The device a session opened; where none could be, the reason on the error output and the
// end of the program with exit_status::failure.
template <class opened_device>
std::unique_ptr<opened_device> opened_or_ended(zk_system::result<std::unique_ptr<opened_device>, std::string> opened) {
    if (!opened) {
        zk_system::say_at_the_end(opened.failure());
        zk_system::end_process(zk_system::exit_status::failure);
    }
    // cppcheck-suppress returnStdMoveLocal ; value() is a reference into the result: only a move empties it
    return std::move(opened.value());
}

// Memory ran out where the program cannot go on without it: said as every shortage is, and the
// program ends with exit_status::failure. Whoever holds the device gives it back first.
[[noreturn]] void end_for_want_of_memory();

class attached_device {
public:
    // The standard input is read as lines typed at the device, edited with the keys of
    // `editing`, when it is the device, and as it comes when it is a pipe or a file; names
    // read from it are in `names`, which lives as long as the device. An exception nobody
    // catches gives the device back before the program aborts; memory that ran out is said
    // then, and the program ends as end_for_want_of_memory() ends it.
    attached_device(std::unique_ptr<device> shown_on, bool reads_standard_input, const text::character_set& names,
                    const line_editing& editing = {});
    // The last screen stays shown, even one that keys typed ahead never let a key read show;
    // the standard input goes first, then the device gives itself back.
    ~attached_device();
    attached_device(const attached_device&) = delete;
    attached_device& operator=(const attached_device&) = delete;

private:
    std::unique_ptr<device> shown_on_;
    std::unique_ptr<byte_source> standard_input_;
};

}  // namespace console
