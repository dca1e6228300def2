/*
 * Checks that looking up a character set by name falls back to UTF-8, and that ISO-8859-2 converts
 * between bytes and characters in both directions.
 */
#include "character_set.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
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
    EXPECT_EQ(latin_2.character_of(0xB1), U'ą');
    EXPECT_EQ(latin_2.character_of('A'), U'A');
    EXPECT_EQ(latin_2.byte_of(U'Ł'), 0xA3);
    EXPECT_EQ(latin_2.byte_of(U'─'), std::nullopt);
    // The euro sign has no byte in this set and becomes "?". The literal is split after \xD7
    // because the digits 25 would otherwise join the escape.
    EXPECT_EQ(latin_2.from_utf8("zażółć 80×25 €"), "za\xBF\xF3\xB3\xE6 80\xD7" "25 ?");
}

}  // namespace
}  // namespace console
