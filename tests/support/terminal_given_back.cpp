#include "terminal_given_back.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

void expect_terminal_given_back(const pty_session& session) {
    EXPECT_TRUE(same_settings(session.settings(), session.settings_at_start()))
        << "the terminal's settings were not restored";
    const std::string& out = session.output();
    EXPECT_NE(out.rfind(restored_modes), std::string::npos) << "no restoring sequence at the end";
    EXPECT_TRUE(out.ends_with("\r\n")) << "the shell's prompt would not start on a fresh line";
}

}  // namespace test_support
