/*
 * Checks formatted() by comparing whole strings: a table of formats is filled with the same two
 * arguments, and a separate test passes arguments that look like directives. What cannot be filled
 * is expected back in the result exactly as it was written.
 */
#include "messages/formatted.h"

#include <gtest/gtest.h>

#include <string>

namespace messages {
namespace {

// The formats a translator may write, as msgfmt --check lets them through, and the faults
// that must show rather than lose text.
TEST(formatted, fills_plain_and_positional_directives_as_written) {
    // Two arguments are on offer, so "%s %s %s" uses both and keeps its third %s as text. In
    // "%%1$s" the pair %% is taken first and gives one per cent sign; the 1$s after it is then
    // plain text.
    const struct {
        const char* what;
        const char* format;
        std::string expected;
    } cases[] = {
        {"in turn", "%s: cannot read '%s'", "zk: cannot read 'a.txt'"},
        {"by position", "%1$s: cannot read '%2$s'", "zk: cannot read 'a.txt'"},
        {"reordered", "'%2$s' is unreadable to %1$s", "'a.txt' is unreadable to zk"},
        {"one taken twice", "%1$s, %1$s", "zk, zk"},
        {"a per cent sign", "100%% of %s", "100% of zk"},
        {"a per cent sign before a digit", "%%1$s", "%1$s"},
        {"no directive", "plain", "plain"},
        {"a missing argument", "%s %s %s", "zk a.txt %s"},
        {"a position past the arguments", "%3$s.", "%3$s."},
        {"position zero", "%0$s", "%0$s"},
        {"an unknown directive", "%d and %", "%d and %"},
        {"a lone per cent sign at the end", "%s%", "zk%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formatted(c.format, {"zk", "a.txt"}), c.expected);
    }
}

TEST(formatted, leaves_an_argument_as_it_is_even_with_directives_in_it) {
    EXPECT_EQ(formatted("'%s' %s", {"%s%1$s", "x"}), "'%s%1$s' x");
}

}  // namespace
}  // namespace messages
