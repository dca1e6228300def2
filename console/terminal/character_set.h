// The character set the terminal reads and writes, as the locale names it: UTF-8, or a set of
// one byte per character (ISO-8859-2 and the like).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class character_set {
public:
    static character_set utf8() { return character_set(); }
    // The set of the locale's LC_CTYPE. The C and POSIX locales count as UTF-8 (on today's
    // terminals they mostly mean that nothing was set), and so does a set iconv cannot read.
    static character_set of_locale();
    // A set by the name iconv knows it by: UTF-8 itself, a set whose bytes stand for
    // characters one by one, or UTF-8 when iconv does not know the name.
    static character_set named(const std::string& name);

    bool is_utf8() const { return utf8_; }
    // The character a byte stands for alone; nothing when it stands for none (or, in UTF-8,
    // is not ASCII).
    std::optional<char32_t> character_of(std::uint8_t byte) const;
    // The byte that stands for `c`, if the set has one.
    std::optional<std::uint8_t> byte_of(char32_t c) const;
    // UTF-8 text written in this set, a '?' in place of each character the set lacks.
    std::string from_utf8(std::string_view text) const;

private:
    static constexpr char32_t no_character = 0xFFFFFFFF;

    bool utf8_ = true;
    std::array<char32_t, 256> characters_{};  // with a one-byte set: what each byte stands for
};

}  // namespace console
