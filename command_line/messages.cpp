/*
 * Composes the command line's messages and returns them as strings; printing them is left to the
 * callers. Most pass an English format through translated first and then have formatted put the
 * values in, so a translation has to keep the same placeholders in number. Names and other words
 * of the user go through shown_name before they enter a message. failure_reason is shared by the
 * error line and the JSON listing, which therefore give the same cause in the same words.
 */
#include "command_line/messages.h"

#include <cstring>

#include "command_line/shown_name.h"
#include "command_line/system_error_text.h"
#include "messages/catalogue.h"
#include "messages/formatted.h"

namespace command_line {

using messages::formatted;
using messages::translated;

// The line on the manual page is a message of its own, looked up apart from the long text. The
// values fill the placeholders in order, so the program's name is given twice for the two usage
// lines.
std::string help_text() {
    return formatted(translated("Usage: %s [FILE]\n"
                             "       %s --list [--json] FILE...\n"
                             "Shows how often each character occurs in a text file, on an 80x25 screen:\n"
                             "the total of the codes 32 to 255 and a row for each code that occurs.\n"
                             "With FILE, the first analysis opens FILE as if its name had been typed.\n"
                             "\n"
                             "  -l, --list     print the counts of each FILE for scripts, without the\n"
                             "                 screen: a tab-separated table (- reads the standard input;\n"
                             "                 a pipe or a FIFO is read as it comes)\n"
                             "      --json     print the counts as JSON instead (with or without --list)\n"
                             "  -e, --encoding=NAME  read the file's characters in NAME: cp852 (the\n"
                             "                 default), iso-8859-2 (latin2), windows-1250 (cp1250),\n"
                             "                 utf-8 (utf8), or auto to let the file's bytes decide\n"
                             "  -h, --help     show this help and exit\n"
                             "  -V, --version  show the version and exit\n"
                             "\n"
                             "In the tables' headings and in messages, a name's tab, newline and backslash\n"
                             "are written \\t, \\n and \\\\, and each byte of a control character or that\n"
                             "is not UTF-8 as \\xHH; in JSON such a name is {\"bytes\": \"BASE64\"}.\n"
                             "\n"
                             "Exit status: 0 if all went well, 1 if a file could not be read,\n"
                             "2 if the command line was wrong.\n"),
                  {program_name, program_name}) +
           formatted(translated("\nThe manual page: man %s\n"), {program_name});
}

// GNU's form: the name and version, the copyright as LICENSE has it, the licence, what it
// allows and that it comes without warranty.
std::string version_text() {
    // The first two lines are not looked up for translation. The licence text after them is, but
    // it does not pass through formatted, so it can hold no placeholders.
    return formatted("%s %s\nCopyright (C) 2026 the ZK_03_07 authors\n", {program_name, ZK_VERSION}) +
           translated("License MIT: <https://opensource.org/licenses/MIT>.\n"
                      "This is free software: you are free to use, copy, change and redistribute it,\n"
                      "keeping the copyright and licence notice. There is NO WARRANTY of any kind.\n");
}

// Picks the format by the problem, then fills it in one place. An unknown option -x gives:
// zk_03_07: unknown option '-x'; see 'zk_03_07 --help'. A new problem needs its own case, and a
// format with the three placeholders filled below or a branch of its own.
std::string usage_error_text(usage_problem problem, std::string_view culprit) {
    const char* format = nullptr;
    switch (problem) {
        case usage_problem::unknown_option: format = translated("%s: unknown option '%s'; see '%s --help'\n"); break;
        case usage_problem::option_takes_no_argument:
            format = translated("%s: option '%s' takes no argument; see '%s --help'\n");
            break;
        case usage_problem::option_needs_argument:
            format = translated("%s: option '%s' needs an argument; see '%s --help'\n");
            break;
        case usage_problem::unknown_encoding:
            format = translated("%s: unknown encoding '%s'; the encodings are cp852, iso-8859-2 (latin2), "
                                "windows-1250 (cp1250), utf-8 (utf8) and auto; see '%s --help'\n");
            break;
        case usage_problem::no_file_to_list: format = translated("%s: no FILE to list; see '%s --help'\n"); break;
        case usage_problem::more_than_one_file:
            format = translated("%s: more than one FILE for the screen ('%s'); see '%s --help'\n");
            break;
    }
    // This format has two placeholders where the others have three, as there is no culprit to
    // name.
    if (problem == usage_problem::no_file_to_list) return formatted(format, {program_name, program_name});
    return formatted(format, {program_name, shown_name(culprit), program_name});
}

std::string failure_reason(const count_failure& why) {
    switch (why.what) {
        case count_failure::kind::not_opened:
            // Only a real error number is put to the system; 0 stands for a kind of file that is
            // not read, for which strerror has no failure to name.
            if (why.error != 0) return system_error_text(why.error);
            return translated("not a regular file or a pipe");
        case count_failure::kind::read_error: return translated("read error");
        case count_failure::kind::shrank: return translated("file shrank while it was read");
        case count_failure::kind::changed: return translated("file changed while it was read");
    }
    // Reached only by a value outside the enumeration, as each kind returns above.
    return {};
}

std::string unreadable_file_text(std::string_view name, const count_failure& why) {
    // The frame holds no words, so only the reason inside it is translated.
    return formatted("%s: '%s': %s\n", {program_name, shown_name(name), failure_reason(why)});
}

// The number is turned into text first, so its placeholder is %s like the others.
std::string invalid_sequences_text(std::string_view name, std::int64_t sequences) {
    return formatted(translated("%s: '%s' holds %s invalid UTF-8 sequences, each counted as U+FFFD\n"),
                  {program_name, shown_name(name), std::to_string(sequences)});
}

std::string write_error_text(int error) {
    // The message first: it takes the language strerror speaks.
    const char* format = translated("%s: cannot write the standard output: %s\n");
    // The error comes in as a number the caller has kept: errno itself could be overwritten by the
    // library calls made on the way here.
    return formatted(format, {program_name, std::strerror(error)});
}

}  // namespace command_line
