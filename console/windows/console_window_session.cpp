// The console's session in the Windows console: the console window opened, and the standard
// input read from it, or from the pipe or file it is. Names are typed as characters and kept
// in UTF-8, by which the file is opened in wide characters.
#include "console/session.h"

#include <utility>

#include "console/attached_device.h"
#include "console/windows/console_window.h"

namespace console {

session::session() {
    std::unique_ptr<console_window> shown_on = opened_or_ended(console_window::open());
    const bool reads_standard_input = shown_on->reads_standard_input();
    attached_ = std::make_unique<attached_device>(std::move(shown_on), reads_standard_input, text::character_set::utf8());
}

}  // namespace console
