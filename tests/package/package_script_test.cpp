// The package scripts/build-package makes, as a user with a strict umask makes it from two
// clones of this repository at different paths: the same bytes from both, the modes Debian
// wants, and the hardening of Debian's build flags, read from the program's ELF headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/package/built_packages.h"
#include "tests/package/shell_command.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace package_test;
namespace fs = std::filesystem;

class package_script : public ::testing::Test {
protected:
    void SetUp() override {
        if (built().skipped) GTEST_SKIP() << built().problem;
        ASSERT_TRUE(built().problem.empty()) << built().problem;
    }
    static const built_packages& built() { return packages_of_the_last_commit(); }
};

TEST_F(package_script, gives_the_same_bytes_from_two_clones_at_different_paths) {
    const command_result compared =
        run("cmp " + quoted(built().packages[0]) + " " + quoted(built().packages[1]) + " 2>&1");
    EXPECT_EQ(compared.status, 0) << compared.output;
}

TEST_F(package_script, gives_folders_and_files_the_modes_debian_wants_whatever_the_umask) {
    const command_result listing = run("dpkg-deb -c " + quoted(built().packages[0]));
    ASSERT_EQ(listing.status, 0) << listing.output;
    std::istringstream lines(listing.output);
    int entries = 0;
    for (std::string line; std::getline(lines, line); ++entries) {
        const std::string mode = line.substr(0, 10);
        const std::string path = line.substr(line.rfind(' ') + 1);
        const char* wanted = line.starts_with("d")                ? "drwxr-xr-x"
                             : path == "./usr/bin/zk_03_07"       ? "-rwxr-xr-x"
                                                                  : "-rw-r--r--";
        EXPECT_EQ(mode, wanted) << line;
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    }
    EXPECT_GT(entries, 5);
}

TEST_F(package_script, builds_a_program_with_the_hardening_of_debians_flags) {
    const test_support::scratch_dir work;
    const command_result unpacked =
        run("dpkg-deb -x " + quoted(built().packages[0]) + " " + quoted(work.path()) + " 2>&1");
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    const std::string program = quoted(work.path() / "usr/bin/zk_03_07");
    // Each protection as the linker and the compiler leave it in the program.
    const struct {
        const char* protection;
        const char* readelf_options;
        const char* shows;
    } cases[] = {
        {"position independent", "--file-header", "Type: +DYN \\(Position-Independent Executable"},
        {"position independent", "--dynamic", "\\(FLAGS_1\\) +Flags:.* PIE"},
        {"read-only relocations", "--program-headers", "GNU_RELRO"},
        {"immediate binding", "--dynamic", "\\(FLAGS\\) +BIND_NOW"},
        {"stack protector", "--dyn-syms", " __stack_chk_fail@"},
        // A fortified call of the C library: one checked for its buffer's size (__memcpy_chk,
        // __fprintf_chk, …) or open's for its mode (__open64_2).
        {"fortified functions", "--dyn-syms", " __([a-z0-9]+_chk|open(at)?(64)?_2)@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protection);
        const command_result shown = run(std::string("readelf --wide ") + c.readelf_options + " " + program + " 2>&1");
        ASSERT_EQ(shown.status, 0) << shown.output;
        EXPECT_TRUE(std::regex_search(shown.output, std::regex(c.shows))) << c.shows << "\n" << shown.output;
    }
}

}  // namespace
