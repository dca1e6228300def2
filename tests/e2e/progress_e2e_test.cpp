// Counting that takes a while shows how far it has got on the status line, then the
// dialogue goes on as after any other counting.
#include <gtest/gtest.h>

#include <cstdint>

#include "dialogue_fixture.h"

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

}  // namespace
