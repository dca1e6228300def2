/*
 * Clones the sources twice, runs both clones' build scripts side by side in one shell command, and
 * takes each package's path from what its script printed. The first step that fails ends the work
 * with its output in `problem`, which callers check before using the paths.
 */
#include "tests/package/built_packages.h"

#include <optional>

#include "tests/package/shell_command.h"
#include "tests/support/scratch_dir.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

built_packages build(const test_support::scratch_dir& work) {
    built_packages built;
    if (run("git -C " + package_test::quoted(ZK_SOURCE_DIR) + " rev-parse --git-dir >/dev/null 2>&1").status != 0) {
        built.problem = "the sources are not a git checkout";
        built.skipped = true;
        return built;
    }
    const fs::path clones[] = {work.path() / "a" / "zk", work.path() / "other" / "place" / "source"};
    std::string builds;
    for (const fs::path& clone : clones) {
        const command_result cloned = run("git clone -q " + package_test::quoted(ZK_SOURCE_DIR) + " " + package_test::quoted(clone) + " 2>&1");
        if (cloned.status != 0) {
            built.problem = "git clone failed:\n" + cloned.output;
            return built;
        }
        // Each build runs in a background subshell with its output in its own .made file, so the
        // two don't mix. A failure is echoed to the shared output, because a bare wait returns
        // zero whatever the jobs returned.
        builds += "(" + package_test::quoted(clone / "scripts/build-package") + " " + package_test::quoted(clone.string() + ".out") + " >" +
                  package_test::quoted(clone.string() + ".made") + " 2>&1 || echo failed " + package_test::quoted(clone) + ") & ";
    }
    const command_result both = run("umask 077; " + builds + "wait");
    for (int i = 0; i < 2; ++i) {
        const command_result made = run("cat " + package_test::quoted(clones[i].string() + ".made"));
        if (!both.output.empty() || !made.output.ends_with(".deb\n")) {
            built.problem = "scripts/build-package failed:\n" + both.output + made.output;
            return built;
        }
        // Everything printed but the final newline is taken as the path, so a successful script
        // must print nothing else.
        built.packages[i] = made.output.substr(0, made.output.size() - 1);
    }
    return built;
}

}  // namespace

const built_packages& packages_of_the_last_commit() {
    // Declared before `built`, which is made inside it; statics are destroyed in reverse order, so
    // the directory outlives the paths into it.
    static const test_support::scratch_dir work;
    static const built_packages built = build(work);
    return built;
}

}  // namespace package_test
