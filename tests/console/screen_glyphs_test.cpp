#include "console/terminal/screen_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cell_glyph.h"
#include "text/cp852.h"

namespace console {
namespace {

// The glyph each code page 852 byte's cell is sent as, in Latin-2, on a terminal with a
// line-drawing set and on one without.
TEST(screen_glyphs, in_latin_2_each_cell_is_one_byte_of_its_own_set_or_of_the_line_drawing_set) {
    terminal_controls with_line_drawing = ansi_controls();
    with_line_drawing.line_drawing_on = "\x1b(0";
    with_line_drawing.line_drawing_off = "\x1b(B";
    for (const char c : std::string("lkmjqxtuvwna0")) with_line_drawing.line_drawing[static_cast<unsigned char>(c)] = c;
    const text::character_set latin_2 = text::character_set::named("ISO-8859-2");
    const screen_glyphs drawn(latin_2, with_line_drawing);
    const screen_glyphs plain(latin_2, ansi_controls());
    EXPECT_TRUE(drawn.uses_line_drawing());
    EXPECT_FALSE(plain.uses_line_drawing());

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
        const char32_t character = text::cp852_glyphs[c.cell];
        EXPECT_EQ(drawn.of(character).bytes, c.drawn);
        EXPECT_EQ(plain.of(character).bytes, c.plain);
        EXPECT_FALSE(plain.of(character).line_drawing);
    }
    EXPECT_TRUE(drawn.of(U'┌').line_drawing);
    EXPECT_FALSE(drawn.of(U'▄').line_drawing);
    for (const char32_t character : text::cp852_glyphs) {
        EXPECT_EQ(drawn.of(character).bytes.size(), 1u) << "U+" << std::hex << unsigned{character};
        EXPECT_EQ(plain.of(character).bytes.size(), 1u) << "U+" << std::hex << unsigned{character};
    }
}

// A set without the Polish letters: each is sent as its plain letter, the letters the set has
// as its own bytes, and '?' only for a glyph with no such stand-in.
TEST(screen_glyphs, in_latin_1_a_letter_the_set_lacks_is_its_plain_letter) {
    const text::character_set latin_1 = text::character_set::named("ISO-8859-1");
    const screen_glyphs glyphs(latin_1, ansi_controls());
    const struct {
        const char* what;
        char32_t character;
        const char* sent;
    } cases[] = {
        {"a letter both have", U'ó', "\xF3"},
        {"a small Polish letter", U'ą', "a"},
        {"a capital Polish letter", U'Ł', "L"},
        {"a letter with a caron", U'š', "s"},
        {"a frame", U'─', "-"},
        {"a glyph with no plain letter", U'☺', "?"},
        {"a character of no code page 852 cell", U'ж', "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(glyphs.of(c.character).bytes, c.sent);
    }
}

TEST(screen_glyphs, in_utf8_are_the_cells_glyphs_whatever_the_terminal_draws_lines_with) {
    terminal_controls with_line_drawing = ansi_controls();
    with_line_drawing.line_drawing_on = "\x1b(0";
    with_line_drawing.line_drawing_off = "\x1b(B";
    with_line_drawing.line_drawing['q'] = 'q';
    const screen_glyphs glyphs(text::character_set::utf8(), with_line_drawing);
    EXPECT_FALSE(glyphs.uses_line_drawing());
    for (const char32_t character : text::cp852_glyphs) {
        EXPECT_EQ(glyphs.of(character), utf8_glyphs().of(character));
        EXPECT_FALSE(glyphs.of(character).line_drawing);
    }
    EXPECT_EQ(glyphs.of(U'─').bytes, "─");
    EXPECT_EQ(glyphs.of(U'ж').bytes, "ж");
}

// The one rule both devices draw by: a character that would take no column, or not show as the
// blank it is, shows as one that does.
TEST(cell_glyph, shows_the_soft_hyphen_as_a_hyphen_and_the_no_break_space_as_a_blank) {
    EXPECT_EQ(cell_glyph(U'\u00AD'), U'-');
    EXPECT_EQ(cell_glyph(U'\u00A0'), U' ');
    for (const char32_t character : {U'a', U'ą', U'─', U'☺', U' ', U'-'}) EXPECT_EQ(cell_glyph(character), character);
}

}  // namespace
}  // namespace console
