// Counting that takes a while shows how far it has got on the status line, then the
// dialogue goes on as after any other counting.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string_view>
#include <string>

#include "tests/e2e/dialogue_fixture.h"

namespace {

using namespace dialogue;

// Reading 8 GiB on one core takes well over the third of a second after which progress
// shows, on any machine: even the zeros of a hole are copied out of the system page by page.
// It takes several seconds, more with the sanitizers.
constexpr std::int64_t large_size = std::int64_t{8} << 30;
constexpr auto counting_deadline = std::chrono::seconds(90);

TEST(progress, a_long_count_shows_its_per_cent_on_row_25_and_the_dialogue_goes_on) {
    const test_files files;
    if (!files.write_sparse("duzy.txt", large_size + 3, "abc")) GTEST_SKIP() << "no sparse files on this file system";

    const auto session = start_at_form_on_one_core();
    session->send("duzy.txt\r");
    EXPECT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    ASSERT_TRUE(session->wait_until(waiting_at(end_prompt), counting_deadline)) << session->screen_dump();
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "3"));
    EXPECT_TRUE(shows_listed(s, 1, {"a", 97, "1", "33.33", 48}, light_grey));
    EXPECT_TRUE(cursor_at(s, 80, 25));
}

// What the status line shows after " Zliczanie znaków:" when that is an amount of data in red
// (" 12 MB": a number, a unit, blanks to the row's end); empty otherwise.
std::string amount_counted(const vterm_screen& s) {
    std::string shown = cells(s, 25, 19, 80);
    std::string_view rest(shown);
    const auto take = [&rest](std::string_view what) {
        const bool there = rest.starts_with(what);
        if (there) rest.remove_prefix(what.size());
        return there;
    };
    std::size_t digits = 0;
    const bool number = take(" ") && (digits = rest.find_first_not_of("0123456789")) > 0 &&
                        digits != std::string_view::npos;
    if (number) rest.remove_prefix(digits);
    const bool unit = number && take(" ") && (take("kB") || take("MB") || take("GB") || take("TB") || take("B"));
    if (!shows_progress(s) || !unit || rest.find_first_not_of(' ') != std::string_view::npos) return {};
    return shown;
}

// The system's files of a process tell the size 0 and may hold far more: this one, for every
// page of the program's address space, more than a test waits for.
TEST(progress, of_a_file_that_tells_no_size_is_the_amount_counted_so_far) {
    // The program is built as this test is: in 4 GiB of address space its pagemap is 8 MiB.
    if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit program's pagemap is counted before any progress shows";
    const auto session = start_at_form();
    session->send("/proc/self/pagemap\r");
    std::string first;
    ASSERT_TRUE(reaches(
        *session, [&first](const vterm_screen& s) { return !(first = amount_counted(s)).empty(); },
        "the amount counted so far"));
    EXPECT_TRUE(reaches(
        *session,
        [&first](const vterm_screen& s) {
            const std::string now = amount_counted(s);
            return !now.empty() && now != first;
        },
        "a larger amount"));
    session->signal(SIGTERM);
    EXPECT_EQ(session->wait_exit(), test_support::exited_with(128 + SIGTERM)) << session->screen_dump();
}

}  // namespace
