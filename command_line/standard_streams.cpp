#include "standard_streams.h"

#include <cstdio>

#include "messages.h"

namespace command_line {

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void write_error(std::string_view text) {
    std::fflush(stdout);  // what was written before comes before the message
    std::fwrite(text.data(), 1, text.size(), stderr);
}

zk_system::exit_status output_done(zk_system::exit_status status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    write_error(write_error_text());
    return zk_system::exit_status::failure;
}

}  // namespace command_line
