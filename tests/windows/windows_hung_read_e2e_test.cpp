// The Windows build under wine counting a file whose reads hang (a FUSE server that does not
// answer, which wine's drive Z: reaches): a Ctrl-C ends it at once, as the Linux build, since
// the count runs on a thread of its own while the console is watched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/e2e/stalled_mount.h"
#include "tests/windows/wine.h"

namespace {

using namespace dialogue;
using test_support::exited_with;

TEST(windows_hung_read, ctrl_c_ends_the_program_at_once_with_130) {
#ifndef ZK_STALLED_FILE_SYSTEM
    GTEST_SKIP() << "built without the FUSE library";
#else
    if (wine::windows_build_missing()) GTEST_SKIP() << ZK_WINDOWS_SKIP_REASON;
    const test_files files;
    const stalled_mount mount(std::filesystem::current_path() / "stoi");
    if (!mount.serving()) GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    pty_session session(ZK_WINE, wine::running({ZK_WINDOWS_BINARY}));
    ASSERT_TRUE(session.wait_until(at_opening_screen, wine::start_deadline) && wine::console_reads_keys(session))
        << session.screen_dump() << wine::how_it_ended(session);
    session.send(" ");
    ASSERT_TRUE(reaches(session, waiting_for_name, "the main form"));
    session.send("stoi\\stoi.txt\r");
    ASSERT_TRUE(a_thread_waits_in_a_read(session.pid())) << "the file never read";
    session.send("\x03");
    // The console's end of the program gives the terminal back at once; the process itself
    // ends only once the server answers, which the mount's release lets it.
    EXPECT_TRUE(session.wait_until(
        [&session](const vterm_screen&) {
            return test_support::same_settings(session.settings(), session.settings_at_start());
        },
        std::chrono::seconds(2)))
        << "the terminal was not given back\n" << session.screen_dump();
    mount.release();
    EXPECT_EQ(session.wait_exit(wine::start_deadline), exited_with(130)) << session.screen_dump();
#endif
}

}  // namespace
