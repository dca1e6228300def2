// Texts written in the source as UTF-8 and stored as code page 852 bytes, converted while
// compiling: "Podaj nazwę"_cp852. A character code page 852 lacks does not compile.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/cp852.h"
#include "text/utf8_decoder.h"

namespace text {

// A UTF-8 string literal, as a template argument.
template <std::size_t N>
struct utf8_literal {
    char bytes[N] = {};
    consteval utf8_literal(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

// Code page 852 bytes; never longer than the UTF-8 they came from.
template <std::size_t N>
struct cp852_text {
    char bytes[N] = {};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

namespace detail {

void character_not_in_code_page_852();  // not constexpr: reaching it stops the compilation
void text_is_not_valid_utf8();

template <std::size_t N>
consteval cp852_text<N> to_cp852(const utf8_literal<N>& in) {
    cp852_text<N> out;
    utf8_decoder decoder;
    for (std::size_t i = 0; i + 1 < N; ++i) {  // the last byte is the literal's terminating zero
        const auto c = decoder.feed_unicode(static_cast<std::uint8_t>(in.bytes[i]));
        if (!c) {
            if (!decoder.in_character()) text_is_not_valid_utf8();
            continue;
        }
        const auto byte = unicode_to_cp852(*c);
        if (!byte) character_not_in_code_page_852();
        out.bytes[out.size++] = static_cast<char>(*byte);
    }
    if (decoder.in_character()) text_is_not_valid_utf8();
    return out;
}

template <utf8_literal S>
inline constexpr cp852_text<sizeof(S.bytes)> cp852_of = to_cp852(S);

}  // namespace detail

inline namespace literals {
// A reference to static storage, so that the bytes outlive any expression that uses them.
template <utf8_literal S>
constexpr const auto& operator""_cp852() {
    return detail::cp852_of<S>;
}
}  // namespace literals

}  // namespace text
