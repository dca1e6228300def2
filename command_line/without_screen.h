// What the command line asks for that needs no screen: the help, the version, the message
// for a command line not understood, and the listing for scripts.
#pragma once

#include "command_line/request.h"
#include "system/exit_status.h"

namespace command_line {

// Carries out any request but the dialogue, and gives the status the program ends with.
zk_system::exit_status answer_without_screen(const request& r);

}  // namespace command_line
