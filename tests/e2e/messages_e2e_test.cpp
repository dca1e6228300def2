// The program's messages as the user meets them: the version and the help in GNU's form, in
// each locale's language, and the catalogue found beside the program, in the build tree and
// in an installed tree moved elsewhere, with nothing pointing at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/locale_environment.h"

namespace {

using test_support::detached_run;

// `locale` alone decides the language: no LANGUAGE, no LC_*, no TEXTDOMAINDIR; the test locales.
std::vector<std::string> speaking(const std::string& locale) {
    return test_support::locale_environment({"LANG=" + locale, "TEXTDOMAINDIR", std::string("LOCPATH=") + ZK_TEST_LOCALES});
}

detached_run run(const std::string& program, const std::vector<std::string>& arguments, const std::string& locale) {
    test_support::pty_options how;
    how.arguments = arguments;
    how.environment = speaking(locale);
    return test_support::run_without_terminal(program, how);
}

std::string last_line(const std::string& text) {
    const std::size_t end = text.ends_with('\n') ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct language_case {
    const char* name;
    const char* locale;
    std::string licence;      // the version's third line
    std::string manual_page;  // the help's last line
};

void PrintTo(const language_case& c, std::ostream* out) { *out << c.name; }

class in_a_language : public ::testing::TestWithParam<language_case> {};

TEST_P(in_a_language, the_version_names_the_copyright_and_the_licence) {
    const language_case& c = GetParam();
    const detached_run r = run(test_support::program_under_test(), {"--version"}, c.locale);
    EXPECT_EQ(r.end, test_support::exited_with(0));
    EXPECT_TRUE(r.standard_output.starts_with("zk_03_07 " ZK_VERSION "\n"
                                              "Copyright (C) 2026 the ZK_03_07 authors\n" +
                                              c.licence + "\n"))
        << r.standard_output;
    EXPECT_EQ(r.standard_error, "");
}

TEST_P(in_a_language, the_help_ends_with_the_manual_page) {
    const language_case& c = GetParam();
    const detached_run r = run(test_support::program_under_test(), {"--help"}, c.locale);
    EXPECT_EQ(r.end, test_support::exited_with(0));
    EXPECT_EQ(last_line(r.standard_output), c.manual_page) << r.standard_output;
    EXPECT_TRUE(r.standard_output.ends_with("\n\n" + c.manual_page + "\n")) << r.standard_output;
}

const std::string english_licence = "License MIT: <https://opensource.org/licenses/MIT>.";

INSTANTIATE_TEST_SUITE_P(
    locales, in_a_language,
    ::testing::Values(language_case{"C", "C", english_licence, "The manual page: man zk_03_07"},
                      language_case{"English", "en_US.UTF-8", english_licence, "The manual page: man zk_03_07"},
                      language_case{"Polish", "pl_PL.UTF-8", "Licencja MIT: <https://opensource.org/licenses/MIT>.",
                                    "Strona podręcznika: man zk_03_07"},
                      // ę as Latin-2 has it.
                      language_case{"Polish_Latin2", "pl_PL.ISO-8859-2",
                                    "Licencja MIT: <https://opensource.org/licenses/MIT>.",
                                    "Strona podr\xEA" "cznika: man zk_03_07"}),
    [](const auto& info) { return std::string(info.param.name); });

// The line a Polish catalogue gives for an option the program does not know.
const std::string polish_unknown_option = "zk_03_07: nieznana opcja '--nope'; zobacz 'zk_03_07 --help'\n";

// As ./run.sh runs it: the build's program, its catalogue in the build's own folder.
TEST(catalogue_beside_the_program, the_builds_program_speaks_polish_in_a_polish_locale) {
    if (!test_support::driving_the_builds_program()) GTEST_SKIP() << "an installed program finds its installed catalogue";
    EXPECT_EQ(run(ZK_BINARY, {"--nope"}, "pl_PL.UTF-8").standard_error, polish_unknown_option);
}

// Installed under one prefix, then the whole tree moved: neither the prefix the build was
// configured with nor the one installed to holds the catalogue any more.
TEST(catalogue_beside_the_program, an_installed_tree_moved_elsewhere_speaks_polish) {
    if (!test_support::driving_the_builds_program()) GTEST_SKIP() << "the build's own install is what is moved";
    const dialogue::test_files files;
    const std::filesystem::path here = std::filesystem::current_path();
    const std::string install = std::string("\"" ZK_CMAKE "\" --install \"" ZK_BUILD_DIR "\" --prefix \"") +
                                (here / "installed/usr").string() + "\" >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    std::filesystem::rename(here / "installed", here / "moved");
    const std::string program = (here / "moved/usr/bin/zk_03_07").string();
    ASSERT_TRUE(std::filesystem::exists(program));
    const detached_run r = run(program, {"--nope"}, "pl_PL.UTF-8");
    EXPECT_EQ(r.end, test_support::exited_with(2));
    EXPECT_EQ(r.standard_error, polish_unknown_option);
    EXPECT_EQ(run(program, {"--nope"}, "en_US.UTF-8").standard_error,
              "zk_03_07: unknown option '--nope'; see 'zk_03_07 --help'\n");
}

}  // namespace
