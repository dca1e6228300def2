// The command line as read into a request: each option and operand, their order, and what
// is not understood.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line/request.h"
#include "text/encoding.h"

namespace {

using command_line::action;
using command_line::usage_problem;

// Builds the argument array as main receives it: a program name at index 0, then the row's
// arguments, then a null pointer. The strings are taken by value so that they can be changed and
// so that their buffers stay valid during the call; they and argv are gone by the time a test
// looks at the request.
command_line::request read(std::vector<std::string> arguments) {
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "zk_03_07");
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The loop must bind by reference: a copy's buffer would end with each pass.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The count leaves out the closing null: {"-l", "a"} gives a count of 3 and an array of 4
    // pointers.
    return command_line::read_request(static_cast<int>(arguments.size()), argv.data());
}

// Help wins over version, and both win over a listing, whichever comes first; the operands are
// then left out of files. --json asks for a listing even without --list, and after "--" a word
// such as "-l" is a file.
TEST(request, says_what_the_options_and_operands_ask_for) {
    const struct {
        std::vector<std::string> arguments;
        action what;
        std::vector<std::string> files;
        bool json;
    } cases[] = {
        {{}, action::dialogue, {}, false},
        {{"-h"}, action::help, {}, false},
        {{"--help"}, action::help, {}, false},
        {{"--he"}, action::help, {}, false},  // a long option's unambiguous beginning
        {{"-V"}, action::version, {}, false},
        {{"--version"}, action::version, {}, false},
        {{"--version", "--help"}, action::help, {}, false},
        {{"-l", "--help", "a"}, action::help, {}, false},
        {{"-V", "-l", "a"}, action::version, {}, false},
        {{"-hV"}, action::help, {}, false},
        {{"-l", "a"}, action::listing, {"a"}, false},
        {{"--list", "a", "-", "b"}, action::listing, {"a", "-", "b"}, false},
        {{"a", "--list", "b"}, action::listing, {"a", "b"}, false},  // options among the operands
        {{"--list", "--", "-l", "--json"}, action::listing, {"-l", "--json"}, false},
        {{"--list", "--json", "a"}, action::listing, {"a"}, true},
        {{"--json", "a"}, action::listing, {"a"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const command_line::request r = read(c.arguments);
        EXPECT_EQ(r.what, c.what);
        EXPECT_EQ(r.files, c.files);
        EXPECT_EQ(r.json, c.json);
        // A listing puts even a single operand in files, so the dialogue's first name stays unset
        // in all these rows.
        EXPECT_FALSE(r.first_name);
    }
}

// With no listing option, a single operand opens the dialogue. "-" is taken as it stands, and "-h"
// is a name once "--" has ended the options.
TEST(request, takes_one_operand_as_the_first_name_of_the_dialogue) {
    const struct {
        std::vector<std::string> arguments;
        std::string name;
    } cases[] = {
        {{"plik.txt"}, "plik.txt"},
        {{"-"}, "-"},
        {{"--", "-h"}, "-h"},
        {{"nazwa z odstępem.txt"}, "nazwa z odstępem.txt"},
    };
    for (const auto& c : cases) {
        const command_line::request r = read(c.arguments);
        EXPECT_EQ(r.what, action::dialogue) << c.name;
        EXPECT_EQ(r.first_name, c.name);
    }
}

// A mistake outweighs a request for help: "--help --foo" is still a usage error. The culprit is
// the smallest part at fault, so "--foo=1" yields "--foo" and "-lx" yields "-x".
TEST(request, names_what_it_does_not_understand) {
    const struct {
        std::vector<std::string> arguments;
        usage_problem problem;
        // Empty where there is no word to quote, as when a listing has no file, but also when the
        // encoding given is itself empty.
        std::string culprit;
    } cases[] = {
        {{"--foo"}, usage_problem::unknown_option, "--foo"},
        {{"--foo=1"}, usage_problem::unknown_option, "--foo"},
        {{"-x"}, usage_problem::unknown_option, "-x"},
        {{"-lx", "a"}, usage_problem::unknown_option, "-x"},
        {{"--help", "--foo"}, usage_problem::unknown_option, "--foo"},
        {{"--help=yes"}, usage_problem::option_takes_no_argument, "--help"},
        {{"--json=1", "a"}, usage_problem::option_takes_no_argument, "--json"},
        {{"--list"}, usage_problem::no_file_to_list, ""},
        {{"--json"}, usage_problem::no_file_to_list, ""},
        {{"a", "b"}, usage_problem::more_than_one_file, "b"},
        {{"-e", "utf-16", "a"}, usage_problem::unknown_encoding, "utf-16"},
        {{"--encoding=", "a"}, usage_problem::unknown_encoding, ""},
        {{"-l", "a", "-e"}, usage_problem::option_needs_argument, "-e"},
        {{"a", "--encoding"}, usage_problem::option_needs_argument, "--encoding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const command_line::request r = read(c.arguments);
        EXPECT_EQ(r.what, action::usage_error);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.culprit, c.culprit);
    }
}

}  // namespace

namespace {

// The encoding is named without regard to case, for the screen and the listing alike; auto
// leaves it to the file (a name it does not know, or none, is a usage error: above).
TEST(request, reads_the_encoding_asked_for) {
    const struct {
        std::vector<std::string> arguments;
        // Empty for auto; without the option cp852 is expected, as the first row shows.
        std::optional<text::encoding> encoding;
    } cases[] = {
        {{"a"}, text::encoding::cp852},
        {{"-e", "UTF-8", "a"}, text::encoding::utf8},
        {{"--encoding=utf8", "-l", "a"}, text::encoding::utf8},
        {{"-eLatin2", "a"}, text::encoding::iso_8859_2},
        {{"--encoding", "iso-8859-2", "a"}, text::encoding::iso_8859_2},
        {{"-e", "Windows-1250", "a"}, text::encoding::windows_1250},
        {{"-e", "cp1250", "a"}, text::encoding::windows_1250},
        {{"-e", "CP852", "a"}, text::encoding::cp852},
        {{"-e", "auto", "--list", "a"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const command_line::request r = read(c.arguments);
        // The rows mix dialogue and listing, so only the absence of an error is checked here.
        EXPECT_NE(r.what, action::usage_error);
        EXPECT_EQ(r.encoding, c.encoding);
        // True for auto as well. The size serves as the test because the one row without an
        // encoding option is also the one with a single argument; a row such as {"-l", "a"} would
        // need a field of its own.
        EXPECT_EQ(r.encoding_asked, c.arguments.size() > 1);
    }
}

}  // namespace
