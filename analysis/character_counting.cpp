/*
 * Counts the characters past ASCII in UTF-8 data, and the ill-formed subparts met among them,
 * while the data arrives in pieces that may cut a character anywhere. The utf8_counter tallies one
 * stretch of consecutive blocks in tables indexed by encoded form, and sets aside the bytes at the
 * stretch's two ends that it cannot judge alone. Its add_to turns the tables into a list sorted by
 * code point and hands the edges over with it. The character_counts object merges such lists and
 * decodes the characters that span two or more stretches from those edges, so stretches must be
 * appended in the order of the data, with end_data last.
 */
#include "analysis/character_counting.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "analysis/counting_kernel.h"
#include "analysis/utf8_classes.h"
#include "text/utf8_subparts.h"

namespace analysis {

namespace {

// Codes below 0x800 fit in two bytes and codes below 0x10000 in three; 0xD800 up to but not
// including 0xE000 are surrogates, which are no characters in UTF-8.
constexpr char32_t first_three_byte = 0x800;
constexpr char32_t first_four_byte = 0x10000;
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t past_surrogates = 0xE000;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr std::uint64_t top_bits = 0x8080808080808080;

// The 8 bytes at `data` as a word whose byte i is the byte at i.
std::uint64_t word_at(const unsigned char* data) {
    std::uint64_t word = 0;
    // Copying the bytes lets the word start at any address, aligned or not.
    std::memcpy(&word, data, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Where the first byte of 128 or more is in [at, until), or until.
std::size_t next_high_byte(const unsigned char* data, std::size_t at, std::size_t until) {
    // The lowest set top bit belongs to the earliest high byte: for 41 42 C3 it is bit 23, and 23
    // / 8 gives index 2. An `at` already past `until` comes back unchanged, which count_each
    // relies on after a character that crosses its bound.
    for (; at + 8 <= until; at += 8)
        if (const std::uint64_t high = word_at(data + at) & top_bits; high != 0)
            return at + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    while (at < until && data[at] < 0x80) ++at;
    return at;
}

}  // namespace

// Merges two lists that are each sorted by code with no code twice, and leaves `into` the same
// way. The sign applies to `from` alone. Where both lists hold a code and the sum is 0, the entry
// is dropped: 3 less 3 leaves no entry rather than a zero one.
void add_code_points(code_point_counts& into, const code_point_counts& from, std::int64_t sign) {
    if (from.empty()) return;
    code_point_counts sum;
    sum.reserve(into.size() + from.size());
    auto a = into.begin();
    auto b = from.begin();
    while (a != into.end() || b != from.end()) {
        if (b == from.end() || (a != into.end() && a->first < b->first)) {
            sum.push_back(*a++);
        } else if (a == into.end() || b->first < a->first) {
            sum.emplace_back(b->first, b->second * sign);
            ++b;
        } else {
            if (const std::int64_t count = a->second + b->second * sign; count != 0) sum.emplace_back(a->first, count);
            ++a;
            ++b;
        }
    }
    into = std::move(sum);
}

// Undoes the points and the invalid count of an earlier merge; the stretches in `from` stay as
// they are.
void take_back(counted_characters& from, const counted_characters& counted) {
    add_code_points(from.points, counted.points, -1);
    from.invalid -= counted.invalid;
}

utf8_counter::utf8_counter(unsigned char* tables) {
    if (tables != nullptr) count_into(tables);
}

void utf8_counter::count_into(unsigned char* tables) {
    // The memory holds nothing but these slots, and is aligned for them.
    tables_.two_byte = reinterpret_cast<std::uint64_t*>(tables);
    tables_.three_byte = tables_.two_byte + two_byte_slots;
}

// Tables given or mapped earlier are kept, so repeated calls cost one test.
bool utf8_counter::take_tables() {
    if (tables_.two_byte != nullptr) return true;
    table_pages_ = mapped_pages::mapped_as_touched(table_bytes);
    if (!table_pages_.data()) return false;
    count_into(table_pages_.data());
    return true;
}

// The flag tells add_to that there are tables to read; data of pure ASCII leaves it unset and
// takes no memory.
void utf8_counter::allocate_tables() {
    past_ascii_ = true;
    if (!take_tables()) throw std::bad_alloc();
}

// The two-byte table is indexed by encoded bytes, so the code is encoded again: U+00E9 gives C3
// A9. The three-byte table is indexed by the code itself, and U+20AC also sets bit 2 of the leads,
// without which add_to would skip its slot.
void utf8_counter::count_character(char32_t code) {
    allocate_tables();
    if (code < first_three_byte) {
        const std::array<unsigned char, 2> bytes{static_cast<unsigned char>(0xC0 | code >> 6),
                                                 static_cast<unsigned char>(0x80 | (code & 0x3F))};
        ++tables_.two_byte[two_byte_slot(bytes.data())];
    } else if (code < first_four_byte) {
        tables_.three_byte_leads |= std::uint32_t{1} << (code >> 12);
        ++tables_.three_byte[code];
    } else {
        ++four_byte_[code];
    }
}

void utf8_counter::count_step(const text::utf8_step& step) {
    if (step.what == text::utf8_step::kind::character)
        count_character(step.code);
    else
        ++invalid_;
}

void utf8_counter::count(std::span<const unsigned char> data) {
    const unsigned char* bytes = data.data();
    std::size_t size = data.size();
    if (size == 0) return;
    counted_any_ = true;
    for (std::size_t i = 0; i < size && edges_.first_size < edges_.first.size(); ++i)
        edges_.first[edges_.first_size++] = bytes[i];
    // Continuation bytes at the start of a stretch may finish a character of the stretch before,
    // so they are set aside uncounted. A block of nothing else ends here, and the next block goes
    // on filling the head.
    for (; in_head_ && size > 0; ++bytes, --size) {
        if (!is_continuation(*bytes) || edges_.head_size == edges_.head.size()) {
            in_head_ = false;
            edges_.has_body = true;
            break;
        }
        edges_.head[edges_.head_size++] = *bytes;
    }
    if (size == 0) return;
    if (carried_size_ > 0) {
        // The character the block before left unfinished, with as many of these bytes as it
        // can take: its bytes so far begin a character, so any subpart takes them all.
        std::array<unsigned char, 4> joined = carried_;
        const std::size_t taken = std::min(size, joined.size() - carried_size_);
        std::copy_n(bytes, taken, joined.begin() + static_cast<std::ptrdiff_t>(carried_size_));
        const text::utf8_step step = text::utf8_step_at(joined.data(), carried_size_ + taken);
        if (step.what == text::utf8_step::kind::unfinished) {
            carried_ = joined;
            carried_size_ = step.length;
            return;
        }
        count_step(step);
        // The step's length includes the bytes carried over. With E2 82 carried and AC next it is
        // 3, so one new byte is used; with 41 next the subpart is 2 long, none is used, and 41 is
        // left for the body.
        const std::size_t used = step.length - carried_size_;
        carried_size_ = 0;
        bytes += used;
        size -= used;
    }
    count_body(bytes, size);
}

// The walk of the processor's kernel counts the well-formed groups of 64 bytes; a group it
// leaves, and the data's last bytes, are counted one character at a time. The tables are
// taken, where none were given, when the first byte past ASCII is met.
void utf8_counter::count_body(const unsigned char* data, std::size_t size) {
    static utf8_walker* const walk = chosen_counting_kernel().walk_utf8;
    constexpr std::size_t group = 64;
    std::size_t at = 0;  // where the next character begins
    if (!past_ascii_) {
        at = next_high_byte(data, 0, size);
        if (at == size) return;
        allocate_tables();
    }
    bool unfinished = false;
    // A three-byte character that begins on a group's last byte ends two bytes past the group,
    // hence the two extra bytes. When the walk stops with that much left, the group at `at` is
    // counted singly and the walk resumes behind it.
    while (!unfinished && size - at >= group + 2) {
        at = walk(data, size, at, tables_);
        if (size - at < group + 2) break;
        unfinished = !count_each(data, at, at + group, size);
    }
    if (!unfinished) count_each(data, at, size, size);
}

// Moves `at` to the first byte not yet dealt with, which may lie past `until` when a character
// crosses it. Steps may read up to `size`, so a step is unfinished when the data itself runs out;
// its bytes are then carried to the next block and false is returned.
bool utf8_counter::count_each(const unsigned char* data, std::size_t& at, std::size_t until, std::size_t size) {
    for (at = next_high_byte(data, at, until); at < until; at = next_high_byte(data, at, until)) {
        const text::utf8_step step = text::utf8_step_at(data + at, size - at);
        if (step.what == text::utf8_step::kind::unfinished) {
            std::copy_n(data + at, step.length, carried_.begin());
            carried_size_ = step.length;
            return false;
        }
        count_step(step);
        at += step.length;
    }
    return true;
}

// Hands over the edges with the carried bytes as their tail, and resets the state so that the next
// block begins a new stretch. The tables and counts are left for add_to.
stretch_edges utf8_counter::end_stretch() {
    stretch_edges edges = edges_;
    std::copy_n(carried_.begin(), carried_size_, edges.tail.begin());
    edges.tail_size = static_cast<std::uint8_t>(carried_size_);
    edges_ = {};
    in_head_ = true;
    counted_any_ = false;
    carried_size_ = 0;
    return edges;
}

void utf8_counter::add_to(counted_characters& into) {
    // Read before end_stretch clears it. A stretch of pure ASCII is passed on too, since it
    // separates the edges on either side of it.
    const bool counted_any = counted_any_;
    const stretch_edges edges = end_stretch();
    if (counted_any) into.stretches.push_back(edges);
    code_point_counts found;
    // A slot's count, as characters of `code` or, for a form that is no character, as that
    // many subparts each; a slot that counted nothing is not written, so that its page stays
    // untouched.
    const auto take = [&found, this](char32_t code, std::uint64_t& slot, std::uint64_t subparts = 0) {
        if (slot == 0) return;
        const std::uint64_t count = std::exchange(slot, 0);
        if (subparts != 0)
            invalid_ += subparts * count;
        else
            found.emplace_back(code, static_cast<std::int64_t>(count));
    };
    if (past_ascii_) {
        for (unsigned lead = 0xC0; lead < 0xE0; ++lead)
            for (unsigned continuation = 0x80; continuation < 0xC0; ++continuation) {
                const std::array<unsigned char, 2> bytes{static_cast<unsigned char>(lead),
                                                         static_cast<unsigned char>(continuation)};
                std::uint64_t& slot = tables_.two_byte[two_byte_slot(bytes.data())];
                // An overlong form of C0 or C1: its lead and its continuation each a subpart.
                take(static_cast<char32_t>((lead & 0x1F) << 6 | (continuation & 0x3F)), slot, lead < 0xC2 ? 2 : 0);
            }
        for (char32_t lead = 0; lead < 16; ++lead) {
            // Without its bit a lead has no counts, and its 4096 slots are passed over unread.
            if ((tables_.three_byte_leads >> lead & 1) == 0) continue;
            for (char32_t code = lead << 12; code < (lead + 1) << 12; ++code) {
                // An overlong form or a surrogate: three subparts.
                take(code, tables_.three_byte[code],
                     code < first_three_byte || (code >= first_surrogate && code < past_surrogates) ? 3 : 0);
            }
        }
        tables_.three_byte_leads = 0;
    }
    // The table walks yield codes in rising order and the four-byte codes all lie above them, so
    // sorting the end of the list is enough to sort the whole.
    const std::size_t below_four_byte = found.size();
    for (const auto& [code, count] : four_byte_) found.emplace_back(code, static_cast<std::int64_t>(count));
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(below_four_byte), found.end());
    four_byte_.clear();
    add_code_points(into.points, found);
    // Each invalid subpart shows up as a replacement character. One that is really in the data
    // falls into the same entry, so the invalid count is kept separately as well.
    if (invalid_ != 0)
        add_code_points(into.points, {{text::replacement_character, static_cast<std::int64_t>(invalid_)}});
    into.invalid += static_cast<std::int64_t>(std::exchange(invalid_, 0));
}

// Keeps the list sorted and free of zero counts, as add_code_points does; the count may be
// negative.
void character_counts::add_one(char32_t code, std::int64_t count) {
    const auto at = std::lower_bound(points_.begin(), points_.end(), code,
                                     [](const auto& point, char32_t c) { return point.first < c; });
    if (at == points_.end() || at->first != code)
        points_.emplace(at, code, count);
    else if ((at->second += count) == 0)
        points_.erase(at);
}

void character_counts::decode_joined() {
    // One more byte can settle several steps: F0 followed by 80 is two invalid subparts, F0 and
    // then 80. The bytes left over move to the front each time.
    while (joined_size_ > 0) {
        const text::utf8_step step = text::utf8_step_at(joined_.data(), joined_size_);
        if (step.what == text::utf8_step::kind::unfinished) return;
        if (step.what == text::utf8_step::kind::character) {
            add_one(step.code, 1);
        } else {
            ++invalid_;
            add_one(text::replacement_character, 1);
        }
        std::copy(joined_.begin() + static_cast<std::ptrdiff_t>(step.length),
                  joined_.begin() + static_cast<std::ptrdiff_t>(joined_size_), joined_.begin());
        joined_size_ -= step.length;
    }
}

void character_counts::feed(unsigned char byte) {
    joined_[joined_size_++] = byte;
    decode_joined();
}

void character_counts::end_unfinished() {
    if (joined_size_ == 0) return;
    // The bytes so far begin a character: together one maximal subpart.
    ++invalid_;
    add_one(text::replacement_character, 1);
    joined_size_ = 0;
}

// The tail of one stretch meets the head of the next in the joined bytes. For E2, 82 and AC in
// three stretches, the middle one has no body, so the character stays open and U+20AC is counted
// once. A body ends whatever is still unfinished before its own tail is fed.
void character_counts::append(const counted_characters& next) {
    add_code_points(points_, next.points);
    invalid_ += next.invalid;
    for (const stretch_edges& edges : next.stretches) {
        for (std::size_t i = 0; i < edges.first_size && first_size_ < first_.size(); ++i) first_[first_size_++] = edges.first[i];
        for (std::size_t i = 0; i < edges.head_size; ++i) feed(edges.head[i]);
        if (!edges.has_body) continue;
        end_unfinished();
        for (std::size_t i = 0; i < edges.tail_size; ++i) feed(edges.tail[i]);
    }
}

void character_counts::append(utf8_counter& counter) {
    counted_characters counted;
    counter.add_to(counted);
    append(counted);
}

bool character_counts::begins_with_byte_order_mark() const {
    return first_size_ == 3 && first_[0] == 0xEF && first_[1] == 0xBB && first_[2] == 0xBF;
}

// To be called once, after the last append: a mark at the very start was counted like any
// character and is taken off here, and a second call would take off another.
void character_counts::end_data() {
    end_unfinished();
    if (begins_with_byte_order_mark()) add_one(text::byte_order_mark, -1);
}

}  // namespace analysis
