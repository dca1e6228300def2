// The package scripts/build-package makes, as a user with a strict umask makes it from two
// clones of this repository at different paths: the modes Debian wants, the hardening of
// Debian's build flags, and the same bytes from both. The clones hold the last commit, not
// what is yet to be committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/package/shell_command.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace package_test;
namespace fs = std::filesystem;

class package_script : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (run("git -C " + quoted(ZK_SOURCE_DIR) + " rev-parse --git-dir >/dev/null 2>&1").status != 0) {
            problem_ = "the sources are not a git checkout";
            return;
        }
        work_.emplace();
        const fs::path clones[] = {work_->path() / "a" / "zk", work_->path() / "other" / "place" / "source"};
        std::string builds;
        for (const fs::path& clone : clones) {
            const command_result cloned =
                run("git clone -q " + quoted(ZK_SOURCE_DIR) + " " + quoted(clone) + " 2>&1");
            if (cloned.status != 0) {
                problem_ = "git clone failed:\n" + cloned.output;
                return;
            }
            builds += "(" + quoted(clone / "scripts/build-package") + " >" + package_test::quoted(clone.string() + ".out") +
                      " 2>&1 || echo failed " + quoted(clone) + ") & ";
        }
        const command_result built = run("umask 077; " + builds + "wait");
        for (int i = 0; i < 2; ++i) {
            const command_result listed = run("cat " + package_test::quoted(clones[i].string() + ".out"));
            if (!built.output.empty() || listed.output.find(".deb") == std::string::npos) {
                problem_ = "scripts/build-package failed:\n" + built.output + listed.output;
                return;
            }
            std::istringstream lines(listed.output);
            for (std::string line; std::getline(lines, line);)
                if (line.ends_with(".deb")) packages_[i] = clones[i] / line;
        }
    }
    static void TearDownTestSuite() { work_.reset(); }
    void SetUp() override {
        if (problem_ == "the sources are not a git checkout") GTEST_SKIP() << problem_;
        ASSERT_TRUE(problem_.empty()) << problem_;
    }

    static inline std::optional<test_support::scratch_dir> work_;
    static inline fs::path packages_[2];
    static inline std::string problem_;
};

TEST_F(package_script, gives_the_same_bytes_from_two_clones_at_different_paths) {
    const command_result compared = run("cmp " + quoted(packages_[0]) + " " + quoted(packages_[1]) + " 2>&1");
    EXPECT_EQ(compared.status, 0) << compared.output;
}

TEST_F(package_script, gives_folders_and_files_the_modes_debian_wants_whatever_the_umask) {
    const command_result listing = run("dpkg-deb -c " + quoted(packages_[0]));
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
    const fs::path root = work_->path() / "root";
    const command_result unpacked = run("dpkg-deb -x " + quoted(packages_[0]) + " " + quoted(root) + " 2>&1");
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    // Debian 12's flags ask for no control-flow protection, which the check would miss.
    const command_result checked =
        run("hardening-check --nocfprotection " + quoted(root / "usr/bin/zk_03_07") + " 2>&1");
    EXPECT_EQ(checked.status, 0) << checked.output;
    for (const char* line : {"Position Independent Executable: yes", "Stack protected: yes",
                             "Fortify Source functions: yes", "Read-only relocations: yes", "Immediate binding: yes"})
        EXPECT_NE(checked.output.find(line), std::string::npos) << line << "\n" << checked.output;
}

}  // namespace
