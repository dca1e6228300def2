// What the listing's numbers should read, worked out another way than the program does:
// by scaling with powers of 1000, and by checking a percentage against the exact quotient.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_reference {

__extension__ using uint128 = unsigned __int128;

// The count as cprintf's "%d" shows it in a field of `cells` columns.
inline std::string compact_count(std::int64_t value, int cells) {
    std::string exact = std::to_string(value);
    if (value < 1000 || static_cast<std::int64_t>(exact.size()) <= cells) return exact;
    const auto v = static_cast<std::uint64_t>(value);
    std::uint64_t unit = 1;
    int thousands = 0;
    while (v / unit >= 1000) {
        unit *= 1000;
        ++thousands;
    }
    const std::uint64_t front = v / unit;  // 1 to 999
    const std::uint64_t rest = v % unit;
    std::string out = std::to_string(front);
    if (front < 10) {
        const std::uint64_t hundredths = rest / (unit / 100);
        out += '.';
        out += static_cast<char>('0' + hundredths / 10);
        out += static_cast<char>('0' + hundredths % 10);
    } else if (front < 100) {
        out += '.';
        out += static_cast<char>('0' + rest / (unit / 10));
    }
    return out + "kMGTPE"[thousands - 1];
}

// Whether `text` is 100 x part / whole to two decimals, the nearest hundredth with a half
// going to the even one; "0.00" when either is 0. Says what is wrong, or nothing.
inline std::string percent_mismatch(std::int64_t part, std::int64_t whole, std::string_view text) {
    if (part == 0 || whole == 0) return text == "0.00" ? "" : "expected 0.00";
    const bool negative = (part < 0) != (whole < 0);
    if (negative != text.starts_with('-')) return "wrong sign";
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text.size() != point + 3) return "not N.NN";
    if (point > 1 && text[0] == '0') return "a leading zero";
    uint128 hundredths = 0;
    for (const char c : text) {
        if (c == '.') continue;
        if (c < '0' || c > '9') return "not a digit";
        if (hundredths > uint128{1} << 100) return "far too long";
        hundredths = hundredths * 10 + static_cast<unsigned>(c - '0');
    }
    const auto magnitude = [](std::int64_t x) {
        return x < 0 ? uint128{0} - static_cast<uint128>(x) : static_cast<uint128>(x);
    };
    const uint128 scaled = magnitude(part) * 10000;
    const uint128 w = magnitude(whole);
    if (hundredths > scaled / w + 1) return "too large";
    const uint128 product = hundredths * w;
    const uint128 distance = product > scaled ? product - scaled : scaled - product;
    if (distance * 2 > w) return "not the nearest hundredth";
    if (distance * 2 == w && hundredths % 2 != 0) return "a half not taken to the even hundredth";
    return "";
}

}  // namespace fuzz_reference
