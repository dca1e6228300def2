// The listing for scripts as text: the table and the JSON of a file's counts.
#include <gtest/gtest.h>

#include <string>

#include "command_line/frequency_listing.h"
#include "text/character_set.h"

namespace {

using command_line::frequency_json;
using command_line::frequency_table;
using command_line::unreadable_json;

// Sets, rather than adds, each code's count, so a code given twice keeps its last count and the
// order of the pairs does not matter. Codes not named stay 0, and each code must be a valid index
// into the counts, as nothing here checks it.
analysis::byte_counts counts_of(std::initializer_list<std::pair<int, std::int64_t>> codes) {
    analysis::byte_counts counts{};
    for (const auto& [code, count] : codes) counts[static_cast<std::size_t>(code)] = count;
    return counts;
}

const text::character_set utf8 = text::character_set::utf8();

TEST(frequency_table, lists_the_codes_32_to_255_that_occur_and_their_total) {
    // Codes below 32 are counted but neither listed nor totalled; 127 and above show as the
    // screen shows them.
    const auto counts = counts_of({{10, 5}, {0, 9}, {32, 1}, {65, 2}, {127, 1}, {165, 3}, {255, 1}});
    // The percentages are shares of the listed total, 1 + 2 + 1 + 3 + 1 = 8, so code 165 gets 3 /
    // 8 = 37.50. Were the 14 counts of codes 0 and 10 in the divisor, it would get 3 / 22, or
    // 13.64.
    EXPECT_EQ(frequency_table(counts, utf8),
              "code\tcount\tpercent\tcharacter\n"
              "32\t1\t12.50\t \n"
              "65\t2\t25.00\tA\n"
              "127\t1\t12.50\t\u2302\n"
              "165\t3\t37.50\t\u0105\n"
              "255\t1\t12.50\t\u00A0\n"
              "total\t8\n");
}

TEST(frequency_table, of_nothing_listed_is_its_header_and_a_total_of_0) {
    // Code 9 has a count but is below 32, so the total to divide by is 0 and no row may be
    // written.
    EXPECT_EQ(frequency_table(counts_of({{9, 4}}), utf8), "code\tcount\tpercent\tcharacter\ntotal\t0\n");
}

TEST(frequency_table, rounds_an_exact_half_to_the_even_hundredth_as_the_screen_does) {
    // 1 of 800 is 0.125 % and 3 of 800 0.375 %; the rest makes the total 800.
    const std::string table = frequency_table(counts_of({{'a', 1}, {'b', 3}, {'c', 796}}), utf8);
    // Both 0.125 and 0.375 are exact in binary, so these are true ties. This row tells the rule
    // apart from rounding half up, which would give 0.13.
    EXPECT_NE(table.find("97\t1\t0.12\ta\n"), std::string::npos) << table;
    // Half up gives 0.38 here as well; this row rules out cutting the digits off, which would give
    // 0.37.
    EXPECT_NE(table.find("98\t3\t0.38\tb\n"), std::string::npos) << table;
}

TEST(frequency_table, counts_past_32_bits_exactly) {
    // The low 32 bits of this count are all zero, so a count narrowed to 32 bits anywhere would
    // become 0. The shift needs the 64-bit operand, since 5 << 32 does not fit an int.
    const std::int64_t big = std::int64_t{5} << 32;
    EXPECT_EQ(frequency_table(counts_of({{'x', big}}), utf8),
              "code\tcount\tpercent\tcharacter\n120\t21474836480\t100.00\tx\ntotal\t21474836480\n");
}

TEST(frequency_table, writes_each_character_in_the_set_it_is_given) {
    const auto latin2 = text::character_set::named("ISO-8859-2");
    const auto ascii = text::character_set::named("ASCII");
    const auto counts = counts_of({{165, 1}, {205, 1}});  // ą, and ═ that Latin-2 lacks
    EXPECT_EQ(frequency_table(counts, latin2),
              "code\tcount\tpercent\tcharacter\n165\t1\t50.00\t\xB1\n205\t1\t50.00\t?\ntotal\t2\n");
    EXPECT_EQ(frequency_table(counts, ascii),
              "code\tcount\tpercent\tcharacter\n165\t1\t50.00\t?\n205\t1\t50.00\t?\ntotal\t2\n");
}

TEST(frequency_json, gives_the_name_the_total_and_each_code_that_occurs) {
    EXPECT_EQ(frequency_json("a.txt", counts_of({{'"', 1}, {'\\', 1}, {165, 2}}), utf8),
              "{\"file\": \"a.txt\", \"total\": 4, \"codes\": [\n"
              "  {\"code\": 34, \"count\": 1, \"percent\": 25.00, \"character\": \"\\\"\"},\n"
              "  {\"code\": 92, \"count\": 1, \"percent\": 25.00, \"character\": \"\\\\\"},\n"
              "  {\"code\": 165, \"count\": 2, \"percent\": 50.00, \"character\": \"\u0105\"}\n"
              "]}");
    // With no codes the array closes on the same line, without the line breaks that surround rows.
    EXPECT_EQ(frequency_json("-", counts_of({}), utf8), "{\"file\": \"-\", \"total\": 0, \"codes\": []}");
}

TEST(frequency_json, writes_a_name_as_json_text_in_utf8_or_else_as_its_bytes) {
    const auto latin2 = text::character_set::named("ISO-8859-2");
    // The set is held by reference, so it must outlive the table: one is at namespace scope, the
    // other a local declared before it. Bytes are written in Base64: FF 61 splits into the six-bit
    // values 63, 54 and 4, which give "/2E" and one "=" of padding. The Latin-2 name shows that a
    // name is converted to UTF-8 from its own set.
    const struct {
        std::string name;
        const text::character_set& names;
        std::string written;
    } cases[] = {
        {"żółw.txt", utf8, "\"żółw.txt\""},
        {"a\"b\\c", utf8, "\"a\\\"b\\\\c\""},
        {"tab\there\nnew", utf8, "\"tab\\u0009here\\u000anew\""},
        {"\xFF" "a", utf8, "{\"bytes\": \"/2E=\"}"},      // a byte that begins no character
        {"\xFE\xFF", utf8, "{\"bytes\": \"/v8=\"}"},     // ... not the same name as the one above
        {"\xC5" "a", utf8, "{\"bytes\": \"xWE=\"}"},      // a character cut short by an ASCII byte
        {"\xC5\xC5\xBC", utf8, "{\"bytes\": \"xcW8\"}"},  // ... and by a new one
        {"x\xE2\x82", utf8, "{\"bytes\": \"eOKC\"}"},     // ... and by the name's end
        {"\xFF", utf8, "{\"bytes\": \"/w==\"}"},
        {"\xBF\xF3\xB3w", latin2, "\"żółw\""},          // the locale's own 8-bit set
    };
    for (const auto& c : cases) {
        const std::string json = frequency_json(c.name, counts_of({}), c.names);
        EXPECT_EQ(json, "{\"file\": " + c.written + ", \"total\": 0, \"codes\": []}") << c.name;
        // An unreadable file's entry must spell the name exactly as a counted file's does, so that
        // a script can match the two.
        EXPECT_EQ(unreadable_json(c.name, "Permission denied", c.names),
                  "{\"file\": " + c.written + ", \"error\": \"Permission denied\"}")
            << c.name;
    }
}

}  // namespace
