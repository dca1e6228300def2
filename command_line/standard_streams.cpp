#include "command_line/standard_streams.h"

#include <cstdio>

#include "command_line/messages.h"
#include "command_line/stream_text.h"

namespace command_line {

void write_out(std::string_view text) { write_text(stdout, text); }
void write_error(std::string_view text) {
    std::fflush(stdout);  // what was written before comes before the message
    write_text(stderr, text);
}

zk_system::exit_status output_done(zk_system::exit_status status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    write_error(write_error_text());
    return zk_system::exit_status::failure;
}

}  // namespace command_line
