// The Debian package as a user gets it: made by scripts/build-package, unpacked into a
// temporary root, its program run from there in a pseudo-terminal, its manual pages found by
// man in both languages, and lintian with nothing to say about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/package/built_packages.h"
#include "tests/package/shell_command.h"
#include "tests/support/locale_environment.h"
#include "tests/support/pty_session.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace dialogue;
using namespace package_test;
namespace fs = std::filesystem;

// Unpacks the package once for the suite and shares the result through static members.
// SetUpTestSuite only records what went wrong; SetUp, run before each test, turns it into a skip
// or a failure, so a test body can rely on an unpacked root.
class installed_package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const built_packages& built = packages_of_the_last_commit();
        // With no package there is nothing to unpack: work_ stays empty, and SetUp stops each test
        // before it can call root().
        if (!built.problem.empty()) return;
        package_ = built.packages[0];
        work_.emplace();
        const command_result unpacked = run("dpkg-deb -x " + quoted(package_) + " " + quoted(root()) + " 2>&1");
        if (unpacked.status != 0) problem_ = "dpkg-deb -x failed:\n" + unpacked.output;
    }
    // Removes the directory as soon as the suite ends, rather than when the process destroys its
    // statics.
    static void TearDownTestSuite() { work_.reset(); }
    void SetUp() override {
        const built_packages& built = packages_of_the_last_commit();
        // Asked first, because a skipped build has its `problem` set as well and would otherwise
        // count as a failure.
        if (built.skipped) GTEST_SKIP() << built.problem;
        ASSERT_TRUE(built.problem.empty()) << built.problem;
        ASSERT_TRUE(problem_.empty()) << problem_;
    }

    // Dereferences work_, so it may be called only between its emplace in SetUpTestSuite and its
    // reset in TearDownTestSuite.
    static fs::path root() { return work_->path() / "root"; }

    // The unpacked root, removed after the suite.
    static inline std::optional<test_support::scratch_dir> work_;
    static inline fs::path package_;
    static inline std::string problem_;
};

TEST_F(installed_package,
       holds_the_program_its_translations_manual_pages_completion_copyright_and_changelog_and_nothing_else) {
    // The listing has one entry a line, in the style of ls -l. A line starting with "-" is a
    // regular file and its path follows the last space: "-rw-r--r-- root/root 10 2000-01-01 00:00
    // ./usr/a" gives "./usr/a". Directories and links start with other letters and are left out of
    // the comparison.
    const command_result listing = run("dpkg-deb -c " + quoted(package_));
    ASSERT_EQ(listing.status, 0) << listing.output;
    std::set<std::string> files;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("-")) files.insert(line.substr(line.rfind(' ') + 1));
    const std::set<std::string> expected = {
        "./usr/bin/zk_03_07",
        "./usr/share/bash-completion/completions/zk_03_07",
        "./usr/share/doc/zk-03-07/changelog.gz",
        "./usr/share/doc/zk-03-07/copyright",
        "./usr/share/locale/pl/LC_MESSAGES/zk_03_07.mo",
        "./usr/share/man/man1/zk_03_07.1.gz",
        "./usr/share/man/pl/man1/zk_03_07.1.gz",
    };
    EXPECT_EQ(files, expected) << listing.output;
}

TEST_F(installed_package, its_program_runs_from_the_unpacked_root_to_the_closing_screen) {
    const test_files files;
    files.write("tekst.txt", "Ala ma kota.\r\n");
    const auto session = start_at_form((root() / "usr/bin/zk_03_07").string());
    session->send("tekst.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the end prompt"));
    // "Ala ma kota." has 12 characters, counting its two spaces and the full stop; the \r\n that
    // ends the line adds nothing to the total.
    EXPECT_TRUE(total_is(session->screen(), "12"));
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

TEST_F(installed_package, its_program_speaks_polish_from_the_catalogue_it_brings) {
    test_support::pty_options how;
    how.arguments = {"--help"};
    // The catalogue's directory is the one in the unpacked root, so a translation installed on the
    // system cannot stand in for a missing one. LOCPATH tells the C library where to find the
    // pl_PL.UTF-8 locale itself.
    how.environment = test_support::locale_environment(
        {"TEXTDOMAINDIR=" + (root() / "usr/share/locale").string(), "LOCPATH=" ZK_TEST_LOCALES, "LANG=pl_PL.UTF-8"});
    const test_support::detached_run help =
        test_support::run_without_terminal((root() / "usr/bin/zk_03_07").string(), how);
    EXPECT_EQ(help.end, test_support::exited_with(0));
    EXPECT_TRUE(help.standard_output.starts_with("Użycie: zk_03_07 [PLIK]\n")) << help.standard_output;
}

TEST_F(installed_package, man_finds_the_english_page_by_default_and_the_polish_one_for_polish) {
    const struct {
        const char* language;
        const char* page;
    } cases[] = {
        {"C", "usr/share/man/man1/zk_03_07.1.gz"},
        {"en", "usr/share/man/man1/zk_03_07.1.gz"},
        {"pl", "usr/share/man/pl/man1/zk_03_07.1.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // With -w man prints the path of the page it would show instead of the page. MANPATH
        // limits the search to the unpacked root, so a copy installed on the system cannot be
        // found in its place, and 2>&1 makes a warning from man spoil the exact comparison below.
        const command_result found = run(with_environment(
            test_support::locale_environment({"LANG=C.UTF-8", "MANPATH=" + (root() / "usr/share/man").string()}),
            std::string("man -w -L ") + c.language + " zk_03_07 2>&1"));
        EXPECT_EQ(found.status, 0) << found.output;
        EXPECT_EQ(found.output, (root() / c.page).string() + "\n");
    }
}

TEST_F(installed_package, lintian_finds_no_error_and_no_warning) {
    // lintian's note that it runs as root goes to the error output, which is left out.
    const command_result checked = run("lintian --fail-on error,warning " + quoted(package_) + " 2>/dev/null");
    EXPECT_EQ(checked.status, 0) << checked.output;
    // Stricter than the status: whatever lintian prints on its standard output fails the test,
    // even if --fail-on does not count it.
    EXPECT_EQ(checked.output, "");
}

}  // namespace
