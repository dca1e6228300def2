// What the Windows console tells a program beside its keys: Ctrl-C (where the console takes it
// for itself), Ctrl-Break, and the window closing, the user logging off or the system shutting
// down. The console calls its handler on a thread of its own; the handler only notes the event
// and wakes whoever waits on wake_handle(), which answers it.
#pragma once

#include <optional>

#include "system/exit_status.h"

namespace console::control_events {

// Installs the handler; false when the console refuses it.
bool start();
// Removes it.
void stop();

// Signalled while a noted event waits to be taken; what waits for keys waits for it too.
void* wake_handle();
// The Ctrl-C presses noted since the last call, which are keys like any other.
int take_ctrl_c_presses();
// The status the program is to end with once Ctrl-Break or the window's end has asked for it.
std::optional<zk_system::exit_status> asked_end();

}  // namespace console::control_events
