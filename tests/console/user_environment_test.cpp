/*
 * Checks how two settings are read: the escape delay, a whole number of milliseconds from 0 to
 * 10000, and the refusal of colours. Both functions take the value as a pointer, null when unset,
 * so no test here changes the environment.
 */
#include "console/terminal/user_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct escape_delay_case {
    const char* value;  // null: unset
    int ms;
};

class escape_delay : public ::testing::TestWithParam<escape_delay_case> {};

// A value the wait cannot be is not half taken: the default stands.
TEST_P(escape_delay, is_taken_in_milliseconds_or_left_at_its_default) {
    EXPECT_EQ(escape_delay_ms(GetParam().value), GetParam().ms);
}

// 10000 is the last value taken; 10001 falls back to the default and is not cut to the limit. The
// blank before 100 and the letters after it each spoil the whole value. Cases are named by index
// because test names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(values, escape_delay,
                         ::testing::Values(escape_delay_case{nullptr, default_escape_delay_ms},
                                           escape_delay_case{"", default_escape_delay_ms},
                                           escape_delay_case{"100", 100}, escape_delay_case{"0", 0},
                                           escape_delay_case{"10000", 10000},
                                           escape_delay_case{"10001", default_escape_delay_ms},
                                           escape_delay_case{"-5", default_escape_delay_ms},
                                           escape_delay_case{"100ms", default_escape_delay_ms},
                                           escape_delay_case{" 100", default_escape_delay_ms},
                                           escape_delay_case{"99999999999999999999", default_escape_delay_ms}),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(no_colour, is_asked_for_by_any_value_but_the_empty_one) {
    EXPECT_FALSE(colours_refused(nullptr));
    EXPECT_FALSE(colours_refused(""));
    EXPECT_TRUE(colours_refused("1"));
    EXPECT_TRUE(colours_refused("0"));  // no-color.org: any value at all
}

}  // namespace
}  // namespace console
