/*
 * Checks a session's settings, output and screen as separate non-fatal expectations, so that one
 * failure does not hide the others.
 */
#include "tests/support/terminal_given_back.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

void expect_terminal_given_back(const pty_session& session) {
    EXPECT_TRUE(same_settings(session.settings(), session.settings_at_start()))
        << "the terminal's settings were not restored";
    const std::string& out = session.output();
    EXPECT_NE(out.rfind(restored_modes), std::string::npos) << "no restoring sequence at the end";
    const vterm_screen& s = session.screen();
    // row_text keeps trailing blanks, so a blank row of 80 columns has to equal 80 spaces.
    EXPECT_TRUE(s.cursor_column() == 1 && s.row_text(s.cursor_row()) == std::string(static_cast<std::size_t>(s.columns()), ' '))
        << "the shell's prompt would not start on a row of its own: the cursor at (" << s.cursor_column() << ","
        << s.cursor_row() << ")";
}

}  // namespace test_support
