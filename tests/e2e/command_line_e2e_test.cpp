// The program as a command-line tool, with no terminal at all: its help and version, what it
// says of a command line it does not understand, in the C, English and Polish locales; the
// listing for scripts, checked against the screen's own numbers for the same files; and a
// file named on the command line, which the dialogue's first pass opens as if typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/locale_environment.h"
#include "text/number_text.h"

namespace {

using namespace dialogue;
using namespace std::chrono_literals;
using test_support::detached_run;

// The locales the messages are checked in; the build's own catalogue is where the program
// finds its translations, unless an installed program is driven (it finds its own).
struct locale_case {
    const char* name;
    // NAME=value entries, handed to the started program as its environment.
    std::vector<std::string> environment;
};

std::vector<std::string> in_locale(const std::vector<std::string>& settings) {
    std::vector<std::string> environment = test_support::locale_environment(settings);
    // LOCPATH sends the C library to the locales under ZK_TEST_LOCALES. The macro has to be a
    // string literal, since it is joined to the name at compile time, as ZK_BUILD_LOCALE_DIR is
    // below.
    environment.emplace_back("LOCPATH=" ZK_TEST_LOCALES);
    if (test_support::driving_the_builds_program()) environment.emplace_back("TEXTDOMAINDIR=" ZK_BUILD_LOCALE_DIR);
    return environment;
}

// These four are built during static initialisation, so in_locale and what it calls cannot depend
// on anything a test sets up.
const locale_case c_locale{"C", in_locale({"LANG=C", "LC_ALL=C", "LANGUAGE=pl"})};  // LANGUAGE holds not in C
const locale_case english{"English", in_locale({"LANG=en_US.UTF-8"})};
const locale_case polish{"Polish", in_locale({"LANG=pl_PL.UTF-8"})};
// The name ends up in a test's name, hence the underscore in place of a hyphen.
const locale_case polish_latin2{"Polish_Latin2", in_locale({"LANG=pl_PL.ISO-8859-2"})};

// Runs the program once to its end and hands back how it ended and what it wrote on each output.
// The standard input is changed only when input_file is given; a longer deadline is for files that
// take long to count.
detached_run run(const std::vector<std::string>& arguments, const locale_case& locale = c_locale,
                 const std::string& input_file = {}, std::chrono::milliseconds deadline = test_support::default_deadline) {
    test_support::pty_options how;
    how.arguments = arguments;
    how.environment = locale.environment;
    if (!input_file.empty()) {
        how.standard_input = test_support::pty_input::file;
        how.input_file = input_file;
    }
    return test_support::run_without_terminal(program_under_test(), how, deadline);
}

// Without the cast a byte such as 0xBF would be negative where char is signed, and would pass as
// below 0x80.
bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// --- Options ---------------------------------------------------------------------------

struct option_case {
    const char* name;
    std::vector<std::string> arguments;
};

struct messages_of_a_locale {
    locale_case locale;
    // Spelled in the bytes of the locale's own character set, as the output is compared byte by
    // byte.
    std::string help_begins;
    std::string unknown_option;  // the whole error output for --nieznana
};

void PrintTo(const messages_of_a_locale& m, std::ostream* out) { *out << m.locale.name; }

class options_in_a_locale : public ::testing::TestWithParam<messages_of_a_locale> {};

TEST_P(options_in_a_locale, help_goes_to_the_standard_output_with_status_0) {
    const messages_of_a_locale& m = GetParam();
    // The last is an abbreviation of --help, which has to work like the full option.
    for (const char* option : {"--help", "-h", "--he"}) {
        SCOPED_TRACE(option);
        const detached_run r = run({option}, m.locale);
        EXPECT_EQ(r.end, test_support::exited_with(0));
        EXPECT_TRUE(r.standard_output.starts_with(m.help_begins)) << r.standard_output;
        // Beyond its first line the help is checked only for option names, which stay the same in
        // every language.
        EXPECT_NE(r.standard_output.find("--list"), std::string::npos);
        EXPECT_NE(r.standard_output.find("--version"), std::string::npos);
        EXPECT_EQ(r.standard_error, "");
    }
}

TEST_P(options_in_a_locale, version_begins_with_the_name_and_the_builds_version_with_status_0) {
    for (const char* option : {"--version", "-V"}) {
        const detached_run r = run({option}, GetParam().locale);
        EXPECT_EQ(r.end, test_support::exited_with(0)) << option;
        // The same first line is expected in each locale; whatever follows it is left open.
        EXPECT_TRUE(r.standard_output.starts_with("zk_03_07 " ZK_VERSION "\n")) << option;
        EXPECT_EQ(r.standard_error, "") << option;
    }
}

TEST_P(options_in_a_locale, a_command_line_not_understood_gets_one_line_naming_the_fault_and_status_2) {
    const struct {
        std::vector<std::string> arguments;
        // The quotes matter. The hint closing each message also holds --help, but inside 'zk_03_07
        // --help', so '--help' in quotes of its own is found only if the option itself is named.
        std::string culprit;
    } cases[] = {
        {{"--nieznana"}, "'--nieznana'"},
        {{"-x"}, "'-x'"},
        {{"-hx"}, "'-x'"},                // however much else is right
        {{"--help=tak"}, "'--help'"},     // an option that takes no argument
        {{"--list"}, "--help"},           // nothing to list: the hint alone
        {{"a.txt", "b.txt"}, "'b.txt'"},  // the screen takes one file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const detached_run r = run(c.arguments, GetParam().locale);
        EXPECT_EQ(r.end, test_support::exited_with(2));
        EXPECT_EQ(r.standard_output, "");
        // One newline in all, and that one at the end, means exactly one complete line.
        EXPECT_EQ(std::count(r.standard_error.begin(), r.standard_error.end(), '\n'), 1) << r.standard_error;
        EXPECT_TRUE(r.standard_error.ends_with("\n"));
        EXPECT_TRUE(r.standard_error.starts_with("zk_03_07: ")) << r.standard_error;
        EXPECT_NE(r.standard_error.find(c.culprit), std::string::npos) << r.standard_error;
        EXPECT_NE(r.standard_error.find("'zk_03_07 --help'"), std::string::npos) << r.standard_error;
    }
    // The loop looks only for parts that no translation changes; the full wording is compared for
    // this one command line.
    EXPECT_EQ(run({"--nieznana"}, GetParam().locale).standard_error, GetParam().unknown_option);
}

// In UTF-8, so it fits only the pl_PL.UTF-8 case; the Latin-2 case spells out its bytes.
const std::string polish_help = "Użycie: zk_03_07 [PLIK]\n";

// Both Polish cases expect the same unknown-option text because that sentence has no letter
// outside ASCII. Only the help line differs between the two sets.
INSTANTIATE_TEST_SUITE_P(
    locales, options_in_a_locale,
    ::testing::Values(
        messages_of_a_locale{c_locale, "Usage: zk_03_07 [FILE]\n",
                             "zk_03_07: unknown option '--nieznana'; see 'zk_03_07 --help'\n"},
        messages_of_a_locale{english, "Usage: zk_03_07 [FILE]\n",
                             "zk_03_07: unknown option '--nieznana'; see 'zk_03_07 --help'\n"},
        messages_of_a_locale{polish, polish_help, "zk_03_07: nieznana opcja '--nieznana'; zobacz 'zk_03_07 --help'\n"},
        // The same Polish in the locale's own 8-bit set: ż is 0xBF in Latin-2.
        messages_of_a_locale{polish_latin2, "U\xBF" "ycie: zk_03_07 [PLIK]\n",
                             "zk_03_07: nieznana opcja '--nieznana'; zobacz 'zk_03_07 --help'\n"}),
    [](const auto& info) { return std::string(info.param.locale.name); });

TEST(options, in_the_c_locale_every_message_is_plain_ascii) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {"--nieznana"}, {"--list", "brak.txt"}}) {
        // An empty output counts as ASCII, so both streams can be checked whichever of them the
        // message goes to.
        const detached_run r = run(arguments, c_locale);
        EXPECT_TRUE(is_ascii(r.standard_output)) << r.standard_output;
        EXPECT_TRUE(is_ascii(r.standard_error)) << r.standard_error;
    }
}

