// Counting the characters of UTF-8 data beside its bytes. An ASCII byte is always a character
// of its own, so the byte counts give the codes below 128; this counts the code points from
// 128 up, and each invalid sequence as one U+FFFD. Stretches of the data can be counted
// apart, on threads or blocks in any order: each keeps the bytes at its two edges that only
// the stretch before or after it can decode, and joining the stretches in the order of the
// file decodes those, so that the totals are exact wherever a stretch begins or ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/mapped_pages.h"
#include "analysis/utf8_classes.h"
#include "text/utf8_subparts.h"

namespace analysis {

// Code points with their counts, in ascending order.
using code_point_counts = std::vector<std::pair<char32_t, std::int64_t>>;

// Adds `from` to `into`, each count times `sign`; a code whose count comes to 0 is left out.
void add_code_points(code_point_counts& into, const code_point_counts& from, std::int64_t sign = 1);

// The edges of a stretch counted apart from the data before and after it.
struct stretch_edges {
    // The continuation bytes it begins with, up to 3: a character begun before the stretch
    // may take them. A fourth and any after it continue nothing whatever came before.
    std::array<unsigned char, 3> head{};
    std::uint8_t head_size = 0;
    // Whether bytes follow the head: the first of them begins a character, ending one that
    // the bytes before it left unfinished.
    bool has_body = false;
    // The start of a character left unfinished at the stretch's end.
    std::array<unsigned char, 3> tail{};
    std::uint8_t tail_size = 0;
    // Its first bytes, up to 3, where the data's start may hold a byte-order mark.
    std::array<unsigned char, 3> first{};
    std::uint8_t first_size = 0;
};

// What counting stretches apart gives: the characters found inside them, the invalid
// sequences among those (each also counted as U+FFFD), and each stretch's edges, in the order
// of the file.
struct counted_characters {
    code_point_counts points;
    std::int64_t invalid = 0;
    std::vector<stretch_edges> stretches;
};

// Takes back from `from` the characters of `counted`, leaving the edges.
void take_back(counted_characters& from, const counted_characters& counted);

// The code points of one thread's stretches: 2-byte characters in a table by their two bytes
// (utf8_classes.h: their 1920 codes, and the overlong forms of C0 and C1), 3-byte ones in a
// table by their 16 bits, 4-byte ones in a map. The tables' pages are taken only as characters
// first reach them.
class utf8_counter {
public:
    // The bytes both tables take.
    static constexpr std::size_t table_bytes = (two_byte_slots + three_byte_slots) * sizeof(std::uint64_t);
    // Counting into tables of its own, mapped when a byte of 128 or more is first counted;
    // std::bad_alloc when the system then gives no memory for them.
    utf8_counter() = default;
    // Counting into `tables`, table_bytes of memory that comes zeroed, is aligned for 64-bit
    // slots and outlives the counter; given none, into tables of its own as above.
    explicit utf8_counter(unsigned char* tables);
    // Maps its own tables now, where a count must know before it starts that it has them;
    // false when the system gives no memory for them.
    bool take_tables();

    // Counts the data of the next block of the stretch: bytes before the data's end, 13s
    // among them (a 13 ends a character as any ASCII byte does).
    void count(std::span<const unsigned char> data);
    // Ends the stretch being counted, and tells its edges; the next block begins another.
    stretch_edges end_stretch();
    // Ends the stretch, whose edges follow those in `into` unless it holds nothing, and adds
    // and clears the characters counted.
    void add_to(counted_characters& into);

private:
    void count_body(const unsigned char* data, std::size_t size);
    // Counts the characters that begin in [at, until) one by one, `at` left where the next
    // begins; false when one is left unfinished at `size`, the end of the data, and carried.
    bool count_each(const unsigned char* data, std::size_t& at, std::size_t until, std::size_t size);
    void count_character(char32_t code);
    // A character or an invalid sequence the decoder has read.
    void count_step(const text::utf8_step& step);
    void allocate_tables();
    void count_into(unsigned char* tables);

    // Both tables in one mapping, most of whose pages no text reaches: its own, or given.
    mapped_pages table_pages_;
    utf8_tables tables_;
    bool past_ascii_ = false;  // a byte of 128 or more counted: the tables have counts to read
    std::unordered_map<char32_t, std::uint64_t> four_byte_;
    std::uint64_t invalid_ = 0;
    // The stretch being counted: its edges so far, whether its head is still being read, and
    // a character left unfinished by the block before.
    stretch_edges edges_;
    bool in_head_ = true;
    bool counted_any_ = false;
    std::array<unsigned char, 4> carried_{};
    std::size_t carried_size_ = 0;
};

// The characters of the whole data: the stretches counted apart, joined in the order of the
// file, and the codes the joins decode.
class character_counts {
public:
    // Adds stretches that follow all added so far; the first begins the data.
    void append(const counted_characters& next);
    // Adds what `counter` counted as the next stretch.
    void append(utf8_counter& counter);
    // The data ends: a character left unfinished is an invalid sequence, and a byte-order mark
    // that begins the data is no character.
    void end_data();

    const code_point_counts& points() const { return points_; }
    std::int64_t invalid() const { return invalid_; }
    bool begins_with_byte_order_mark() const;

private:
    void feed(unsigned char byte);
    void decode_joined();
    void end_unfinished();
    void add_one(char32_t code, std::int64_t count);

    code_point_counts points_;
    std::int64_t invalid_ = 0;
    std::array<unsigned char, 4> joined_{};  // the start of a character the joins have not finished
    std::size_t joined_size_ = 0;
    std::array<unsigned char, 3> first_{};
    std::size_t first_size_ = 0;
};

}  // namespace analysis
