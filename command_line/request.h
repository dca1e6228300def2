// What the command line asks of the program, read before anything else is done: the
// dialogue on the screen (perhaps with a first file), a listing for scripts, the help or the
// version, or nothing it understands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/encoding.h"

namespace command_line {

enum class action { dialogue, listing, help, version, usage_error };

// Why the command line was not understood, to be told in the locale's language.
enum class usage_problem {
    unknown_option,
    option_takes_no_argument,
    option_needs_argument,
    unknown_encoding,
    no_file_to_list,
    more_than_one_file
};

struct request {
    action what = action::dialogue;
    // With the dialogue: the name its first pass takes as typed.
    std::optional<std::string> first_name;
    // With a listing: the files in order, "-" for the standard input; JSON instead of a table.
    std::vector<std::string> files;
    bool json = false;
    // The encoding the file's characters are read in, for the screen and the listing alike:
    // none when the program is to find it from the file's own bytes. Whether one was asked
    // for, so that the listing says which.
    std::optional<text::encoding> encoding = text::encoding::cp852;
    bool encoding_asked = false;
    // With a usage error: what was wrong, and the argument it was found in.
    usage_problem problem = usage_problem::unknown_option;
    std::string culprit;
};

// The request of the arguments main was given. Options may come in any order among the
// operands, "--" ends them; --help, then --version, outweighs the other options and the
// operands given with it (an option it does not know is still a usage error).
request read_request(int argc, char* argv[]);

}  // namespace command_line
