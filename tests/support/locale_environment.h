// The locale a test gives the program, and nothing of the test's own: LANGUAGE, which gettext
// reads before any locale, and every LC_* variable are cleared first, so that a login that
// sets them (LANGUAGE=en_US:en, LC_MESSAGES=…) cannot change what the program says.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Changes for pty_options::environment: LANGUAGE and every LC_* variable unset ("NAME"),
// then `settings` ("LANG=pl_PL.UTF-8", …), which may set any of them again.
std::vector<std::string> locale_environment(const std::vector<std::string>& settings);

}  // namespace test_support
