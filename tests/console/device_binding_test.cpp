// The console shows its one screen on the device attached, and rings the bells written there
// once each, when it next shows the screen; under the notice they ring nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "console/console_services.h"
#include "console/screen_model.h"
#include "tests/support/fake_device.h"

namespace {

using test_support::attached_fake_device;
using test_support::fake_device;

TEST(device_binding, the_screen_is_shown_on_the_device_attached_and_no_other) {
    console::model() = console::screen_model{};
    fake_device first;
    fake_device second;
    console::attach(&first, nullptr);
    console::refresh();
    const int first_runs = first.runs();
    EXPECT_GT(first_runs, 0) << "the first frame draws every cell";

    console::attach(&second, nullptr);  // a device attached in its place shows nothing more
    cprintf("x");
    console::refresh();
    EXPECT_EQ(first.runs(), first_runs);
    EXPECT_GT(second.runs(), 0);

    console::attach(nullptr, nullptr);
    const int second_runs = second.runs();
    console::refresh();
    EXPECT_EQ(second.runs(), second_runs);
}

struct bell_case {
    const char* name;
    std::function<void()> device_call;
};

void PrintTo(const bell_case& c, std::ostream* os) { *os << c.name; }

class bells : public ::testing::TestWithParam<bell_case> {};

TEST_P(bells, written_bells_ring_once_when_the_screen_is_next_shown) {
    attached_fake_device attached;
    attached.device.type("ab");
    cprintf("x\a\ay");
    EXPECT_EQ(attached.device.bells(), 0);  // nothing is shown until the device is called

    GetParam().device_call();
    EXPECT_EQ(attached.device.bells(), 2);
    GetParam().device_call();
    EXPECT_EQ(attached.device.bells(), 2) << "a bell rung twice";
}

INSTANTIATE_TEST_SUITE_P(calls, bells,
                         ::testing::Values(bell_case{"refresh", [] { console::refresh(); }},
                                           bell_case{"check_for_end", [] { (void)console::check_for_end(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under the notice the bells are for nothing the user sees: dropped, and not rung once the
// window has grown again either.
TEST(bells_under_the_notice, are_dropped) {
    attached_fake_device attached;
    attached.device.resize(console::screen_width, console::screen_height - 2);
    cprintf("\a");
    console::refresh();
    EXPECT_EQ(attached.device.notices(), 1);
    console::refresh();
    EXPECT_EQ(attached.device.notices(), 1) << "the notice drawn again in a window of the same size";
    attached.device.resize(console::screen_width, console::screen_height);
    console::refresh();
    EXPECT_EQ(attached.device.bells(), 0);
    EXPECT_GT(attached.device.runs(), 0);
}

}  // namespace
