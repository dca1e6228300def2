// The Windows build's listing for scripts under wine, beside the Linux build: the standard
// input counted from a file and from cmd's pipe (which wine's cmd makes a file of), and a file
// that cannot be read named with Windows' own reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/windows/wine.h"

namespace {

using namespace dialogue;
using test_support::detached_run;
using test_support::exited_with;

// Its text as a Linux program writes it: the Windows build's streams end lines with CR LF.
std::string lines_of(std::string text) {
    std::erase(text, '\r');
    return text;
}

detached_run under_wine(std::vector<std::string> arguments, const std::string& input_file = {}) {
    test_support::pty_options how;
    if (!input_file.empty()) {
        how.standard_input = test_support::pty_input::file;
        how.input_file = input_file;
    }
    return test_support::run_without_terminal(ZK_WINE, wine::running(std::move(arguments), how), wine::start_deadline);
}

class windows_listing : public ::testing::Test {
protected:
    void SetUp() override {
        if (wine::windows_build_missing()) GTEST_SKIP() << ZK_WINDOWS_SKIP_REASON;
        files.write("a.txt", "a\r\nb\x1a" "zzz");
    }
    test_files files;
};

const std::string table_of_ab = "code\tcount\tpercent\tcharacter\n97\t1\t50.00\ta\n98\t1\t50.00\tb\ntotal\t2\n";

TEST_F(windows_listing, counts_the_standard_input_from_a_file_and_from_cmds_pipe) {
    const detached_run from_file = under_wine({ZK_WINDOWS_BINARY, "--list", "-"}, "a.txt");
    EXPECT_EQ(from_file.end, exited_with(0)) << from_file.standard_error;
    EXPECT_EQ(lines_of(from_file.standard_output), table_of_ab);
    const detached_run piped = under_wine({"cmd", "/c", std::string("type a.txt | Z:") + ZK_WINDOWS_BINARY + " --list -"});
    EXPECT_EQ(piped.end, exited_with(0)) << piped.standard_error;
    EXPECT_EQ(lines_of(piped.standard_output), table_of_ab);
}

TEST_F(windows_listing, names_a_file_that_cannot_be_read_with_windows_own_reason) {
    const detached_run r = under_wine({ZK_WINDOWS_BINARY, "--list", "brak.txt", "a.txt"});
    EXPECT_EQ(r.end, exited_with(1));
    EXPECT_EQ(lines_of(r.standard_output), "a.txt\n" + table_of_ab);
    const std::string message = lines_of(r.standard_error);
    EXPECT_TRUE(message.starts_with("zk_03_07: 'brak.txt': ")) << message;
    EXPECT_TRUE(message.ends_with("\n") && message.find('\n') == message.size() - 1) << "not one line: " << message;
    EXPECT_GT(message.size(), std::string("zk_03_07: 'brak.txt': \n").size()) << "no reason";
}

}  // namespace
