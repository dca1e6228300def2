/*
 * Counts the asked files one by one and hands each result to write_out before the next is counted.
 * A name goes through count_file; good counts pass through codes_to_list to frequency_table or
 * frequency_json, while a failure goes to the error output and, for JSON, into the array as well.
 * Two flags run through the loop: one picks the separators, the other settles the exit status at
 * the end.
 */
#include "command_line/file_listing.h"

#include "command_line/counted_file.h"
#include "command_line/frequency_listing.h"
#include "command_line/listed_codes.h"
#include "command_line/listing_characters.h"
#include "command_line/messages.h"
#include "command_line/shown_name.h"
#include "command_line/standard_streams.h"

namespace command_line {

zk_system::exit_status list_files(const request& asked) {
    const std::vector<std::string>& files = asked.files;
    const bool json = asked.json;
    const text::character_set characters = listing_characters(json);
    bool all_read = true;
    bool first = true;
    if (json) write_out("[");
    for (const std::string& name : files) {
        counted_file counted = count_file(name, asked.encoding);
        // Written before the outcome is looked at, since a failed file takes a place in the array
        // too: two files give "[", a newline, the first object, a comma and newline, the second.
        if (json) write_out(first ? "\n" : ",\n");
        if (!counted) {
            write_error(unreadable_file_text(name, counted.failure()));
            if (json) write_out(unreadable_json(name, failure_reason(counted.failure()), characters));
            all_read = false;
        } else {
            const counted_text& found = counted.value();
            const bool utf8 = found.encoding == text::encoding::utf8;
            const std::int64_t invalid = utf8 ? found.characters.invalid() : 0;
            // Nothing is lost unsaid: an invalid sequence is counted as U+FFFD, and told once.
            if (invalid > 0) write_error(invalid_sequences_text(name, invalid));
            const listed_codes listed = codes_to_list(found.bytes, found.encoding, found.characters);
            if (json) {
                std::optional<reading> read;
                // With "auto", asked.encoding is empty though encoding_asked is set, so the
                // encoding reported is the one found.
                if (asked.encoding_asked) read = reading{found.encoding, invalid};
                write_out(frequency_json(name, listed, characters, read));
            } else {
                if (files.size() > 1) {
                    if (!first) write_out("\n");
                    write_out(shown_name(name) + '\n');
                }
                write_out(frequency_table(listed, characters));
                // The encoding the file's bytes chose, after the total.
                if (!asked.encoding) write_out("encoding\t" + std::string(text::encoding_name(found.encoding)) + '\n');
            }
        }
        // A table not written leaves no blank line before the next.
        if (json || counted) first = false;
    }
    // With no files at all the array closes at once, as "[]".
    if (json) write_out(first ? "]\n" : "\n]\n");
    return output_done(all_read ? zk_system::exit_status::success : zk_system::exit_status::failure);
}

}  // namespace command_line
