// The program where another user can run it, for the tests that run it as nobody.
#pragma once

#include <filesystem>
#include <string>

#include "tests/e2e/dialogue_fixture.h"

namespace dialogue {

// The program copied into the working directory, which is opened to everyone too, so that its
// files are read by whoever the program runs as: another
// user may not be able to enter the folder the build lives in (a checkout under a home of mode
// 0700, or under a folder of mktemp -d).
inline std::string program_runnable_by_anyone() {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::permissions(here, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::filesystem::path copy = here / "zk_03_07";
    std::filesystem::copy_file(program_under_test(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    return copy.string();
}

}  // namespace dialogue
