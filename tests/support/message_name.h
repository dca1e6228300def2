// The name a program's messages on the error output start with, given the path it was
// started by: its last part, where the system tells a program the name it was started by;
// elsewhere the console says the program's own name.
#pragma once

#include <string>

#include "system/invoked_name.h"

namespace test_support {

inline std::string message_name(const std::string& path) {
    return zk_system::linux_calls ? path.substr(path.rfind('/') + 1) : "zk_03_07";
}

}  // namespace test_support
