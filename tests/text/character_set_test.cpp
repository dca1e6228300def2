#include "text/character_set.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(character_set, utf8_stands_for_the_c_locale_and_any_set_iconv_does_not_know) {
    for (const char* name : {"UTF-8", "ANSI_X3.4-1968", "", "NO-SUCH-SET"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(character_set::named(name).is_utf8());
    }
}

TEST(character_set, latin_2_has_the_polish_letters_as_its_own_bytes) {
    const character_set latin_2 = character_set::named("ISO-8859-2");
    ASSERT_FALSE(latin_2.is_utf8());
    EXPECT_EQ(latin_2.read("\xB1" "a").character, U'ą');
    EXPECT_EQ(latin_2.read("A").character, U'A');
    EXPECT_EQ(latin_2.byte_of(U'Ł'), 0xA3);
    EXPECT_EQ(latin_2.byte_of(U'─'), std::nullopt);
    EXPECT_EQ(latin_2.from_utf8("zażółć 80×25 €"), "za\xBF\xF3\xB3\xE6 80\xD7" "25 ?");
}

// A set without the Polish letters writes each as its plain letter, and only what has no
// plain letter as the stand-in byte.
TEST(character_set, writes_a_letter_it_lacks_as_its_plain_letter) {
    const character_set latin_1 = character_set::named("ISO-8859-1");
    EXPECT_EQ(latin_1.from_utf8("Ilość znaków: zażółć ĄĘŁŃŚŹŻ × € ▒"),
              "Ilosc znak\xF3w: zaz\xF3lc AELNSZZ \xD7 ? ?");
}

// The cells a name in a one-byte set shows as: each byte's character as code page 852 has
// it, the stand-in cell for a character it lacks and for a byte that stands for none.
TEST(character_set, a_name_in_a_one_byte_set_shows_each_byte_as_one_cell) {
    const struct {
        const char* set;
        std::string bytes;
        std::string cells;
    } cases[] = {
        {"ISO-8859-2", "za\xBF\xF3\xB3\xE6", "za\xBE\xA2\x88\x86"},
        {"ISO-8859-2", "\x80" "a", "\xB1" "a"},  // a control code page 852 has no glyph for
        {"ISO-8859-3", "a\xA5" "b", "a\xB1" "b"},  // a byte the set leaves empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(character_set::named(c.set).shown(c.bytes), c.cells);
    }
}

}  // namespace
}  // namespace text
