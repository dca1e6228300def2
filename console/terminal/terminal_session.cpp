// The console's session on the real terminal: the terminal opened in raw mode, and the
// standard input read from it, or from the pipe or file it is.
#include "console/session.h"

#include <new>
#include <utility>

#include "console/attached_device.h"
#include "console/terminal/terminal.h"

namespace console {

session::session() {
    std::unique_ptr<terminal> shown_on = opened_or_ended(terminal::open());
    try {
        const bool reads_standard_input = shown_on->reads_standard_input();
        // Names typed at the terminal and names from a pipe are in its character set alike.
        const text::character_set& names = shown_on->characters();
        const line_editing editing = shown_on->editing_keys();
        attached_ = std::make_unique<attached_device>(std::move(shown_on), reads_standard_input, names, editing);
    } catch (const std::bad_alloc&) {
        shown_on.reset();  // given back, where the attached device had not taken it yet
        end_for_want_of_memory();
    }
}

}  // namespace console
