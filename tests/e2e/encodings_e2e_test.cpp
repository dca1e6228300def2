// A file read in the encoding the user asks for, or the one its bytes show, as a script and
// the user meet it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/locale_environment.h"

namespace {

using namespace dialogue;
using test_support::detached_run;

detached_run listed(const std::vector<std::string>& arguments) {
    test_support::pty_options how;
    how.arguments = arguments;
    how.environment = test_support::locale_environment({"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LOCPATH=" ZK_TEST_LOCALES});
    return test_support::run_without_terminal(program_under_test(), how);
}

// The issue's own text: with auto, each Polish letter once, and the encoding named last.
TEST(encodings_listing, finds_utf8_polish_letters_in_a_file_of_its_own) {
    const test_files files;
    files.write("t.txt", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n");
    const detached_run r = listed({"-e", "auto", "--list", "t.txt"});
    EXPECT_EQ(r.end, test_support::exited_with(0));
    for (const char* row : {"243\t1\t5.88\t\xC3\xB3\n", "261\t1\t5.88\t\xC4\x85\n", "263\t1\t5.88\t\xC4\x87\n",
                            "281\t1\t5.88\t\xC4\x99\n", "322\t1\t5.88\t\xC5\x82\n", "324\t1\t5.88\t\xC5\x84\n",
                            "347\t1\t5.88\t\xC5\x9B\n", "378\t1\t5.88\t\xC5\xBA\n", "380\t1\t5.88\t\xC5\xBC\n"})
        EXPECT_NE(r.standard_output.find(row), std::string::npos) << row << r.standard_output;
    EXPECT_TRUE(r.standard_output.ends_with("total\t17\nencoding\tutf-8\n")) << r.standard_output;
    EXPECT_EQ(r.standard_error, "");
}

// Invalid sequences are counted as U+FFFD and told once for each file that holds them, and
// the status stays 0; an unknown name is a usage error that names the accepted ones.
TEST(encodings_listing, tells_invalid_sequences_once_a_file_and_refuses_an_unknown_name) {
    const test_files files;
    files.write("a.txt", "a\x80\xC5");
    files.write("b.txt", "b");
    const detached_run r = listed({"--json", "--encoding=UTF8", "a.txt", "b.txt"});
    EXPECT_EQ(r.end, test_support::exited_with(0));
    EXPECT_EQ(r.standard_error, "zk_03_07: 'a.txt' holds 2 invalid UTF-8 sequences, each counted as U+FFFD\n");
    EXPECT_NE(r.standard_output.find("\"encoding\": \"utf-8\", \"invalid_sequences\": 2"), std::string::npos)
        << r.standard_output;
    EXPECT_NE(r.standard_output.find("{\"code\": 65533, \"count\": 2, \"percent\": 66.67, \"character\": \"\xEF\xBF\xBD\"}"),
              std::string::npos)
        << r.standard_output;
    const detached_run unknown = listed({"-e", "utf-16", "-l", "b.txt"});
    EXPECT_EQ(unknown.end, test_support::exited_with(2));
    EXPECT_EQ(unknown.standard_error,
              "zk_03_07: unknown encoding 'utf-16'; the encodings are cp852, iso-8859-2 (latin2), windows-1250 "
              "(cp1250), utf-8 (utf8) and auto; see 'zk_03_07 --help'\n");
}

}  // namespace

namespace {

// The screen with -e utf-8: a row for each code point, in one cell each; what is not exactly
// one printable cell (a control, a combining mark, a zero-width or direction-format
// character, a wide character) shows as ▒, so that no row moves; a code of more digits than
// its cells is shortened as a count is; every cell of every row as it should be.
TEST(encodings_screen, lists_utf8_characters_one_cell_each_with_a_stand_in_for_the_odd_ones) {
    const test_files files;
    files.write("odd.txt", "a\xC5\xBC\xC2\x85\x7F" "e\xCC\x81\xE2\x80\x8B\xE2\x80\xAE\xE4\xB8\x80\xF0\x9F\x98\x80\xFF");
    pty_session::options how;
    how.arguments = {"-e", "utf-8"};
    const auto session = start_at_form(how);
    session->send("odd.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of odd.txt"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "11"));
    const std::vector<listed_code> rows = {
        {"a", 97, "1", "9.09", 48},      {"e", 101, "1", "9.09", 48},     {"▒", 127, "1", "9.09", 48},
        {"▒", 133, "1", "9.09", 48},     {"ż", 380, "1", "9.09", 48},     {"▒", 769, "1", "9.09", 48},
        {"▒", 8203, "1", "9.09", 48},    {"▒", 8238, "1", "9.09", 48},    {"▒", 19968, "1", "9.09", 48},
        {"\xEF\xBF\xBD", 65533, "1", "9.09", 48}, {"▒", 128512, "1", "9.09", 48, "128k"},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        EXPECT_TRUE(shows_listed(s, row, rows[r], row % 2 == 0 ? cyan : light_grey)) << "row " << row;
    }
    EXPECT_EQ(listing_row(s, 12), blanks(76));
    // Nothing of them reached the terminal raw.
    for (const std::string_view raw : {"\x7F", "\xC2\x85", "\xCC\x81", "\xE2\x80\x8B", "\xE2\x80\xAE", "\xE4\xB8\x80", "\xF0\x9F\x98\x80"})
        EXPECT_EQ(session->output().find(raw), std::string::npos) << testing::PrintToString(std::string(raw));
}

}  // namespace
