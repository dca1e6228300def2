// The program in a pseudo-terminal against inputs a user should not give it: things that
// are no text file, files that hold no text or are huge, names that do not fit, keys that
// are no part of a name, an input that is over before it starts, bursts of keys, storms of
// resizes and signals at every wait. Each ends in a clear message or the usual dialogue,
// never a hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/support/terminal_given_back.h"

namespace {

using namespace dialogue;
using namespace std::chrono_literals;
using test_support::exited_with;

// Twenty codes: the listing has a second page.
constexpr std::string_view two_pages_text = "ABCDEFGHIJKLMNOPQRST\n";

// The input frame's bottom edge, which an echo that wrapped would run into.
::testing::AssertionResult input_frame_closed(const vterm_screen& s) {
    return shows(s, 2, 7, "└" + repeated_text("─", 76) + "┘", light_grey);
}

void bind_socket(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);  // its name stays in the directory
    if (!bound) throw std::runtime_error("bind " + name);
}

// --- Names of what cannot be analysed ---------------------------------------------------

struct bad_name_case {
    const char* name;
    std::function<std::string(const test_files&)> make;  // the name to type
};

void PrintTo(const bad_name_case& c, std::ostream* out) { *out << c.name; }

class bad_inputs_names : public ::testing::TestWithParam<bad_name_case> {};

TEST_P(bad_inputs_names, give_the_bad_name_line_at_once_and_r_asks_again) {
    const test_files files;
    const std::string name = GetParam().make(files);
    const auto session = start_at_form();
    session->send(name + "\r");
    ASSERT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
    const vterm_screen& s = session->screen();
    EXPECT_EQ(field(s), echoed(name));
    EXPECT_TRUE(input_frame_closed(s));
    EXPECT_TRUE(listing_blank(s));
    session->send("R");
    EXPECT_TRUE(reaches(*session, waiting_for_name, "a new pass"));
}

