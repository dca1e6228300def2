#include "console/terminal/screen_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// The glyph each cell byte is sent as, in Latin-2, on a terminal with a line-drawing set and
// on one without.
TEST(screen_glyphs, in_latin_2_each_cell_is_one_byte_of_its_own_set_or_of_the_line_drawing_set) {
    terminal_controls with_line_drawing = ansi_controls();
    with_line_drawing.line_drawing_on = "\x1b(0";
    with_line_drawing.line_drawing_off = "\x1b(B";
    for (const char c : std::string("lkmjqxtuvwna0")) with_line_drawing.line_drawing[static_cast<unsigned char>(c)] = c;
    const text::character_set latin_2 = text::character_set::named("ISO-8859-2");
    const screen_glyphs drawn = glyphs_for(latin_2, with_line_drawing);
    const screen_glyphs plain = glyphs_for(latin_2, ansi_controls());

    const struct {
        const char* what;
        std::uint8_t cell;
        const char* drawn;  // with the line-drawing set (always in it when a frame or bar glyph)
        const char* plain;
    } cases[] = {
        {"a letter", 'A', "A", "A"},
        {"a Polish letter", 0xA5, "\xB1", "\xB1"},
        {"a corner", 0xDA, "l", "+"},
        {"a horizontal line", 0xC4, "q", "-"},
        {"a double line, as the bars are", 0xCD, "q", "="},
        {"a double vertical line", 0xBA, "x", "|"},
        {"a double tee", 0xCC, "t", "+"},
        {"shade", 0xB0, "a", "#"},
        {"a full block", 0xDB, "0", "#"},
        {"a half block", 0xDC, "#", "#"},
        {"a glyph Latin-2 lacks", 0x01, "?", "?"},
        {"the soft hyphen", 0xF0, "-", "-"},
        {"the no-break space", 0xFF, " ", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawn[c.cell].bytes, c.drawn);
        EXPECT_EQ(plain[c.cell].bytes, c.plain);
        EXPECT_FALSE(plain[c.cell].line_drawing);
    }
    EXPECT_TRUE(drawn[0xDA].line_drawing);
    EXPECT_FALSE(drawn[0xDC].line_drawing);
    for (std::size_t cell = 0; cell < 256; ++cell) {
        EXPECT_EQ(drawn[cell].bytes.size(), 1u) << "cell byte " << cell;
        EXPECT_EQ(plain[cell].bytes.size(), 1u) << "cell byte " << cell;
    }
}

// A set without the Polish letters: each is sent as its plain letter, the letters the set has
// as its own bytes, and '?' only for a glyph with no such stand-in.
TEST(screen_glyphs, in_latin_1_a_letter_the_set_lacks_is_its_plain_letter) {
    const screen_glyphs glyphs = glyphs_for(text::character_set::named("ISO-8859-1"), ansi_controls());
    const struct {
        const char* what;
        std::uint8_t cell;
        const char* sent;
    } cases[] = {
        {"a letter both have", 0xA2, "\xF3"},  // ó
        {"a small Polish letter", 0xA5, "a"},  // ą
        {"a capital Polish letter", 0x9D, "L"},  // Ł
        {"a letter with a caron", 0xE7, "s"},  // š
        {"a frame", 0xC4, "-"},
        {"a glyph with no plain letter", 0x01, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(glyphs[c.cell].bytes, c.sent);
    }
}

TEST(screen_glyphs, in_utf8_are_the_code_page_glyphs_whatever_the_terminal_draws_lines_with) {
    terminal_controls with_line_drawing = ansi_controls();
    with_line_drawing.line_drawing_on = "\x1b(0";
    with_line_drawing.line_drawing_off = "\x1b(B";
    with_line_drawing.line_drawing['q'] = 'q';
    const screen_glyphs glyphs = glyphs_for(text::character_set::utf8(), with_line_drawing);
    for (std::size_t cell = 0; cell < 256; ++cell) {
        EXPECT_EQ(glyphs[cell].bytes, utf8_glyphs()[cell].bytes);
        EXPECT_FALSE(glyphs[cell].line_drawing);
    }
    EXPECT_EQ(glyphs[0xC4].bytes, "─");
}

}  // namespace
}  // namespace console
