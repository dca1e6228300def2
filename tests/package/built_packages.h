// The Debian package as scripts/build-package makes it of the last commit (not of what is yet
// to be committed): built twice at once, under a strict umask, by two clones of this
// repository at different paths, so that the tests can compare the two and judge the first.
// Made once, on first use, for all the package's tests; removed when they end.
#pragma once

#include <filesystem>
#include <string>

namespace package_test {

struct built_packages {
    std::filesystem::path packages[2];
    std::string problem;  // why there are none; empty when both were made
    bool skipped = false;  // the sources are no git checkout, so there is no commit to build
};

const built_packages& packages_of_the_last_commit();

}  // namespace package_test
