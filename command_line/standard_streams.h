// The standard output and error output, as the command line writes them.
#pragma once

#include <string_view>

#include "system/exit_status.h"

namespace command_line {

void write_out(std::string_view text);
void write_error(std::string_view text);

// `status` once all written to the standard output has reached it; a failure, told on the
// error output, when it could not (a full disk, a closed pipe).
zk_system::exit_status output_done(zk_system::exit_status status);

}  // namespace command_line