INSTANTIATE_TEST_SUITE_P(
    names, bad_inputs_names,
    ::testing::Values(
        // Read, it would never end.
        bad_name_case{"endless_device", [](const test_files&) { return std::string("/dev/zero"); }},
        bad_name_case{"socket",
                      [](const test_files&) {
                          bind_socket("gniazdo");
                          return std::string("gniazdo");
                      }},
        // Files of that name and of its first 79 characters exist: the name is neither
        // opened nor cut, its length alone makes it bad.
        bad_name_case{"name_of_200_characters",
                      [](const test_files& files) {
                          std::string name(200, 'n');
                          files.write(name, "tekst");
                          files.write(name.substr(0, 79), "tekst");
                          return name;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A writer waits on a FIFO for a reader: naming the FIFO must not open it, which would let
// the writer go on, its data lost once the program shut it again. The writer still waits
// after the bad name, and hands its data to the first real reader.
TEST(bad_inputs_fifo, with_a_writer_waiting_is_refused_without_releasing_the_writer) {
    const test_files files;
    files.make_fifo("kolejka");
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open("kolejka", O_WRONLY | O_CLOEXEC);
        ::_exit(fd >= 0 && ::write(fd, "dane", 4) == 4 ? 0 : 1);
    }
    const auto session = start_at_form();
    session->send("kolejka\r");
    EXPECT_TRUE(reaches(*session, waiting_at(bad_name), "the bad-name status line"));
    int status = 0;
    EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer went on";

    const int reader = ::open("kolejka", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // cppcheck-suppress resourceLeak ; it returns only when no file was opened
    ASSERT_GE(reader, 0);
    pollfd readable{reader, POLLIN, 0};
    EXPECT_EQ(::poll(&readable, 1, static_cast<int>(test_support::default_deadline.count())), 1);
    char data[8] = {};
    const ssize_t got = ::read(reader, data, sizeof data);
    ::close(reader);
    EXPECT_EQ(std::string_view(data, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "dane")
        << "the writer's data was lost";
    if (got != 4) ::kill(writer, SIGKILL);  // whatever it does meanwhile
    EXPECT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(ends_through_closing_screen(*session));
}

TEST(bad_inputs_typing, a_long_line_shows_its_tail_and_never_wraps) {
    const auto session = start_at_form();
    const std::string typed = "poczatek_" + std::string(150, 'x') + "_koniec";
    session->send(typed);
    ASSERT_TRUE(reaches(
        *session, [&typed](const vterm_screen& s) { return field(s) == echoed(typed); }, "the tail of the line"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(cursor_at(s, 78, 6));
    EXPECT_TRUE(input_frame_closed(s));
    EXPECT_TRUE(shows(s, 79, 6, "│", light_grey));
}

TEST(bad_inputs_typing, control_bytes_in_a_name_are_ignored) {
    const test_files files;
    files.write("k.txt", "kkk");
    // Every control byte without a meaning at the prompt: not Ctrl-C, Backspace, Tab,
    // Enter, Ctrl-J, Esc, Ctrl-Z, nor the pty's kill and word erase (Ctrl-U, Ctrl-W), and
    // Ctrl-D only where the line is not empty.
    const std::string controls("\x00\x04\x01\x02\x05\x06\x07\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14\x16"
                               "\x18\x19\x1c\x1d\x1e\x1f",
                               23);
    const std::string typed = "k" + controls + ".t" + controls + "xt";
    const auto session = start_at_form();
    session->send(typed + "\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of k.txt"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(shows(s, 37, 6, "k.txt" + blanks(14), white));
    EXPECT_TRUE(total_is(s, "3"));
}

TEST(bad_inputs_typing, an_empty_pipe_makes_every_pass_a_bad_name_at_once) {
    pty_session::options how;
    how.standard_input = pty_session::input::pipe;
    pty_session session(program_under_test(), how);
    session.close_input();
    ASSERT_TRUE(reaches(session, at_opening_screen, "the opening screen"));
    session.send(" ");
    ASSERT_TRUE(reaches(session, waiting_at(bad_name), "the bad-name status line"));
    EXPECT_EQ(field(session.screen()), blanks(42));
    // Two more passes, neither waiting: an Esc at a name prompt would be ignored.
    session.send("Rr");
    EXPECT_TRUE(ends_through_closing_screen(session));
}

// --- Files with little text, or much ----------------------------------------------------

TEST(bad_inputs_files, a_binary_file_is_counted_up_to_its_first_byte_26) {
    const test_files files;
    files.write("b.bin", std::string_view("\x00\x01\x02\x1f"
                                          "AAA\r\n\r\n\x80\x80\r\xfe\x00"
                                          "\x1a"
                                          "BBBB\xff\x80",
                                          22));
    const auto session = start_at_form();
    session->send("b.bin\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of b.bin"));
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "6"));
    EXPECT_TRUE(shows_listed(s, 1, {"A", 65, "3", "50.00", 48}, light_grey));
    EXPECT_TRUE(shows_listed(s, 2, {"Ç", 128, "2", "33.33", 32}, cyan));
    EXPECT_TRUE(shows_listed(s, 3, {"■", 254, "1", "16.67", 16}, light_grey));
    EXPECT_EQ(listing_row(s, 4), blanks(76)) << "bytes after the first 26 were counted";
}

TEST(bad_inputs_files, a_file_past_4_gib_is_counted_to_its_end) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    constexpr std::uint64_t size = 4 * gib + gib / 2;
    const test_files files;
    // Letters across the 4 GiB mark, more past it and one at the very end; holes elsewhere.
    struct placed {
        std::uint64_t offset;
        std::string_view text;
    };
    const placed texts[] = {{4 * gib - 1, "xyz"}, {4 * gib + 1000, "Hello"}, {size - 1, "!"}};
    const int fd = ::open("duzy.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // cppcheck-suppress resourceLeak ; it returns only when no file was opened
    ASSERT_GE(fd, 0);
    bool written = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const auto& [offset, text] : texts)
        written = written && ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset)) ==
                                 static_cast<ssize_t>(text.size());
    struct stat info {};
    const bool sparse = written && ::fstat(fd, &info) == 0 && info.st_blocks * 512 < std::int64_t{64} * 1024 * 1024;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "this file system cannot hold a sparse file of 4.5 GiB";

    const auto session = start_at_form();
    session->send("duzy.txt\r");
    ASSERT_TRUE(session->wait_until(waiting_at(end_prompt), 90s)) << session->screen_dump();
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "9"));
    const listed_code expected[] = {{"!", 33, "1", "11.11", 24}, {"H", 72, "1", "11.11", 24},
                                    {"e", 101, "1", "11.11", 24}, {"l", 108, "2", "22.22", 48},
                                    {"o", 111, "1", "11.11", 24}, {"x", 120, "1", "11.11", 24},
                                    {"y", 121, "1", "11.11", 24}, {"z", 122, "1", "11.11", 24}};
    for (int r = 1; r <= 8; ++r)
        EXPECT_TRUE(shows_listed(s, r, expected[r - 1], r % 2 == 1 ? light_grey : cyan)) << "row " << r;
    EXPECT_EQ(listing_row(s, 9), blanks(76));
}