// --- The listing for scripts -----------------------------------------------------------

// A listed code as both the listing and the screen give it.
struct code_row {
    // Kept as text, not as numbers, so that a comparison also covers the format, such as the two
    // decimals of 50.00.
    std::string code, count, percent;
    friend bool operator==(const code_row&, const code_row&) = default;
};
void PrintTo(const code_row& r, std::ostream* out) { *out << r.code << " " << r.count << " " << r.percent; }

// Filled by listed_numbers from the table and by screen_numbers from the terminal, so that the two
// can be compared member by member. The rows keep the order in which they were read.
struct numbers {
    std::string total;
    std::vector<code_row> rows;
};

// An empty field between two tabs is kept, but one after a last tab is lost: a row without its
// character gives three fields and fails the check for four in listed_numbers.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// The listing's numbers, the counts shortened to the cells the screen gives them.
numbers listed_numbers(const std::string& table) {
    numbers n;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    // EXPECT and not ASSERT, here and below: ASSERT returns without a value, which a function that
    // returns numbers cannot do.
    EXPECT_EQ(line, "code\tcount\tpercent\tcharacter");
    // The limit is 8 cells for the total and 6 for a row's count. Text that is no number makes
    // stoll throw, which fails the test.
    const auto shortened = [](const std::string& count, int cells) {
        std::string out;
        text::append_decimal(out, text::compact_count{std::stoll(count), cells});
        return out;
    };
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = fields_of(line);
        // The total's line is known by its two fields; a code's line has four.
        if (f.size() == 2 && f[0] == "total") {
            n.total = shortened(f[1], 8);
        } else {
            EXPECT_EQ(f.size(), 4u) << line;
            if (f.size() == 4) n.rows.push_back({f[0], shortened(f[1], 6), f[2]});
        }
    }
    return n;
}

