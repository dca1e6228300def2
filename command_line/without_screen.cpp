#include "command_line/without_screen.h"

#include "command_line/file_listing.h"
#include "command_line/messages.h"
#include "command_line/standard_streams.h"

namespace command_line {

zk_system::exit_status answer_without_screen(const request& r) {
    switch (r.what) {
        case action::help: write_out(help_text()); break;
        case action::version: write_out(version_text()); break;
        case action::listing: return list_files(r);
        case action::usage_error: write_error(usage_error_text(r.problem, r.culprit)); return zk_system::exit_status::usage;
        case action::dialogue: return zk_system::exit_status::failure;  // main's own, never asked of this
    }
    return output_done(zk_system::exit_status::success);
}

}  // namespace command_line
