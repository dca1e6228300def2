// The listing for scripts over files that are not plain: each failure with its reason in
// GNU's shape, names that would break a line or act on a terminal, pipes and FIFOs read as
// streams, a file cut short while it is read, and long pipes and two files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/e2e/program_for_anyone.h"

namespace {

using namespace dialogue;
using test_support::detached_run;
using test_support::exited_with;

const std::string table_of_ab = "code\tcount\tpercent\tcharacter\n97\t1\t50.00\ta\n98\t1\t50.00\tb\ntotal\t2\n";

detached_run listed(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
    test_support::pty_options how;
    how.arguments = arguments;
    environment.emplace_back("LC_ALL=C.UTF-8");
    how.environment = environment;
    return test_support::run_without_terminal(program_under_test(), how);
}

// `script` run by bash with the program as $0.
detached_run in_shell(const std::string& script) {
    test_support::pty_options how;
    how.arguments = {"-c", script, program_under_test()};
    how.environment = {"LC_ALL=C.UTF-8"};
    return test_support::run_without_terminal("/bin/bash", how);
}

// --- Reasons -----------------------------------------------------------------------------

struct reason_case {
    const char* name;
    std::function<void(const test_files&)> made;
    std::string listed;  // the name given
    std::string message;
};

void PrintTo(const reason_case& c, std::ostream* out) { *out << c.name; }

class listing_reasons : public ::testing::TestWithParam<reason_case> {};

// The file not listed, the others still are, and the status says one failed.
TEST_P(listing_reasons, name_the_file_and_the_systems_reason) {
    const reason_case& c = GetParam();
    const test_files files;
    files.write("a.txt", "ab");
    c.made(files);
    const detached_run r = listed({"--list", c.listed, "a.txt"});
    EXPECT_EQ(r.end, exited_with(1));
    EXPECT_EQ(r.standard_error, "zk_03_07: '" + c.listed + "': " + c.message + "\n");
    EXPECT_EQ(r.standard_output, "a.txt\n" + table_of_ab);
}

INSTANTIATE_TEST_SUITE_P(
    files, listing_reasons,
    ::testing::Values(reason_case{"missing", [](const test_files&) {}, "brak.txt", "No such file or directory"},
                      reason_case{"directory", [](const test_files& f) { f.make_directory("katalog"); }, "katalog",
                                  "Is a directory"},
                      reason_case{"device", [](const test_files&) {}, "/dev/zero", "not a regular file or a pipe"},
                      reason_case{"symlink_loop",
                                  [](const test_files&) {
                                      ASSERT_EQ(::symlink("petla", "petla"), 0);
                                  },
                                  "petla", "Too many levels of symbolic links"},
                      reason_case{"not_a_directory", [](const test_files&) {}, "a.txt/b", "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Read as a user who may not: root reads every file, so a test run as root runs the program
// as nobody.
TEST(listing_reasons, name_a_file_the_user_may_not_read) {
    const test_files files;
    files.write("tajny.txt", "ab");
    ASSERT_EQ(::chmod("tajny.txt", 0), 0);
    test_support::pty_options how;
    how.environment = {"LC_ALL=C.UTF-8"};
    std::string program = program_under_test();
    if (::geteuid() == 0) {
        how.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", program_runnable_by_anyone()};
        program = "/usr/bin/setpriv";
    }
    how.arguments.insert(how.arguments.end(), {"--list", "tajny.txt"});
    const detached_run r = test_support::run_without_terminal(program, how);
    EXPECT_EQ(r.end, exited_with(1));
    EXPECT_EQ(r.standard_error, "zk_03_07: 'tajny.txt': Permission denied\n");
}

// A write that fails says why: a full disk, or a pipe whose reader has gone (with SIGPIPE
// ignored, as a caller may leave it).
TEST(listing_reasons, name_why_the_standard_output_could_not_be_written) {
    const test_files files;
    std::string every_code;
    for (int code = 32; code < 256; ++code) every_code += static_cast<char>(code);
    files.write("a.txt", every_code);
    const detached_run full = in_shell("\"$0\" --list a.txt > /dev/full");
    EXPECT_EQ(full.end, exited_with(1));
    EXPECT_EQ(full.standard_error, "zk_03_07: cannot write the standard output: No space left on device\n");
    std::string many = "trap '' PIPE; \"$0\" --list";
    for (int i = 0; i < 200; ++i) many += " a.txt";
    const detached_run broken = in_shell(many + " | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(broken.end, exited_with(1));
    EXPECT_EQ(broken.standard_error, "zk_03_07: cannot write the standard output: Broken pipe\n");
}

// --- Names that scripts and terminals cannot trust ---------------------------------------

struct hostile_name_case {
    const char* name;
    std::string file;
    std::string shown;  // in a heading and a message
    std::string json;   // the "file" value
};

void PrintTo(const hostile_name_case& c, std::ostream* out) { *out << c.name; }

class hostile_names : public ::testing::TestWithParam<hostile_name_case> {};

// One line stays one line and no byte the terminal acts on reaches it, in the heading of its
// table and in the message of a file missing by that name; JSON keeps every name apart.
TEST_P(hostile_names, are_escaped_in_headings_and_messages_and_kept_whole_in_json) {
    const hostile_name_case& c = GetParam();
    const test_files files;
    files.write(c.file, "ab");
    files.write("a.txt", "ab");
    const detached_run table = listed({"--list", c.file, "a.txt"});
    EXPECT_EQ(table.end, exited_with(0));
    EXPECT_EQ(table.standard_output, c.shown + "\n" + table_of_ab + "\na.txt\n" + table_of_ab);
    const detached_run json = listed({"--list", "--json", c.file});
    EXPECT_TRUE(json.standard_output.starts_with("[\n{\"file\": " + c.json + ", \"total\": 2")) << json.standard_output;
    const detached_run missing = listed({"--list", c.file + "x"});
    EXPECT_EQ(missing.standard_error, "zk_03_07: '" + c.shown + "x': No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    names, hostile_names,
    ::testing::Values(hostile_name_case{"terminal_title", "t\x1b]0;TITLE\a", "t\\x1b]0;TITLE\\x07",
                                        "\"t\\u001b]0;TITLE\\u0007\""},
                      hostile_name_case{"newline", "a\nb", "a\\nb", "\"a\\u000ab\""},
                      hostile_name_case{"tab", "a\tb", "a\\tb", "\"a\\u0009b\""},
                      hostile_name_case{"backslash", "a\\tb", "a\\\\tb", "\"a\\\\tb\""},
                      hostile_name_case{"c1_control", "a\xC2\x9B" "b", "a\\xc2\\x9bb", "\"a\xC2\x9B" "b\""},
                      hostile_name_case{"not_utf8", "\xFF\xFE", "\\xff\\xfe", "{\"bytes\": \"//4=\"}"},
                      hostile_name_case{"polish", "zażółć", "zażółć", "\"zażółć\""}),
    [](const auto& info) { return std::string(info.param.name); });

// An unreadable file keeps its place among the objects, with its reason.
TEST(hostile_names, an_unreadable_file_keeps_its_place_in_the_json_array) {
    const test_files files;
    files.write("a.txt", "ab");
    const detached_run r = listed({"--list", "--json", "brak", "a.txt", "/dev/zero"});
    EXPECT_EQ(r.end, exited_with(1));
    EXPECT_TRUE(r.standard_output.starts_with("[\n{\"file\": \"brak\", \"error\": \"No such file or directory\"},\n"
                                              "{\"file\": \"a.txt\", \"total\": 2"))
        << r.standard_output;
    EXPECT_TRUE(r.standard_output.ends_with(
        "]},\n{\"file\": \"/dev/zero\", \"error\": \"not a regular file or a pipe\"}\n]\n"))
        << r.standard_output;
}

// --- Pipes in the listing ----------------------------------------------------------------

class pipes_in_the_listing : public ::testing::TestWithParam<const char*> {};

// As wc takes them: the standard input by its name, a process substitution, a named FIFO.
TEST_P(pipes_in_the_listing, are_read_as_streams) {
    const test_files files;
    files.write("a.txt", "a\r\nb\x1a" "zzz");
    files.make_fifo("fifo");
    const detached_run r = in_shell(GetParam());
    EXPECT_EQ(r.end, exited_with(0)) << r.standard_error;
    EXPECT_EQ(r.standard_output, table_of_ab);
}

INSTANTIATE_TEST_SUITE_P(streams, pipes_in_the_listing,
                         ::testing::Values("cat a.txt | \"$0\" --list /dev/stdin", "\"$0\" --list <(cat a.txt)",
                                           "cat a.txt > fifo & \"$0\" --list fifo"));

// A pipe gives what it holds at each read: a long one comes in many short reads.
TEST(pipes_in_the_listing, a_long_pipe_is_counted_to_its_end_through_every_short_read) {
    const detached_run r = in_shell("seq 1 200000 | \"$0\" --list -");
    EXPECT_EQ(r.end, exited_with(0)) << r.standard_error;
    EXPECT_TRUE(r.standard_output.ends_with("\ntotal\t1088895\n")) << r.standard_output.substr(0, 200);
}

// The names head the tables from two files on.
TEST(pipes_in_the_listing, two_files_head_their_tables_with_their_names) {
    const test_files files;
    files.write("a.txt", "ab");
    files.write("b.txt", "ab");
    const detached_run r = listed({"--list", "a.txt", "b.txt"});
    EXPECT_EQ(r.end, exited_with(0));
    EXPECT_EQ(r.standard_output, "a.txt\n" + table_of_ab + "\nb.txt\n" + table_of_ab);
}

// --- A file cut short while it is read ---------------------------------------------------

// Cut to 300000 bytes once its first block is read (shrinking_read.cpp): not listed as if
// whole, with the reason, in a table and in JSON alike; grown back to its size once the read
// has found the cut, it has changed.
TEST(file_cut_short, is_named_as_shrunk_or_changed_and_fails_the_listing) {
    const test_files files;
    const std::string whole(std::size_t{1} << 20, 'a');
    // The sanitizers' runtime would otherwise insist on being the first library loaded.
    const std::vector<std::string> shrinking = {std::string("LD_PRELOAD=") + ZK_SHRINKING_READ,
                                                "ZK_SHRINK_FILE=a.txt", "ZK_SHRINK_TO=300000",
                                                "ASAN_OPTIONS=verify_asan_link_order=0"};
    files.write("a.txt", whole);
    const detached_run table = listed({"--list", "a.txt"}, shrinking);
    EXPECT_EQ(table.end, exited_with(1));
    EXPECT_EQ(table.standard_output, "");
    EXPECT_EQ(table.standard_error, "zk_03_07: 'a.txt': file shrank while it was read\n");
    files.write("a.txt", whole);
    const detached_run json = listed({"--list", "--json", "a.txt"}, shrinking);
    EXPECT_EQ(json.end, exited_with(1));
    EXPECT_EQ(json.standard_output, "[\n{\"file\": \"a.txt\", \"error\": \"file shrank while it was read\"}\n]\n");
    files.write("a.txt", whole);
    std::vector<std::string> regrowing = shrinking;
    regrowing.emplace_back("ZK_SHRINK_REGROW=1");
    const detached_run changed = listed({"--list", "a.txt"}, regrowing);
    EXPECT_EQ(changed.end, exited_with(1));
    EXPECT_EQ(changed.standard_error, "zk_03_07: 'a.txt': file changed while it was read\n");
}

}  // namespace
