// The program the end-to-end tests drive: the one this build made, or the one
// ZK_03_07_PROGRAM names (the installed /usr/bin/zk_03_07, when the package's own tests run
// against it). For the tests that know where the build put it (ZK_BINARY).
#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

inline std::string program_under_test() {
    const char* named = std::getenv("ZK_03_07_PROGRAM");
    return named != nullptr && *named != '\0' ? named : ZK_BINARY;
}

// Whether that is the build's own program, which finds its translations only where the
// build put them.
inline bool driving_the_builds_program() { return program_under_test() == ZK_BINARY; }

}  // namespace test_support
