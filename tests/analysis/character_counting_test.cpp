// UTF-8 characters counted beside the bytes, by every way of counting, against the reference
// decoder: the rules of invalid sequences, and characters of every length cut by the reads'
// blocks, the threads' parts and the disk ring's buffers.
#include "analysis/character_counting.h"
#include "analysis/detected_encoding.h"
#include "analysis/counting_kernel.h"
#include "analysis/utf8_classes.h"
#include "analysis/text_file.h"

#include "tests/analysis/utf8_reference.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "system/linux_calls.h"

namespace {

using analysis::text_file_options;
using test_support::scratch_dir;

// The file counted as the listing counts it: its characters from 32 up and its invalid
// sequences, as a map like the reference's.
utf8_reference::text_counts counted_by_program(const std::string& name, const text_file_options& options) {
    analysis::text_file file(name, options);
    analysis::byte_counts bytes{};
    analysis::character_counts characters;
    file.count_rest(bytes, characters);
    EXPECT_TRUE(file.eof());
    utf8_reference::text_counts counts;
    for (char32_t code = 32; code < 128; ++code)
        if (bytes[code] != 0) counts.characters[code] = bytes[code];
    for (const auto& [code, count] : characters.points()) counts.characters[code] += count;
    counts.invalid = characters.invalid();
    return counts;
}

void expect_as_reference(const std::string& name, const std::string& raw, const text_file_options& options) {
    const utf8_reference::text_counts expected = utf8_reference::counted(raw);
    const utf8_reference::text_counts got = counted_by_program(name, options);
    EXPECT_EQ(got.characters, expected.characters);
    EXPECT_EQ(got.invalid, expected.invalid);
}

struct rule_case {
    const char* rule;
    std::string bytes;
    std::map<char32_t, std::int64_t> characters;  // from 32 up
    std::int64_t invalid;
};

TEST(utf8_counting, follows_the_rules_of_invalid_sequences_and_text_mode) {
    const std::vector<rule_case> cases = {
        {"every length", "a\xC5\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", {{'a', 1}, {U'ż', 1}, {U'€', 1}, {0x1F600, 1}}, 0},
        {"stray continuations, one each", "\x80\xBF" "a", {{'a', 1}, {0xFFFD, 2}}, 2},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", {{0xFFFD, 5}}, 5},
        {"a surrogate", "\xED\xA0\x80", {{0xFFFD, 3}}, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {{0xFFFD, 4}}, 4},
        {"F5 to FF", "\xF5\xFF", {{0xFFFD, 2}}, 2},
        {"a maximal subpart is one", "\xF0\x9F\x98" "a\xE2\x82" "b", {{'a', 1}, {'b', 1}, {0xFFFD, 2}}, 2},
        {"cut short by the end", "a\xF0\x9F", {{'a', 1}, {0xFFFD, 1}}, 1},
        {"cut short by a 26", "a\xE2\x82\x1A\xC5\xBC", {{'a', 1}, {0xFFFD, 1}}, 1},
        {"13 dropped, and ends a character", "\xC5\r\xBC\r\n", {{0xFFFD, 2}}, 2},
        {"a byte-order mark begins the file", "\xEF\xBB\xBF" "a\xEF\xBB\xBF", {{'a', 1}, {0xFEFF, 1}}, 0},
        {"a U+FFFD of the file is valid", "\xEF\xBF\xBD", {{0xFFFD, 1}}, 0},
        {"C1 and DEL counted", "\x7F\xC2\x85", {{0x7F, 1}, {0x85, 1}}, 0},
    };
    const scratch_dir dir;
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string name = dir.write("rule.txt", c.bytes);
        const utf8_reference::text_counts expected = utf8_reference::counted(c.bytes);
        EXPECT_EQ(expected.characters, c.characters) << "the reference";
        for (const std::size_t block : {std::size_t{1}, std::size_t{4096}}) {
            text_file_options options;
            options.block_size = block;
            const utf8_reference::text_counts got = counted_by_program(name, options);
            EXPECT_EQ(got.characters, c.characters) << "in blocks of " << block;
            EXPECT_EQ(got.invalid, c.invalid) << "in blocks of " << block;
        }
    }
}

// Characters of every length one after another, each shift of them putting a different byte
// of each at every boundary, and bytes that make every kind of invalid sequence.
std::string every_length(std::size_t size, std::size_t shift) {
    std::string text(shift, 'x');
    while (text.size() < size) text += "a\xC5\xBC\xE2\x82\xAC\xF0\x9F\x98\x80";
    text.resize(size);
    return text;
}

