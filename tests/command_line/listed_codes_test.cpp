// The codes a listing holds in each encoding: the 8-bit encodings' characters against glibc's
// iconv, and UTF-8's code points after its ASCII.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "command_line/frequency_listing.h"
#include "command_line/listed_codes.h"
#include "text/eight_bit_encoding.h"

namespace {

using command_line::codes_to_list;
using command_line::listed_code;

// What iconv reads `byte` as in the set `name`, none where it reads no character.
std::uint32_t iconv_character(const char* name, unsigned char byte) {
    // The byte order is named in the target set because plain UTF-32 makes glibc write a
    // byte-order mark first, which would fill the four bytes of `out`. Little-endian output is
    // read back as a char32_t directly, which needs a little-endian machine.
    const iconv_t from = ::iconv_open("UTF-32LE", name);
    char in = static_cast<char>(byte);
    char32_t out = text::no_character_of_byte;
    // iconv moves the pointers and lowers the sizes it is given, so it gets variables of its own
    // for them.
    char* in_at = &in;
    std::size_t in_left = 1;
    auto* out_at = reinterpret_cast<char*>(&out);
    std::size_t out_left = sizeof out;
    const bool read = ::iconv(from, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1);
    ::iconv_close(from);
    // A byte the set leaves unassigned makes iconv fail, and the marker returned then means that
    // the listing must hold the same marker for that byte.
    return read ? out : text::no_character_of_byte;
}

TEST(codes_to_list, gives_each_byte_the_character_of_its_8_bit_encoding) {
    analysis::byte_counts every_byte{};
    // A count of 1 for every byte makes each code from 32 to 255 occur, so 256 - 32 = 224 codes
    // are listed and their total is 224 too.
    every_byte.fill(1);
    const struct {
        text::encoding encoding;
        const char* iconv_name;
    } cases[] = {{text::encoding::iso_8859_2, "ISO-8859-2"}, {text::encoding::windows_1250, "CP1250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconv_name);
        const command_line::listed_codes listed = codes_to_list(every_byte, c.encoding);
        // A wrong size ends the test here, before the loop could pass by comparing too few codes.
        ASSERT_EQ(listed.codes.size(), 224U);
        EXPECT_EQ(listed.total, 224);
        for (const listed_code& code : listed.codes)
            EXPECT_EQ(static_cast<std::uint32_t>(code.character), iconv_character(c.iconv_name, static_cast<unsigned char>(code.code)))
                << static_cast<unsigned>(code.code);
    }
    // Code page 852 keeps the screen's glyphs: ą at 165, ⌂ at 127.
    const command_line::listed_codes cp852 = codes_to_list(every_byte, text::encoding::cp852);
    // With every code from 32 up present and in order, code n stands at index n - 32, so 165 is at
    // 133. This set is checked by hand because iconv reads 127 as a control character, not as the
    // glyph expected below.
    EXPECT_EQ(cp852.codes[165 - 32].character, char32_t{0x105});
    EXPECT_EQ(cp852.codes[127 - 32].character, char32_t{0x2302});
}

TEST(frequency_listing, lists_utf8_code_points_after_ascii_with_a_stand_in_for_what_breaks_a_line) {
    analysis::byte_counts bytes{};
    bytes['a'] = 2;
    bytes[10] = 1;  // below 32: counted, not listed
    bytes[0xC5] = 5;  // bytes of characters: not listed as bytes
    analysis::character_counts characters;
    analysis::utf8_counter counter;
    // The four sequences decode to 380, 133, 8232 and 128512. For the first, C5 gives 5 and BC
    // gives 60, and 5 * 64 + 60 = 380.
    const std::string text = "\xC5\xBC\xC2\x85\xE2\x80\xA8\xF0\x9F\x98\x80";  // ż, a C1 control, U+2028, an emoji
    // The code points are counted apart from `bytes`, whose 5 for C5 is deliberately unlike this
    // text: if it leaked into the listing, the total would change.
    counter.count({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
    characters.append(counter);
    characters.end_data();
    const command_line::listed_codes listed = codes_to_list(bytes, text::encoding::utf8, characters);
    // The total is 2 of "a" and 4 code points, 6 in all, hence 33.33 and 16.67. U+0085 and U+2028
    // show as "?" although UTF-8 can write them, since either could end a table row early; the
    // code column still tells which they are.
    EXPECT_EQ(command_line::frequency_table(listed, text::character_set::utf8()),
              "code\tcount\tpercent\tcharacter\n"
              "97\t2\t33.33\ta\n"
              "133\t1\t16.67\t?\n"
              "380\t1\t16.67\t\u017C\n"
              "8232\t1\t16.67\t?\n"
              "128512\t1\t16.67\t\U0001F600\n"
              "total\t6\n");
    // JSON keeps the two line-breaking characters as they are, where the table replaces them. The
    // 3 invalid sequences come from the `reading` passed in, not from the text, which is well
    // formed, and they do not enter the total of 6.
    EXPECT_EQ(command_line::frequency_json("t", listed, text::character_set::utf8(),
                                           command_line::reading{text::encoding::utf8, 3}),
              "{\"file\": \"t\", \"total\": 6, \"encoding\": \"utf-8\", \"invalid_sequences\": 3, \"codes\": [\n"
              "  {\"code\": 97, \"count\": 2, \"percent\": 33.33, \"character\": \"a\"},\n"
              "  {\"code\": 133, \"count\": 1, \"percent\": 16.67, \"character\": \"\u0085\"},\n"
              "  {\"code\": 380, \"count\": 1, \"percent\": 16.67, \"character\": \"\u017C\"},\n"
              "  {\"code\": 8232, \"count\": 1, \"percent\": 16.67, \"character\": \"\u2028\"},\n"
              "  {\"code\": 128512, \"count\": 1, \"percent\": 16.67, \"character\": \"\U0001F600\"}\n"
              "]}");
}

}  // namespace
