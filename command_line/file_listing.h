// The listing for scripts: each file counted and its counts written to the standard output,
// one after another as they are done; the terminal is never touched.
#pragma once

#include <string>
#include <vector>

#include "command_line/request.h"
#include "system/exit_status.h"

namespace command_line {

// One table for each file asked for, read in the encoding asked for, each headed by its name
// (as shown_name writes it) when there are several, or one JSON array of an object for each
// file. A file that cannot be read is named on the error output with the reason, and left out
// of the tables or given its place in the array with its "error"; the others are still
// listed, and the status is then a failure.
zk_system::exit_status list_files(const request& asked);

}  // namespace command_line
