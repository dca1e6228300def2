/*
 * Points TERM at one terminal name after another and checks the control sequences that
 * read_terminfo returns for it. The tests go through the fixture's read_as, which changes the
 * environment of the whole test process, and the fixture's destructor undoes that after each test.
 * What is expected is either the set from ansi_controls(), for terminals that move the cursor the
 * same way and for names that are not known, or literal bytes.
 */
#include "console/terminal/terminfo_controls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace console {
namespace {

// The description read with TERM set to `name` (unset for nothing); TERM as it was after.
class terminfo_reading : public ::testing::Test {
protected:
    terminfo_reading() = default;
    terminfo_reading(const terminfo_reading&) = delete;
    terminfo_reading& operator=(const terminfo_reading&) = delete;
    // Runs after a failed ASSERT too, so one test's TERM does not reach the next. A TERM that was
    // unset is unset again, not left as an empty string.
    ~terminfo_reading() override {
        if (saved_) {
            ::setenv("TERM", saved_->c_str(), 1);
        } else {
            ::unsetenv("TERM");
        }
    }
    static terminfo_description read_as(const char* name) {
        if (name) {
            ::setenv("TERM", name, 1);
        } else {
            ::unsetenv("TERM");
        }
        return read_terminfo(STDERR_FILENO);
    }

private:
    // Copied when the fixture is built, before read_as can run, because setenv may invalidate the
    // pointer that getenv gave.
    std::optional<std::string> saved_ = std::getenv("TERM") ? std::optional<std::string>(std::getenv("TERM")) : std::nullopt;
};

TEST_F(terminfo_reading, an_ansi_terminal_gets_the_built_in_sequences_and_its_own_colours_and_line_drawing) {
    const struct {
        const char* term;
        int colours;
        const char* line_drawing_on;
        // ESC ) 0 puts the drawing set in G1, which the single byte 0x0e then switches to;
        // xterm-256color switches G0 itself with ESC ( 0 and needs no preparation.
        const char* line_drawing_enable;
    } cases[] = {
        {"xterm-256color", 256, "\x1b(0", ""},
        {"screen", 8, "\x0e", "\x1b(B\x1b)0"},
        {"linux", 8, "\x0e", "\x1b)0"},
        // Its moves carry padding ($<5>), which is no part of the bytes sent.
        {"vt100", 0, "\x0e", "\x1b(B\x1b)0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const terminfo_description d = read_as(c.term);
        ASSERT_TRUE(d.addresses_cursor);
        EXPECT_EQ(d.controls.moves, ansi_controls().moves);
        EXPECT_EQ(d.controls.cursor_shown, ansi_controls().cursor_shown);
        EXPECT_EQ(d.controls.colours, c.colours);
        EXPECT_EQ(d.controls.ansi_colours, c.colours > 0);
        EXPECT_EQ(d.controls.monochrome(), c.colours == 0);
        EXPECT_EQ(d.controls.text_sets, ansi::text_sets);
        EXPECT_EQ(d.controls.line_drawing_on, c.line_drawing_on);
        EXPECT_EQ(d.controls.line_drawing_enable, c.line_drawing_enable);
        EXPECT_EQ(d.controls.line_drawing['l'], 'l');
        EXPECT_EQ(d.controls.line_drawing['q'], 'q');
    }
}

TEST_F(terminfo_reading, other_terminals_get_their_own_sequences) {
    const terminfo_description vt52 = read_as("vt52");
    ASSERT_TRUE(vt52.addresses_cursor);
    // Row comes first, then column, each as a character 31 above its number: 1 gives a blank (32),
    // row 25 gives '8' (56), column 80 gives 'o' (111).
    EXPECT_EQ(vt52.controls.move_to(1, 1), "\x1bY  ");
    EXPECT_EQ(vt52.controls.move_to(80, 25), "\x1bY8o");
    EXPECT_EQ(vt52.controls.clear, "\x1bH\x1bJ");
    EXPECT_EQ(vt52.controls.home, "\x1bH");
    EXPECT_EQ(vt52.controls.wrap_off, "");
    EXPECT_FALSE(vt52.controls.ansi_colours);
    EXPECT_EQ(vt52.controls.foreground[7], "");
    EXPECT_EQ(vt52.controls.text_sets, "\x1bG");  // its own way out of its graphics

    // ANSI moves, colours as 256-colour indices.
    const terminfo_description rxvt = read_as("rxvt-unicode-256color");
    EXPECT_EQ(rxvt.controls.moves, ansi_controls().moves);
    EXPECT_FALSE(rxvt.controls.ansi_colours);
    EXPECT_EQ(rxvt.controls.foreground[15], "\x1b[38;5;15m");
    EXPECT_EQ(rxvt.controls.background[4], "\x1b[48;5;4m");
}

TEST_F(terminfo_reading, a_terminal_without_cursor_addressing_is_told_apart) {
    EXPECT_FALSE(read_as("dumb").addresses_cursor);
}

TEST_F(terminfo_reading, an_unknown_or_unnamed_terminal_gets_the_built_in_set) {
    // The cast gives the list one element type; a bare nullptr would stop its deduction.
    for (const char* term : {"no-such-terminal", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(term ? term : "unset");
        const terminfo_description d = read_as(term);
        EXPECT_TRUE(d.addresses_cursor);
        EXPECT_EQ(d.controls.moves, ansi_controls().moves);
        EXPECT_EQ(d.controls.colours, ansi_controls().colours);
        EXPECT_TRUE(d.controls.ansi_colours);
        EXPECT_FALSE(d.controls.has_line_drawing());
    }
}

}  // namespace
}  // namespace console
