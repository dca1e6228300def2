// Counting that takes a while shows how far it has got on the status line, then the
// dialogue goes on as after any other counting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "dialogue_fixture.h"

namespace {

using namespace dialogue;

// Reading 8 GiB on one core takes well over the third of a second after which progress
// shows, on any machine: even the zeros of a hole are copied out of the system page by page.
// It takes several seconds, more with the sanitizers.
constexpr std::int64_t large_size = std::int64_t{8} << 30;
constexpr auto counting_deadline = std::chrono::seconds(90);

bool shows_progress(const vterm_screen& s) {
    const std::string row = s.row_text(25);
    return row.starts_with(" Zliczanie znaków: ") && shows(s, 1, 25, " Zliczanie znaków:", black, light_grey) &&
           s.foreground(20, 25) == red && s.background(20, 25) == light_grey;
}

TEST(progress, a_long_count_shows_its_per_cent_on_row_25_and_the_dialogue_goes_on) {
    const test_files files;
    files.write("duzy.txt", "");
    const int fd = ::open("duzy.txt", O_WRONLY);
    // cppcheck-suppress resourceLeak ; it returns only when no file was opened
    ASSERT_GE(fd, 0);
    const char tail[] = "abc";
    struct stat info {};
    const bool made = ::pwrite(fd, tail, 3, large_size) == 3 && ::fstat(fd, &info) == 0;
    ::close(fd);
    ASSERT_TRUE(made);
    if (info.st_blocks * 512 > (std::int64_t{64} << 20)) GTEST_SKIP() << "no sparse files on this file system";

    const auto session = [] {
        const program_on_one_core one_core;
        return start_at_form();
    }();
    session->send("duzy.txt\r");
    EXPECT_TRUE(reaches(*session, shows_progress, "the counting's progress"));
    ASSERT_TRUE(session->wait_until(waiting_at(end_prompt), counting_deadline)) << session->screen_dump();
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "3"));
    EXPECT_TRUE(shows_listed(s, 1, {"a", 97, "1", "33.33", 48}, light_grey));
    EXPECT_TRUE(cursor_at(s, 80, 25));
}

}  // namespace