// Whether the process `pid` holds `file` open, asked of /proc until the deadline passes.
bool opens_within(pid_t pid, const std::filesystem::path& file, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    do {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(descriptors, error))
            if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A writer appends to the file from the moment the program holds it open until its listing
// shows, 64 MiB at most: the count ends all the same, with the figures of the file as it
// opened, a hole of 2 GiB and "abc" (on one core counting the hole takes most of a second or
// more, so the writer adds to the file while it is counted). Had the count followed the writer, it would
// have ended with the writer's bytes counted.
TEST(bad_inputs_files, a_file_a_writer_appends_to_is_counted_as_it_was_on_opening) {
    constexpr std::int64_t hole = std::int64_t{2} << 30;
    const test_files files;
    if (!files.write_sparse("rosnie.txt", hole + 3, "abc")) GTEST_SKIP() << "no sparse files on this file system";
    const std::filesystem::path file = std::filesystem::canonical("rosnie.txt");
    const auto session = start_at_form_on_one_core();
    session->send("rosnie.txt\r");
    ASSERT_TRUE(opens_within(session->pid(), file, 10s)) << session->screen_dump();

    std::atomic<bool> listed{false};
    std::thread writer([&listed] {
        const int fd = ::open("rosnie.txt", O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string more(64 << 10, 'x');
        for (int block = 0; fd >= 0 && block < 1024 && !listed; ++block) {
            if (::write(fd, more.data(), more.size()) != static_cast<ssize_t>(more.size())) break;
            std::this_thread::sleep_for(1ms);  // a writer that keeps adding, not one burst
        }
        if (fd >= 0) ::close(fd);
    });
    const bool ended = session->wait_until(waiting_at(end_prompt), 90s);
    listed = true;
    writer.join();
    ASSERT_TRUE(ended) << session->screen_dump();
    const vterm_screen& s = session->screen();
    EXPECT_TRUE(total_is(s, "3"));
    const listed_code expected[] = {{"a", 97, "1", "33.33", 48}, {"b", 98, "1", "33.33", 48}, {"c", 99, "1", "33.33", 48}};
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(shows_listed(s, r, expected[r - 1], r % 2 == 1 ? light_grey : cyan)) << "row " << r;
    EXPECT_EQ(listing_row(s, 4), blanks(76)) << "the writer's bytes were counted";
}

// --- Keys in bursts, resizes in storms --------------------------------------------------

struct paste_case {
    const char* name;
    // The whole dialogue, typed in one write at the opening screen.
    std::string_view keys;
};

void PrintTo(const paste_case& c, std::ostream* out) { *out << c.name; }

class bad_inputs_pastes : public ::testing::TestWithParam<paste_case> {};

TEST_P(bad_inputs_pastes, run_the_dialogue_to_its_end_with_status_0) {
    const test_files files;
    files.write("dwie.txt", two_pages_text);
    pty_session session(program_under_test());
    ASSERT_TRUE(reaches(session, at_opening_screen, "the opening screen"));
    session.send(GetParam().keys);
    EXPECT_EQ(session.wait_exit(), exited_with(0)) << session.screen_dump();
    EXPECT_NE(session.output().find("Dziękuję"), std::string::npos) << "no closing screen";
    expect_terminal_given_back_below_the_screen(session);
}

INSTANTIATE_TEST_SUITE_P(
    bursts, bad_inputs_pastes,
    ::testing::Values(
        // Esc at the page prompt, Esc at the end prompt, a key at the closing screen: an up
        // arrow, or a plain key, which is a key of its own right after an Esc.
        paste_case{"name_enter_esc_esc_key", " dwie.txt\r\x1b\x1b\x1b[A"},
        paste_case{"name_enter_esc_esc_space", " dwie.txt\r\x1b\x1b "},
        // A bad name, a restart, a good name paged to its end.
        paste_case{"bad_name_restart_and_paging", "xbrak.txt\rRdwie.txt\r\r\x1b\x1b[A"}),
    [](const auto& info) { return std::string(info.param.name); });

bool frames_drawn(const vterm_screen& s) {
    const struct corner {
        int column, row;
        const char* glyph;
    } corners[] = {{1, 1, "┌"},  {80, 1, "┐"}, {1, 24, "└"},  {80, 24, "┘"}, {2, 2, "┌"},  {79, 4, "┘"},
                   {2, 5, "┌"},  {79, 7, "┘"}, {2, 8, "┌"},   {79, 23, "┘"}, {40, 1, "─"}, {1, 12, "│"}};
    for (const corner& c : corners)
        if (s.text(c.column, c.row) != c.glyph) return false;
    return true;
}

TEST(bad_inputs_resizes, a_storm_ends_with_the_whole_form_and_keys_still_answered) {
    const test_files files;
    files.write("maly.txt", "ab");
    const auto session = start_at_form();
    const struct {
        int columns, rows;
    } sizes[] = {{79, 25}, {100, 30}, {80, 24}, {120, 40}, {40, 10}};
    for (int i = 0; i < 50; ++i) session->resize(sizes[i % 5].columns, sizes[i % 5].rows);
    session->resize(80, 25);
    ASSERT_TRUE(reaches(
        *session, [](const vterm_screen& s) { return frames_drawn(s) && waiting_for_name(s); },
        "the main form at 80x25"));
    session->send("maly.txt\r");
    ASSERT_TRUE(reaches(*session, waiting_at(end_prompt), "the listing of maly.txt"));
    EXPECT_TRUE(total_is(session->screen(), "2"));
}

}  // namespace