// Text of blanks alone gives an empty string, which is how screen_numbers recognises a row with
// nothing listed.
std::string trimmed(const std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? "" : text.substr(text.find_first_not_of(' '), last + 1 - text.find_first_not_of(' '));
}

// The screen's numbers for `name`: its total, and every listed row, page by page.
numbers screen_numbers(const std::string& name) {
    numbers n;
    const auto session = start_at_form();
    session->send(name + "\r");
    // No code reads "none", so the first page always differs from it. An empty string would not
    // do: an empty file's first row is blank, and the wait would run out.
    std::string first_code_before = "none";
    for (;;) {
        // After Enter the old page may still be there with its prompt, so the prompt alone proves
        // nothing; the first row's code must have changed too.
        const auto page_shown = [&first_code_before](const vterm_screen& s) {
            return (waiting_at(page_prompt)(s) || waiting_at(end_prompt)(s)) &&
                   trimmed(cells(s, 10, listing_column::code, listing_column::count - 1)) != first_code_before;
        };
        // As long as the listing itself is given, since the file of over 4 GiB is counted again
        // here.
        if (!session->wait_until(page_shown, 120s)) {
            ADD_FAILURE() << "never shown: the next page\n" << session->screen_dump();
            return n;
        }
        const vterm_screen& s = session->screen();
        n.total = trimmed(cells(s, 6, 70, 78));
        for (int r = 1; r <= 13; ++r) {
            const std::string code = trimmed(cells(s, 9 + r, listing_column::code, listing_column::count - 1));
            if (code.empty()) break;
            n.rows.push_back({code, trimmed(cells(s, 9 + r, listing_column::count, listing_column::percentage - 1)),
                              trimmed(cells(s, 9 + r, listing_column::percentage, listing_column::bar - 1))});
        }
        // Checked before Enter is sent, because the last page has no next one to wait for.
        if (waiting_at(end_prompt)(s)) break;
        // Has to be read before the key goes out; afterwards the screen may already show the next
        // page.
        first_code_before = trimmed(cells(s, 10, listing_column::code, listing_column::count - 1));
        session->send("\r");
    }
    EXPECT_TRUE(ends_through_closing_screen(*session));
    return n;
}