// Text whose characters past ASCII all take two bytes, as Polish letters do, with ill-formed
// bytes placed among them: what the counting takes 64 bytes at a time.
std::string two_byte_letters(std::size_t size, std::size_t shift) {
    std::string text(shift, 'x');
    while (text.size() < size) text += "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ";
    text.resize(size);
    return text;
}

std::string invalid_heavy(std::size_t size, std::uint32_t seed) {
    static const unsigned char pieces[] = {'a', '\r', 0x80, 0xBF, 0x9F, 0x8F, 0xC2, 0xC5, 0xE0,
                                           0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xC0, 0xA0, 0x90};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pieces - 1);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(pieces[pick(random)]);
    return text;
}

struct way_case {
    const char* way;
    text_file_options options;
};

text_file_options on_threads(unsigned threads, std::size_t block) {
    text_file_options options;
    options.threads = threads;
    options.block_size = block;
    options.min_part_size = 1;
    options.min_split_size = 1;
    return options;
}

text_file_options through_the_ring(unsigned threads) {
    text_file_options options;
    options.threads = threads;
    options.disk_block_size = 4096;
    options.min_disk_read_size = 1;
    options.disk_read_always = true;
    options.disk_readers = threads;
    options.disk_counting_threads = threads;
    return options;
}

TEST(utf8_counting, is_exact_across_blocks_parts_and_the_rings_buffers) {
    std::vector<way_case> ways;
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{4096}}) {
        text_file_options options;
        options.threads = 1;
        options.block_size = block;
        ways.push_back({"one thread", options});
    }
    for (const unsigned threads : {2U, 3U, 5U})
        for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{7}})
            ways.push_back({"threads' parts", on_threads(threads, block)});
    const scratch_dir dir;
    const bool ring = zk_system::linux_calls && [&] {
        const std::string probe = dir.write("probe.txt", "x");
        const int fd = ::open(probe.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }();
    if (ring)
        for (const unsigned threads : {1U, 2U, 3U}) ways.push_back({"the disk ring", through_the_ring(threads)});

    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t shift = 0; shift < 10; ++shift)
        files.emplace_back("every length shifted by " + std::to_string(shift), every_length(std::size_t{5} * 4096 + 3, shift));
    for (std::size_t shift = 0; shift < 3; ++shift)
        files.emplace_back("two-byte letters shifted by " + std::to_string(shift), two_byte_letters(std::size_t{5} * 4096 + 1, shift));
    std::string ill_formed = two_byte_letters(std::size_t{5} * 4096, 0);
    ill_formed.replace(100, 2, "\xC0\xAF");  // an overlong form
    ill_formed[300] = '\x85';                // a stray continuation
    ill_formed[640] = '\xC5';                // a lead without its continuation
    ill_formed[641] = 'a';
    ill_formed.replace(1000, 2, "\xE2\x82");  // a character cut short
    files.emplace_back("ill-formed among two-byte letters", ill_formed);
    files.emplace_back("invalid bytes", invalid_heavy(std::size_t{5} * 4096 + 1, 7));
    std::string ended = every_length(std::size_t{5} * 4096, 3);
    ended[std::size_t{3} * 4096 - 1] = '\x1A';  // past the first blocks, so that blocks after it are counted and taken back
    files.emplace_back("a 26 after a cut character", ended);
    files.emplace_back("a byte-order mark", "\xEF\xBB\xBF" + every_length(std::size_t{3} * 4096, 0));
    for (const auto& [what, raw] : files) {
        const std::string name = dir.write("f.txt", raw);
        for (const way_case& way : ways) {
            SCOPED_TRACE(what + " by " + way.way + " on " + std::to_string(way.options.threads) + " threads, blocks of " +
                         std::to_string(way.options.block_size));
            expect_as_reference(name, raw, way.options);
        }
    }
}

// The file's own bytes name its encoding: the same Polish text in each of the four, and
// plain ASCII, which is code page 852 as ever.
TEST(detected_encoding, names_the_encoding_of_a_polish_text_in_each) {
    const struct {
        const char* bytes;
        text::encoding expected;
    } cases[] = {
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85", text::encoding::utf8},
        {"\xEF\xBB\xBF" "abc", text::encoding::utf8},
        {"Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1", text::encoding::iso_8859_2},
        {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", text::encoding::windows_1250},
        {"Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5", text::encoding::cp852},
        {"plain ASCII", text::encoding::cp852},
    };
    const scratch_dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        analysis::text_file file(dir.write("t.txt", c.bytes));
        analysis::byte_counts bytes{};
        analysis::character_counts characters;
        file.count_rest(bytes, characters);
        EXPECT_EQ(analysis::detected_encoding(bytes, characters), c.expected);
    }
}

}  // namespace

