/*
 * Checks the decoder by the code page 852 bytes its characters turn into. One helper feeds a
 * single byte and maps a completed character to the page, the other runs a whole string through a
 * decoder of its own, so a character left unfinished by one case cannot reach the next. Two tests
 * compare whole strings that way; the last keeps one decoder and looks at its state between bytes.
 */
#include "text/utf8_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/cp852.h"

namespace text {
namespace {

// One byte fed: the code page 852 byte of the character it completes, if that page has it.
std::optional<std::uint8_t> feed(utf8_decoder& decoder, std::uint8_t byte) {
    const std::optional<char32_t> c = decoder.feed_unicode(byte);
    // An empty result has two causes that callers cannot tell apart: no character is complete yet,
    // or, from the return below, the page lacks the one that is.
    if (!c) return std::nullopt;
    return unicode_to_cp852(*c);
}

// Every byte fed, the code page 852 bytes that came out.
std::vector<int> decode(std::string_view bytes) {
    utf8_decoder decoder;
    std::vector<int> out;
    for (const char byte : bytes)
        if (const auto cp852 = feed(decoder, static_cast<std::uint8_t>(byte))) out.push_back(*cp852);
    return out;
}

struct utf8_case {
    const char* name;
    // A string with its own length, so that the NUL case can hold its one byte.
    std::string bytes;
    std::vector<int> cp852;
};

TEST(utf8_decoder, decodes_to_code_page_852_and_drops_what_it_cannot_show) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xC4a"
    // would be one escape. The overlong E0 84 85 carries the bits of U+0105, so a decoder that
    // skipped the length check would give 0xA5 there.
    const std::vector<utf8_case> cases = {
        {"ASCII passes", "Ab\r\x7f", {'A', 'b', 13, 127}},
        {"NUL passes", std::string("\0", 1), {0}},
        {"Polish letters", "ąęłóśźżćńŁŚŻ",
         {0xA5, 0xA9, 0x88, 0xA2, 0x98, 0xAB, 0xBE, 0x86, 0xE4, 0x9D, 0x97, 0xBD}},
        {"three-byte box drawing", "═▄", {0xCD, 0xDC}},
        {"the no-break space and the soft hyphen", "\u00A0\u00AD", {0xFF, 0xF0}},
        {"a character the page lacks", "a€b", {'a', 'b'}},
        {"a four-byte emoji", "a\xF0\x9F\x98\x80" "b", {'a', 'b'}},
        {"a C1 control", "\xC2\x85", {}},
        {"a PC glyph of a control byte is no character of text", "\u263A", {}},
        {"a stray continuation", "\x80\xBF" "a", {'a'}},
        {"overlong two-byte form", "\xC0\xAF\xC1\x81", {}},
        {"overlong three-byte form of ą", "\xE0\x84\x85", {}},
        {"overlong four-byte form", "\xF0\x80\x84\x85", {}},
        {"a surrogate", "\xED\xA0\x80", {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"bytes that begin nothing", "\xF5\xFE\xFF" "a", {'a'}},
        {"an ASCII byte ends an unfinished character", "\xC4" "a\xE2\x95" "b", {'a', 'b'}},
        {"a lead byte ends an unfinished character", "\xE2\x95\xC4\x85", {0xA5}},
        {"too many continuations", "\xC4\x85\x85" "a", {0xA5, 'a'}},
    };
    for (const utf8_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.cp852);
    }
}

TEST(utf8_decoder, every_letter_of_the_upper_half_comes_back_as_its_byte) {
    // An int, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        std::string utf8;
        append_utf8(utf8, cp852_glyphs[static_cast<std::size_t>(byte)]);
        SCOPED_TRACE(byte);
        EXPECT_EQ(decode(utf8), std::vector<int>{byte});
    }
}

TEST(utf8_decoder, tells_while_a_character_is_unfinished) {
    utf8_decoder decoder;
    EXPECT_FALSE(decoder.in_character());
    // E2 begins a three-byte character: with 95 and 90 its bits make U+2550.
    EXPECT_EQ(feed(decoder, 0xE2), std::nullopt);
    EXPECT_TRUE(decoder.in_character());
    EXPECT_EQ(feed(decoder, 0x95), std::nullopt);
    EXPECT_TRUE(decoder.in_character());
    EXPECT_EQ(feed(decoder, 0x90), std::optional<std::uint8_t>{0xCD});  // ═ complete
    EXPECT_FALSE(decoder.in_character());
    // The same decoder goes on with no reset after a completed character.
    EXPECT_EQ(feed(decoder, 0xC4), std::nullopt);
    EXPECT_EQ(feed(decoder, 0x85), std::optional<std::uint8_t>{0xA5});
    EXPECT_FALSE(decoder.in_character());
}

}  // namespace
}  // namespace text