struct listed_file_case {
    const char* name;
    std::string bytes;
    // How many different codes must be listed, worked out from the bytes by hand and not taken
    // from either output.
    std::size_t listed_codes;
    std::int64_t sparse_size = 0;  // when set, a hole of this size ends in the bytes
};

void PrintTo(const listed_file_case& c, std::ostream* out) { *out << c.name; }

std::string every_byte_but_the_end_of_data() {
    std::string bytes;
    // Each code comes 1 to 7 times, so neighbouring rows mostly differ in their counts: 65 leaves
    // 2 when divided by 7 and is written 3 times. Byte 26 is left out because it would end the
    // data there.
    for (int code = 255; code >= 0; --code)
        if (code != 26) bytes += repeated_text(std::string(1, static_cast<char>(code)), 1 + code % 7);
    // The literals are kept apart because a hex escape takes in every hex digit after it, and the
    // "a" of "after" is one.
    return bytes + "\x1a" + "after the end";
}

class listing_against_the_screen : public ::testing::TestWithParam<listed_file_case> {};

TEST_P(listing_against_the_screen, gives_the_screens_total_and_rows) {
    const listed_file_case& c = GetParam();
    const test_files files;
    if (c.sparse_size > 0) {
        // The skip also leaves the test, so nothing is run on a file that was not made.
        if (!files.write_sparse("plik", c.sparse_size, c.bytes)) GTEST_SKIP() << "no sparse files here";
    } else {
        files.write("plik", c.bytes);
    }
    const detached_run listed = run({"--list", "plik"}, c_locale, {}, 120s);
    // Without a successful run there is no table to read, so the test stops here and shows the
    // error output.
    ASSERT_EQ(listed.end, test_support::exited_with(0)) << listed.standard_error;
    const numbers from_listing = listed_numbers(listed.standard_output);
    const numbers from_screen = screen_numbers("plik");
    EXPECT_EQ(from_listing.total, from_screen.total);
    EXPECT_EQ(from_listing.rows, from_screen.rows);
    // The table and the screen could agree and both be wrong, for instance both empty; a number
    // known beforehand catches that.
    EXPECT_EQ(from_listing.rows.size(), c.listed_codes);
}

