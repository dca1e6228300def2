// The console's own services, for its parts (the standard input's sources), the session that
// opens the device, and tests: the screen to draw on, the attached device's keys and waits.
#pragma once

#include "console/key.h"
#include "console/key_source.h"
#include "text/character_set.h"

namespace console {

class byte_source;
class device;
class screen_model;

// The one screen every operation draws on.
screen_model& model();
// The device that shows the screen and gives keys, bound to the screen here, and the standard
// input; tests attach their own. Null detaches. Names read from the standard input are in
// `names`, which stays while attached.
void attach(device* shown_on, byte_source* standard_input, const text::character_set& names = text::character_set::utf8());
// The keys, the waits and the end of the attached device, for the standard input's sources.
key_source& keys();
// The next key of the attached device, the screen shown first; without a device the program
// ends with exit_status::failure.
key read_key();
// Shows the screen, then waits until `fd` can be read (see device::wait_readable).
void wait_readable(int fd);

}  // namespace console
