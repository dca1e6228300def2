// The formats of cprintf: "%d", "%c" and "%.2f", checked against their arguments while the
// call compiles. Any other "%" is an ordinary byte.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/cp852_literal.h"

namespace console {

enum class conversion : char { decimal = 'd', character = 'c', fixed2 = 'f' };

// A program's own type joins "%d" or "%.2f" by declaring, beside the type (found by
// argument-dependent lookup):
//   void append_decimal(std::string& out, const T& value);
//   void append_fixed2(std::string& out, const T& value);
template <class T>
concept plain_integer = std::integral<T> && !std::same_as<T, bool>;

template <class T>
concept decimal_argument =
    plain_integer<T> || requires(std::string& out, const T& v) { append_decimal(out, v); };

template <class T>
concept character_argument = plain_integer<T>;

template <class T>
concept fixed2_argument =
    std::floating_point<T> || requires(std::string& out, const T& v) { append_fixed2(out, v); };

namespace detail {

// Walks a format; calls literal(byte) for each byte copied as it stands and
// convert(kind) for each conversion, in order.
template <class Literal, class Convert>
constexpr void scan_format(std::string_view format, Literal&& literal, Convert&& convert) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string_view rest = format.substr(i);
        if (rest.starts_with("%d")) {
            convert(conversion::decimal);
            i += 1;
        } else if (rest.starts_with("%c")) {
            convert(conversion::character);
            i += 1;
        } else if (rest.starts_with("%.2f")) {
            convert(conversion::fixed2);
            i += 3;
        } else {
            literal(format[i]);
        }
    }
}

template <class T>
consteval bool accepts(conversion c) {
    switch (c) {
        case conversion::decimal: return decimal_argument<T>;
        case conversion::character: return character_argument<T>;
        case conversion::fixed2: return fixed2_argument<T>;
    }
    return false;
}

// Not constexpr: a format that reaches one of these does not compile, and the name says why.
void format_and_arguments_differ_in_number();
void argument_does_not_fit_its_conversion();
void plain_literal_must_be_ascii_use_cp852_suffix();

template <class... Args>
consteval void check_format(std::string_view format) {
    conversion kinds[sizeof...(Args) + 1] = {};
    std::size_t count = 0;
    scan_format(
        format, [](char) {},
        [&](conversion c) {
            if (count < sizeof...(Args)) kinds[count] = c;
            ++count;
        });
    if (count != sizeof...(Args)) format_and_arguments_differ_in_number();
    std::size_t i = 0;
    bool fits = true;
    ((fits = fits && accepts<Args>(kinds[i++])), ...);
    if (!fits) argument_does_not_fit_its_conversion();
}

inline void append_integer(std::string& out, auto value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_floating(std::string& out, double value);

template <class T>
void append_argument(std::string& out, conversion c, const void* p) {
    const T& v = *static_cast<const T*>(p);
    switch (c) {
        case conversion::decimal:
            if constexpr (plain_integer<T>) append_integer(out, v);
            else if constexpr (decimal_argument<T>) append_decimal(out, v);
            break;
        case conversion::character:
            if constexpr (character_argument<T>) out += static_cast<char>(static_cast<unsigned char>(v));
            break;
        case conversion::fixed2:
            if constexpr (std::floating_point<T>) append_floating(out, static_cast<double>(v));
            else if constexpr (fixed2_argument<T>) append_fixed2(out, v);
            break;
    }
}

}  // namespace detail

// One argument of a checked call, its type erased.
struct format_arg {
    const void* value;
    void (*append)(std::string& out, conversion c, const void* value);
};

template <class T>
format_arg make_format_arg(const T& value) {
    return {&value, &detail::append_argument<T>};
}

// A format whose conversions were checked against Args while the call compiled. Plain
// literals must be ASCII; texts with Polish letters come as "…"_cp852.
template <class... Args>
class format_string {
public:
    template <std::size_t N>
    consteval format_string(const char (&s)[N]) : text_(s, N - 1) {  // NOLINT(google-explicit-constructor)
        for (const char ch : text_)
            if (static_cast<unsigned char>(ch) >= 0x80) detail::plain_literal_must_be_ascii_use_cp852_suffix();
        detail::check_format<Args...>(text_);
    }
    template <std::size_t N>
    consteval format_string(const text::cp852_text<N>& s) : text_(s.view()) {  // NOLINT(google-explicit-constructor)
        detail::check_format<Args...>(text_);
    }
    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// The bytes a checked format gives with its arguments.
std::string expand_format(std::string_view format, std::span<const format_arg> args);

}  // namespace console