namespace {

// What a walk counted into its tables, as the reference counts the bytes it passed: the
// characters past ASCII and the invalid sequences, each also a U+FFFD.
utf8_reference::text_counts walked_counts(const std::vector<std::uint64_t>& two_byte,
                                          const std::vector<std::uint64_t>& three_byte) {
    utf8_reference::text_counts counts;
    for (unsigned lead = 0xC0; lead < 0xE0; ++lead)
        for (unsigned continuation = 0x80; continuation < 0xC0; ++continuation) {
            const std::array<unsigned char, 2> bytes{static_cast<unsigned char>(lead), static_cast<unsigned char>(continuation)};
            const auto count = static_cast<std::int64_t>(two_byte[analysis::two_byte_slot(bytes.data())]);
            if (count == 0) continue;
            if (lead < 0xC2) counts.invalid += 2 * count;
            else counts.characters[(lead & 0x1F) << 6 | (continuation & 0x3F)] = count;
        }
    for (char32_t code = 0; code < three_byte.size(); ++code)
        if (three_byte[code] == 0) continue;
        else if (code < 0x800 || (code >= 0xD800 && code < 0xE000)) counts.invalid += 3 * static_cast<std::int64_t>(three_byte[code]);
        else counts.characters[code] += static_cast<std::int64_t>(three_byte[code]);
    if (counts.invalid != 0) counts.characters[0xFFFD] += counts.invalid;
    return counts;
}

class utf8_walks : public testing::TestWithParam<analysis::counting_kernel> {};

// Each processor's walk over 64 bytes at a time, from the data's start to where it stops:
// what it counted is what the reference decodes there, and it passes every group before the
// first that it must leave (a fault, a 4-byte character), with characters of 2 and 3 bytes,
// the overlong and surrogate forms among them, across every place of a group's edge.
TEST_P(utf8_walks, count_what_they_pass_as_the_reference_and_stop_at_what_they_leave) {
    struct walk_case {
        std::string what;
        std::string bytes;
        std::size_t leave_at;  // the first byte the walk must leave to its caller
    };
    std::vector<walk_case> cases;
    const std::string letters = "za\xC5\xBC\xC3\xB3 \xE2\x82\xAC\xC4\x87 g\xC4\x99\xE2\x80\x94\xC5\x9Bl\xC4\x85 ";
    const std::string odd_threes = "\xE0\xA0\x80\xE0\x80\x80\xED\x9F\xBF\xED\xA0\x80\xEF\xBF\xBF\xC1\xBF\xC2\x80";
    // Where a character begins at `at` or after it.
    const auto character_start = [](const std::string& text, std::size_t at) {
        while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        return at;
    };
    for (std::size_t shift = 0; shift < 3; ++shift) {
        std::string text(shift, 'x');
        while (text.size() < std::size_t{64} * 40) text += letters;
        for (std::size_t at = 500; at < 1000; at += 100) text.insert(character_start(text, at), odd_threes);
        text.resize(character_start(text, std::size_t{64} * 40));
        cases.push_back({"well formed, shifted by " + std::to_string(shift), text, text.size()});
        for (const std::string fault : {"\x85", "\xC5" "a", "\xE2\x82" "a", "\xF0\x9F\x98\x80", "\xF5"}) {
            for (std::size_t at = character_start(text, 64 * 30 - 3); at < 64 * 30 + 3; at = character_start(text, at + 1)) {
                std::string faulty = text;
                faulty.insert(at, fault);
                cases.push_back({"a fault at " + std::to_string(at) + ", shifted by " + std::to_string(shift), faulty, at});
            }
        }
    }
    const analysis::counting_kernel& kernel = GetParam();
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        std::vector<std::uint64_t> two_byte(analysis::two_byte_slots);
        std::vector<std::uint64_t> three_byte(analysis::three_byte_slots);
        analysis::utf8_tables tables;
        tables.two_byte = two_byte.data();
        tables.three_byte = three_byte.data();
        const std::size_t stop = kernel.walk_utf8(data, c.bytes.size(), 0, tables);
        // It stops at a character's start, in the group of the byte it leaves or the one before.
        EXPECT_LE(stop, c.leave_at);
        EXPECT_GT(stop + 64 + 4, std::min(c.leave_at, c.bytes.size()));
        utf8_reference::text_counts expected = utf8_reference::counted(c.bytes.substr(0, stop));
        std::erase_if(expected.characters, [](const auto& point) { return point.first < 128; });
        const utf8_reference::text_counts got = walked_counts(two_byte, three_byte);
        EXPECT_EQ(got.characters, expected.characters);
        EXPECT_EQ(got.invalid, expected.invalid);
    }
}

INSTANTIATE_TEST_SUITE_P(runnable_here, utf8_walks, testing::ValuesIn(analysis::runnable_counting_kernels().begin(),
                                                                       analysis::runnable_counting_kernels().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
