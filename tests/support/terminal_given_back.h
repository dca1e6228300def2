// Whether a program that has ended left the terminal as it found it, the way the user's shell
// needs it back.
#pragma once

#include <string_view>

#include "tests/support/pty_session.h"

namespace test_support {

// What every way out writes near its end: plain colours, the cursor shown, wrapping back on.
// After them come, where they apply, the line-drawing set left and the cursor placed where
// the shell's prompt is to start.
inline constexpr std::string_view restored_modes = "\x1b[0m\x1b[?25h\x1b[?7h";

// Expects the terminal's settings as they were at the start, the modes restored, and the
// cursor at the start of a blank row, where the shell's prompt starts.
void expect_terminal_given_back(const pty_session& session);

}  // namespace test_support
