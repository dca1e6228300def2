#include "command_line/request.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace command_line {
namespace {

constexpr int json_option = 1000;  // a long option without a short one

// Each name an encoding is asked for by, matched without regard to case; none for `auto`.
struct encoding_name {
    std::string_view name;
    std::optional<text::encoding> encoding;
};
constexpr encoding_name encoding_names[] = {
    {"cp852", text::encoding::cp852},           {"iso-8859-2", text::encoding::iso_8859_2},
    {"latin2", text::encoding::iso_8859_2},     {"windows-1250", text::encoding::windows_1250},
    {"cp1250", text::encoding::windows_1250},   {"utf-8", text::encoding::utf8},
    {"utf8", text::encoding::utf8},             {"auto", std::nullopt},
};

const encoding_name* named_encoding(std::string_view name) {
    const auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const encoding_name& known : encoding_names)
        if (same(known.name, name)) return &known;
    return nullptr;
}

constexpr option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, 'l'},
    {"json", no_argument, nullptr, json_option},
    {"encoding", required_argument, nullptr, 'e'},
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
// option it does not know (then the last argument it took), and a short one's letter; after
// ':' the code of one that lacks its argument.
request rejected(int argc, char* argv[], int found, int code) {
    if (found == ':') {
        const int at = optind - 1;
        const std::string_view written = at > 0 && at < argc ? argv[at] : "";
        return usage_error(usage_problem::option_needs_argument,
                           written.starts_with("--") ? std::string(written.substr(0, written.find('=')))
                                                     : std::string{'-', static_cast<char>(code)});
    }
    for (const option& o : long_options)
        if (o.name != nullptr && o.val == code && o.has_arg == no_argument)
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
    const encoding_name* encoding = nullptr;
    optind = 0;  // getopt_long starts afresh (and reads the GNU extensions) on every call
    opterr = 0;  // its own messages are not in the program's words or language
    for (;;) {
        const int found = ::getopt_long(argc, argv, ":hVle:", long_options, nullptr);
        if (found == -1) break;
        switch (found) {
            case 'h': help = true; break;
            case 'V': version = true; break;
            case 'l': listing = true; break;
            case json_option: json = true; break;
            case 'e':
                encoding = named_encoding(optarg);
                if (encoding == nullptr) return usage_error(usage_problem::unknown_encoding, optarg);
                break;
            default: return rejected(argc, argv, found, optopt);
        }
    }
    std::vector<std::string> operands(argv + optind, argv + argc);

    request r;
    if (encoding != nullptr) {
        r.encoding = encoding->encoding;
        r.encoding_asked = true;
    }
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
