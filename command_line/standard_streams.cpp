#include "command_line/standard_streams.h"

#include <cerrno>
#include <cstdio>

#include "command_line/messages.h"
#include "command_line/stream_text.h"

namespace command_line {
namespace {

// The system's error of the first write to the standard output that failed, 0 while none has.
int output_error = 0;

void note_output_error() {
    if (output_error == 0 && std::ferror(stdout)) output_error = errno != 0 ? errno : EIO;
}

}  // namespace

void write_out(std::string_view text) {
    errno = 0;
    write_text(stdout, text);
    note_output_error();
}
void write_error(std::string_view text) {
    errno = 0;
    std::fflush(stdout);  // what was written before comes before the message
    note_output_error();
    write_text(stderr, text);
}

zk_system::exit_status output_done(zk_system::exit_status status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    note_output_error();
    if (flushed && !std::ferror(stdout)) return status;
    write_error(write_error_text(output_error != 0 ? output_error : EIO));
    return zk_system::exit_status::failure;
}

}  // namespace command_line
