// One run of the program through many analysis passes, good names, bad names and listings of
// several pages mixed: what it holds open and the memory it keeps must not grow with them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/dialogue_fixture.h"

namespace {

using namespace dialogue;

constexpr int passes = 1000;
constexpr int early_sample = 100;
constexpr long rss_tolerance_kib = 1024;

// Codes from '!' on, one of each: 40 make pages of 13, 13, 13 and 1 rows, 20 two pages.
std::string codes_from_bang(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('!' + i);
    return text;
}

// The address sanitizer, when the program is built with it, holds freed memory back for a
// while to catch late uses; with no such quarantine its memory shows what the passes keep.
class without_sanitizer_quarantine {
public:
    without_sanitizer_quarantine() {
        if (const char* options = std::getenv(name)) previous_ = options;
        const std::string options = previous_.value_or("") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        ::setenv(name, options.c_str(), 1);
    }
    ~without_sanitizer_quarantine() {
        if (previous_) {
            ::setenv(name, previous_->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    without_sanitizer_quarantine(const without_sanitizer_quarantine&) = delete;
    without_sanitizer_quarantine& operator=(const without_sanitizer_quarantine&) = delete;

private:
    static constexpr const char* name = "ASAN_OPTIONS";
    std::optional<std::string> previous_;
};

struct process_sample {
    long open_files = 0;
    long rss_kib = 0;
};

process_sample sample(pid_t pid) {
    process_sample taken;
    const std::string proc = "/proc/" + std::to_string(pid);
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) ++taken.open_files;
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) taken.rss_kib = std::stol(line.substr(6));
    return taken;
}

std::function<bool(const vterm_screen&)> page_starting_with(char code) {
    return [code](const vterm_screen& s) {
        return waiting_at(page_prompt)(s) && listed_character(s, 1) == std::string(1, code);
    };
}

// One pass from the blank form to its end prompt, each key sent once the screen asks for it.
::testing::AssertionResult one_pass(pty_session& session, int pass) {
    switch (pass % 4) {
        case 0:
            session.send("krotki.txt\r");
            return reaches(
                session, [](const vterm_screen& s) { return waiting_at(end_prompt)(s) && total_is(s, "3"); },
                "the short listing");
        case 1:
            session.send("brak.txt\r");
            return reaches(session, waiting_at(bad_name), "the bad-name line");
        case 2:
            session.send("cztery_strony.txt\r");
            for (const char first : {'!', '.', ';'}) {
                if (auto shown = reaches(session, page_starting_with(first), "a full page"); !shown) return shown;
                session.send("\r");
            }
            return reaches(
                session, [](const vterm_screen& s) { return waiting_at(end_prompt)(s) && listed_character(s, 1) == "H"; },
                "the last page of one row");
        default:
            session.send("dwie_strony.txt\r");
            if (auto shown = reaches(session, waiting_at(page_prompt), "the first page"); !shown) return shown;
            session.send(escape);
            return reaches(
                session, [](const vterm_screen& s) { return waiting_at(end_prompt)(s) && total_is(s, "20"); },
                "the listing ended at its first page");
    }
}

TEST(soak, open_files_and_memory_stay_flat_over_many_passes) {
    const test_files files;
    files.write("krotki.txt", "abc\n");
    files.write("dwie_strony.txt", codes_from_bang(20));
    files.write("cztery_strony.txt", codes_from_bang(40));
    const auto session = [] {
        const without_sanitizer_quarantine options;  // the program's environment is taken at its start
        return start_at_form();
    }();

    process_sample early;
    for (int pass = 1; pass <= passes; ++pass) {
        ASSERT_TRUE(one_pass(*session, pass)) << "pass " << pass;
        if (pass == early_sample) early = sample(session->pid());
        if (pass == passes) break;
        session->send(pass % 2 ? "R" : "r");
        ASSERT_TRUE(reaches(*session, waiting_for_name, "a new pass")) << "after pass " << pass;
    }
    const process_sample late = sample(session->pid());

    RecordProperty("passes", passes);
    RecordProperty("open_files_at_100", static_cast<int>(early.open_files));
    RecordProperty("open_files_at_end", static_cast<int>(late.open_files));
    RecordProperty("rss_kib_at_100", static_cast<int>(early.rss_kib));
    RecordProperty("rss_kib_at_end", static_cast<int>(late.rss_kib));
    EXPECT_GT(early.open_files, 0);
    EXPECT_EQ(late.open_files, early.open_files) << "files left open by the passes";
    EXPECT_GT(early.rss_kib, 0);
    EXPECT_LE(late.rss_kib, early.rss_kib + rss_tolerance_kib) << "memory kept by the passes";

    EXPECT_TRUE(ends_through_closing_screen(*session));
}

}  // namespace
