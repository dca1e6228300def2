// The console binds its device to the one screen at attach and hands it the bells written
// there, once each, before any call that may show them.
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

TEST(device_binding, attach_binds_the_screen_and_detaching_unbinds_it) {
    fake_device first;
    fake_device second;
    console::attach(&first, nullptr);
    EXPECT_EQ(first.shown(), &console::screen());

    console::attach(&second, nullptr);  // a device attached in its place shows nothing more
    EXPECT_EQ(first.shown(), nullptr);
    EXPECT_EQ(second.shown(), &console::screen());

    console::attach(nullptr, nullptr);
    EXPECT_EQ(second.shown(), nullptr);
}

struct bell_case {
    const char* name;
    std::function<void()> device_call;
};

void PrintTo(const bell_case& c, std::ostream* os) { *os << c.name; }

class bells : public ::testing::TestWithParam<bell_case> {};

TEST_P(bells, written_bells_reach_the_device_once_before_its_next_call) {
    attached_fake_device attached;
    attached.device.type("ab");
    cprintf("x\a\ay");
    EXPECT_EQ(attached.device.bells(), 0);  // nothing is shown until the device is called

    GetParam().device_call();
    EXPECT_EQ(attached.device.bells(), 2);
    GetParam().device_call();
    EXPECT_EQ(attached.device.bells(), 2) << "a bell handed over twice";
}

INSTANTIATE_TEST_SUITE_P(calls, bells,
                         ::testing::Values(bell_case{"refresh", [] { console::refresh(); }},
                                           bell_case{"check_for_end", [] { (void)console::check_for_end(); }},
                                           bell_case{"getch", [] { (void)getch(); }},
                                           bell_case{"read_key", [] { (void)console::read_key(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
