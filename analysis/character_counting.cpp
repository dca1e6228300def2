#include "analysis/character_counting.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "analysis/counting_kernel.h"
#include "analysis/utf8_classes.h"
#include "text/utf8_subparts.h"

namespace analysis {

namespace {

constexpr char32_t first_two_byte = 0x80;
constexpr char32_t first_three_byte = 0x800;
constexpr char32_t first_four_byte = 0x10000;
// The slots of the two-byte table: the 11 bits a lead of C0 to DF and its continuation carry,
// the code point itself for C2 to DF, and under 0x80 the overlong forms of C0 and C1.
constexpr std::size_t two_byte_slots = first_three_byte;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr std::uint64_t top_bits = 0x8080808080808080;

// The 8 bytes at `data` as a word whose byte i is the byte at i.
std::uint64_t word_at(const unsigned char* data) {
    std::uint64_t word = 0;
    std::memcpy(&word, data, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Where the first byte of 128 or more is in [at, until), or until.
std::size_t next_high_byte(const unsigned char* data, std::size_t at, std::size_t until) {
    for (; at + 8 <= until; at += 8)
        if (const std::uint64_t high = word_at(data + at) & top_bits; high != 0)
            return at + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    while (at < until && data[at] < 0x80) ++at;
    return at;
}

}  // namespace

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

void take_back(counted_characters& from, const counted_characters& counted) {
    add_code_points(from.points, counted.points, -1);
    from.invalid -= counted.invalid;
}

std::uint64_t& utf8_counter::three_byte_slot(char32_t code) {
    std::unique_ptr<std::array<std::uint64_t, 4096>>& table = three_byte_[code >> 12];
    if (!table) table = std::make_unique<std::array<std::uint64_t, 4096>>();
    return (*table)[code & 0xFFF];
}

void utf8_counter::count_character(char32_t code) {
    if (code < first_three_byte) {
        if (two_byte_.empty()) two_byte_.resize(two_byte_slots);
        ++two_byte_[code];
    } else if (code < first_four_byte) {
        ++three_byte_slot(code);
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
        const std::size_t used = step.length - carried_size_;
        carried_size_ = 0;
        bytes += used;
        size -= used;
    }
    count_body(bytes, size);
}

// The walk of the processor's kernel counts the well-formed groups of 64 bytes; a group it
// leaves, and the data's last bytes, are counted one character at a time. The tables are
// allocated where that finds a character for them, so the walk leaves groups past ASCII
// until then.
void utf8_counter::count_body(const unsigned char* data, std::size_t size) {
    static utf8_walker* const walk = chosen_counting_kernel().walk_utf8;
    constexpr std::size_t group = 64;
    std::array<std::uint64_t*, 16> three_byte{};
    utf8_tables tables;
    tables.three_byte = three_byte.data();
    std::size_t at = 0;  // where the next character begins
    bool unfinished = false;
    while (!unfinished && size - at >= group + 2) {
        tables.two_byte = two_byte_.data();
        tables.present = two_byte_.empty() ? 0 : utf8_tables::two_byte_present;
        for (std::size_t lead = 0; lead < three_byte.size(); ++lead)
            if (three_byte_[lead]) {
                three_byte[lead] = three_byte_[lead]->data();
                tables.present |= std::uint32_t{1} << lead;
            }
        at = walk(data, size, at, tables);
        if (size - at < group + 2) break;
        if (two_byte_.empty()) two_byte_.resize(two_byte_slots);
        unfinished = !count_each(data, at, at + group, size);
    }
    invalid_ += tables.invalid;
    if (!unfinished) count_each(data, at, size, size);
}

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
    const bool counted_any = counted_any_;
    const stretch_edges edges = end_stretch();
    if (counted_any) into.stretches.push_back(edges);
    code_point_counts found;
    for (std::size_t i = 0; i < two_byte_.size(); ++i) {
        if (two_byte_[i] == 0) continue;
        const std::uint64_t count = std::exchange(two_byte_[i], 0);
        if (i < first_two_byte)
            invalid_ += 2 * count;  // an overlong form: its lead and its continuation each a subpart
        else
            found.emplace_back(static_cast<char32_t>(i), static_cast<std::int64_t>(count));
    }
    if (invalid_ != 0) three_byte_slot(text::replacement_character) += invalid_;
    for (std::size_t lead = 0; lead < three_byte_.size(); ++lead) {
        if (!three_byte_[lead]) continue;
        std::array<std::uint64_t, 4096>& table = *three_byte_[lead];
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] != 0)
                found.emplace_back(static_cast<char32_t>(lead << 12 | i), static_cast<std::int64_t>(std::exchange(table[i], 0)));
    }
    const std::size_t below_four_byte = found.size();
    for (const auto& [code, count] : four_byte_) found.emplace_back(code, static_cast<std::int64_t>(count));
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(below_four_byte), found.end());
    four_byte_.clear();
    add_code_points(into.points, found);
    into.invalid += static_cast<std::int64_t>(std::exchange(invalid_, 0));
}

void character_counts::add_one(char32_t code, std::int64_t count) {
    const auto at = std::lower_bound(points_.begin(), points_.end(), code,
                                     [](const auto& point, char32_t c) { return point.first < c; });
    if (at == points_.end() || at->first != code)
        points_.emplace(at, code, count);
    else if ((at->second += count) == 0)
        points_.erase(at);
}

void character_counts::decode_joined() {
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

void character_counts::end_data() {
    end_unfinished();
    if (begins_with_byte_order_mark()) add_one(text::byte_order_mark, -1);
}

}  // namespace analysis
