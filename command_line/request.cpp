#include "command_line/request.h"

#include <getopt.h>

#include <string_view>

namespace command_line {
namespace {

constexpr int json_option = 1000;  // a long option without a short one

constexpr option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, 'l'},
    {"json", no_argument, nullptr, json_option},
    {nullptr, 0, nullptr, 0},
};

request usage_error(usage_problem problem, std::string culprit) {
    request r;
    r.what = action::usage_error;
    r.problem = problem;
    r.culprit = std::move(culprit);
    return r;
}

// Why getopt_long stopped at an option, and that option as the user wrote it. It gives
// the code of the option it knows that came with an argument it takes none of, 0 for a long
// option it does not know (then the last argument it took), and a short one's letter.
request rejected(int argc, char* argv[], int code) {
    for (const option& o : long_options)
        if (o.name != nullptr && o.val == code)
            return usage_error(usage_problem::option_takes_no_argument, std::string("--") + o.name);
    if (code != 0) return usage_error(usage_problem::unknown_option, std::string{'-', static_cast<char>(code)});
    const int at = optind - 1;
    const std::string_view written = at > 0 && at < argc ? argv[at] : "";
    return usage_error(usage_problem::unknown_option, std::string(written.substr(0, written.find('='))));
}

}  // namespace

request read_request(int argc, char* argv[]) {
    bool help = false;
    bool version = false;
    bool listing = false;
    bool json = false;
    optind = 0;  // getopt_long starts afresh (and reads the GNU extensions) on every call
    opterr = 0;  // its own messages are not in the program's words or language
    for (;;) {
        const int found = ::getopt_long(argc, argv, "hVl", long_options, nullptr);
        if (found == -1) break;
        switch (found) {
            case 'h': help = true; break;
            case 'V': version = true; break;
            case 'l': listing = true; break;
            case json_option: json = true; break;
            default: return rejected(argc, argv, optopt);
        }
    }
    std::vector<std::string> operands(argv + optind, argv + argc);

    request r;
    if (help) {
        r.what = action::help;
    } else if (version) {
        r.what = action::version;
    } else if (listing || json) {
        if (operands.empty()) return usage_error(usage_problem::no_file_to_list, {});
        r.what = action::listing;
        r.files = std::move(operands);
        r.json = json;
    } else if (operands.size() > 1) {
        return usage_error(usage_problem::more_than_one_file, operands[1]);
    } else if (operands.size() == 1) {
        r.first_name = operands[0];
    }
    return r;
}

}  // namespace command_line
