#include "command_line/file_listing.h"

#include "command_line/counted_file.h"
#include "command_line/frequency_listing.h"
#include "command_line/listing_characters.h"
#include "command_line/messages.h"
#include "command_line/standard_streams.h"

namespace command_line {

zk_system::exit_status list_files(const std::vector<std::string>& files, bool json) {
    const text::character_set characters = listing_characters(json);
    bool all_read = true;
    bool first = true;
    if (json) write_out("[");
    for (const std::string& name : files) {
        const auto counts = count_file(name);
        if (!counts) {
            write_error(unreadable_file_text(name));
            all_read = false;
            continue;
        }
        if (json) {
            write_out(first ? "\n" : ",\n");
            write_out(frequency_json(name, *counts, characters));
        } else {
            if (files.size() > 1) write_out((first ? "" : "\n") + name + '\n');
            write_out(frequency_table(*counts, characters));
        }
        first = false;
    }
    if (json) write_out(first ? "]\n" : "\n]\n");
    return output_done(all_read ? zk_system::exit_status::success : zk_system::exit_status::failure);
}

}  // namespace command_line