// The 224 codes of the binary case are 32 to 255: bytes below 32 are not listed. The crlf case has
// 11, namely A, l, a, blank, m, k, o, t, comma, 0xA9 and full stop. In past_4_gib the hole's zero
// bytes add no code, which leaves the six letters of "koniec".
INSTANTIATE_TEST_SUITE_P(
    files, listing_against_the_screen,
    ::testing::Values(listed_file_case{"empty", "", 0},
                      listed_file_case{"binary", every_byte_but_the_end_of_data(), 224},
                      listed_file_case{"crlf", "Ala ma kota,\r\nkot ma Al\xA9.\r\n\r\n", 11},
                      listed_file_case{"end_of_data_early", "ab\x1a" "cdefgh", 2},
                      listed_file_case{"past_4_gib", "koniec\r\n", 6, (std::int64_t{4} << 30) + 4096}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the two codes makes up 1 of 2 characters, hence 50.00. The last line carries the total
// without a percentage.
const std::string table_of_ab = "code\tcount\tpercent\tcharacter\n97\t1\t50.00\ta\n98\t1\t50.00\tb\ntotal\t2\n";
const std::string table_of_c = "code\tcount\tpercent\tcharacter\n99\t1\t100.00\tc\ntotal\t1\n";

TEST(listing, of_several_files_heads_each_table_with_its_name_and_names_the_unreadable_on_the_error_output) {
    const test_files files;
    files.write("a.txt", "ab");
    files.write("c.txt", "c");
    files.make_directory("katalog");
    const detached_run r = run({"--list", "a.txt", "brak.txt", "katalog", "c.txt"});
    // One file that cannot be read is enough for status 1, though the others are still listed.
    EXPECT_EQ(r.end, test_support::exited_with(1));
    // A blank line parts the two tables, and the files that failed leave no trace between them.
    EXPECT_EQ(r.standard_output, "a.txt\n" + table_of_ab + "\nc.txt\n" + table_of_c);
    EXPECT_EQ(r.standard_error,
              "zk_03_07: 'brak.txt': No such file or directory\nzk_03_07: 'katalog': Is a directory\n");
}

// With a single operand there is neither a heading with the name nor a blank line, so the output
// can be compared with the bare table.
TEST(listing, of_one_file_is_its_table_alone) {
    const test_files files;
    files.write("a.txt", "ab");
    const detached_run r = run({"-l", "a.txt"});
    EXPECT_EQ(r.end, test_support::exited_with(0));
    EXPECT_EQ(r.standard_output, table_of_ab);
    EXPECT_EQ(r.standard_error, "");
}

TEST(listing, reads_the_standard_input_for_a_dash_from_a_file_and_from_a_pipe) {
    const test_files files;
    // Carriage return and newline are not counted and byte 26 ends the data, so only a and b
    // remain and the table is that of "ab".
    files.write("a.txt", "a\r\nb\x1a" "zzz");
    EXPECT_EQ(run({"--list", "-"}, c_locale, "a.txt").standard_output, table_of_ab);
    test_support::pty_options shell;
    // The argument after the script becomes $0, so the program's path reaches the shell without
    // being quoted inside the script. printf's \032 is octal for 26.
    shell.arguments = {"-c", "printf 'a\\r\\nb\\032zzz' | \"$0\" --list -", program_under_test()};
    const detached_run piped = test_support::run_without_terminal("/bin/sh", shell);
    // A pipeline ends with the status of its last command, which here is the program and not
    // printf.
    EXPECT_EQ(piped.end, test_support::exited_with(0)) << piped.standard_error;
    EXPECT_EQ(piped.standard_output, table_of_ab);
}

// The whole text is compared, so the line breaks, the commas between entries and the order of the
// keys are all fixed by this test.
TEST(listing, as_json_is_one_array_of_the_files_each_in_its_place_the_unreadable_with_its_error) {
    const test_files files;
    files.write("a.txt", "ab");
    files.write("c.txt", "c");
    const detached_run r = run({"--list", "--json", "a.txt", "brak.txt", "c.txt"});
    EXPECT_EQ(r.end, test_support::exited_with(1));
    EXPECT_EQ(r.standard_output,
              "[\n"
              "{\"file\": \"a.txt\", \"total\": 2, \"codes\": [\n"
              "  {\"code\": 97, \"count\": 1, \"percent\": 50.00, \"character\": \"a\"},\n"
              "  {\"code\": 98, \"count\": 1, \"percent\": 50.00, \"character\": \"b\"}\n"
              "]},\n"
              "{\"file\": \"brak.txt\", \"error\": \"No such file or directory\"},\n"
              "{\"file\": \"c.txt\", \"total\": 1, \"codes\": [\n"
              "  {\"code\": 99, \"count\": 1, \"percent\": 100.00, \"character\": \"c\"}\n"
              "]}\n"
              "]\n");
    // The failure is reported here as well as inside the array, so a script may watch either.
    EXPECT_EQ(r.standard_error, "zk_03_07: 'brak.txt': No such file or directory\n");
}

TEST(listing, writes_the_character_in_the_locales_set_and_its_messages_in_its_language) {
    const test_files files;
    files.write("a.txt", "\xA5\xCD");  // ą, and ═, which Latin-2 lacks
    const struct {
        // A reference, since the four locales outlive the test and need no copy.
        const locale_case& locale;
        // Rows run in code order, 0xA5 (165) before 0xCD (205). A character that the locale's set
        // lacks is given as a question mark.
        std::string characters;  // the two rows' last fields
        std::string message;
    } cases[] = {
        {c_locale, "?\n?\n", "zk_03_07: 'brak': No such file or directory\n"
                             "zk_03_07: '/dev/null': not a regular file or a pipe\n"},
        {english, "ą\n═\n", "zk_03_07: 'brak': No such file or directory\n"
                            "zk_03_07: '/dev/null': not a regular file or a pipe\n"},
        {polish, "ą\n═\n", "zk_03_07: 'brak': Nie ma takiego pliku ani katalogu\n"
                           "zk_03_07: '/dev/null': nie jest zwykłym plikiem ani potokiem\n"},
        {polish_latin2, "\xB1\n?\n", "zk_03_07: 'brak': Nie ma takiego pliku ani katalogu\n"
                                     "zk_03_07: '/dev/null': nie jest zwyk\xB3ym plikiem ani potokiem\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name);
        const detached_run r = run({"--list", "a.txt", "brak", "/dev/null"}, c.locale);
        std::string characters;
        std::istringstream lines(r.standard_output);
        // Keeps only the rows of codes: the file name and the total have fewer than four fields,
        // and the heading, which has four, is known by its first. Splitting at tabs is as good in
        // Latin-2 as in UTF-8, since neither uses the tab's byte within another character.
        for (std::string line; std::getline(lines, line);)
            if (const auto f = fields_of(line); f.size() == 4 && f[0] != "code") characters += f[3] + "\n";
        EXPECT_EQ(characters, c.characters);
        EXPECT_EQ(r.standard_error, c.message);
    }
}

// --- A file named on the command line --------------------------------------------------

std::unique_ptr<pty_session> start_with_operand(const std::string& name) {
    pty_session::options how;
    // One element is one argument, with no shell between to split it at blanks.
    how.arguments = {name};
    auto session = std::make_unique<pty_session>(program_under_test(), how);
    // Not an ASSERT, because the function returns the session; the test's own wait fails next if
    // the screen never came.
    EXPECT_TRUE(reaches(*session, at_opening_screen, "the opening screen"));
    // Any further name would have to be typed; this key only leaves the opening screen, and the
    // first pass takes the operand.
    session->send(" ");
    return session;
}

TEST(file_operand, is_the_first_name_shown_counted_and_listed_and_r_asks_for_the_next) {
    const test_files files;
    const std::string name = "mój tekst.txt";  // a blank does not part it into two names
    // Three characters count, as the line end does not. A and a are separate codes, so each of the
    // three rows has 1 of 3, or 33.33, and with equal counts all have the full bar of 48.
    files.write(name, "Ala\r\n");
    files.write("b.txt", "bb");
    const auto session = start_with_operand(name);
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(shows(s, 37, 6, name, white));
    EXPECT_TRUE(total_is(s, "3"));
    EXPECT_TRUE(shows_listed(s, 1, {"A", 65, "1", "33.33", 48}, light_grey));
    EXPECT_TRUE(shows_listed(s, 2, {"a", 97, "1", "33.33", 48}, cyan));
    EXPECT_TRUE(shows_listed(s, 3, {"l", 108, "1", "33.33", 48}, light_grey));
    // A small r here and a capital one in the next test: both have to start a new pass.
    session->send("r");
    // The operand serves the first pass only; were it used again, the same listing would come back
    // and no name would be asked for.
    ASSERT_TRUE(reaches(*session, waiting_for_name, "the next pass asking for a name"));
    session->send("b.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the next listing"));
    EXPECT_TRUE(total_is(session->screen(), "2"));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

TEST(file_operand, that_does_not_open_shows_the_bad_name_line_with_the_name_in_the_field) {
    const test_files files;
    const auto session = start_with_operand("brak.txt");
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad name line"));
    // The field shows the operand just as it would echo a typed name.
    EXPECT_EQ(field(session->screen()), echoed("brak.txt"));
    EXPECT_TRUE(listing_blank(session->screen()));
    session->send("R");
    // Trying the operand again would bring the bad name line straight back, so a prompt that waits
    // for a name shows it was dropped.
    ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
}

}  // namespace
