#include "file_listing.h"

#include <langinfo.h>

#include <string_view>

#include "character_set.h"
#include "counted_file.h"
#include "frequency_listing.h"
#include "messages.h"
#include "standard_streams.h"

namespace command_line {
namespace {

// The set the table writes its characters in: the locale's, plain ASCII in the C locale
// (which the screen takes for UTF-8, as terminals mostly mean it, but a script there asks
// for ASCII).
console::character_set table_characters() {
    const console::character_set locale_set = console::character_set::of_locale();
    if (std::string_view(::nl_langinfo(CODESET)) == "ANSI_X3.4-1968") return console::character_set::named("ASCII");
    return locale_set;
}

}  // namespace

zk_system::exit_status list_files(const std::vector<std::string>& files, bool json) {
    const console::character_set characters = json ? console::character_set::of_locale() : table_characters();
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
